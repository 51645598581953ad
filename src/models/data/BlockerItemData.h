#pragma once
// One star gate: its id (the section key unless the entry has its own "id"),
// its place in reading order, the level it stands in front of, and its
// question ids in asking order.
#include <string>

#include "models/data/BaseVO.h"

namespace tristate {

class BlockerItemData : public BaseVO {
public:
    BlockerItemData(std::string gateId, int position) : id(std::move(gateId)), index(position) {}

    std::string id;
    int index = 0;
    int lvl = 0;
    Json questions = Json::array();

protected:
    std::vector<Field> fields() override {
        return {{"id", &id}, {"index", &index}, {"lvl", &lvl}, {"questions", ArrayField{&questions}}};
    }
    std::string_view recordName() const override { return "BlockerItemData"; }
};

}  // namespace tristate
