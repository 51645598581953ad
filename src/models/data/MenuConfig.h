#pragma once
// The configuration's menu numbers ("menu"). The number of playable levels is
// fixed by the root screen; maxLevelCount is informational.
#include "models/data/BaseVO.h"

namespace tristate {

class MenuConfig : public BaseVO {
public:
    int maxLevelCount = 80;

protected:
    std::vector<Field> fields() override { return {{"maxLevelCount", &maxLevelCount}}; }
    std::string_view recordName() const override { return "MenuConfig"; }
};

}  // namespace tristate
