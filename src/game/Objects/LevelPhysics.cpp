#include "game/Objects/LevelPhysics.h"

namespace tristate {

const engine::formats::Value* LevelPhysics::physicTable(const std::string& tableName) {
    return tables_ ? tables_(tableName) : nullptr;
}

void LevelPhysics::reset() {
    space_ = nullptr;
    tables_ = nullptr;
}

}  // namespace tristate
