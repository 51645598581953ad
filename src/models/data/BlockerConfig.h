#pragma once
// The star-gate section: an object of gate id -> {"lvl", "questions"}. Items
// follow the section's key order.
#include <string_view>
#include <vector>

#include "models/data/BaseVO.h"
#include "models/data/BlockerItemData.h"

namespace tristate {

class BlockerConfig : public BaseVO {
public:
    void setData(const Json& data) override;

    // The first gate with that id, or null.
    const BlockerItemData* getBlockerByID(std::string_view id) const;
    // The first gate standing in front of that level, or null.
    const BlockerItemData* getBlockerByLevel(int level) const;

    std::vector<BlockerItemData> items;
    int count = 0;

protected:
    std::string_view recordName() const override { return "BlockerConfig"; }
};

}  // namespace tristate
