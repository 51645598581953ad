/*
 * Gives object classes access to the current level's world and template tables; both lookups
 * return null when nothing is set.
 */
#include "game/Objects/LevelPhysics.h"

#include "Options.h"

namespace tristate {

engine::physics::World* LevelPhysics::space() { return Options::space; }

void LevelPhysics::setSpace(engine::physics::World* world) { Options::space = world; }

const engine::formats::Value* LevelPhysics::physicTable(const std::string& tableName) {
    return tables_ ? tables_(tableName) : nullptr;
}

void LevelPhysics::resetStatics() {
    Options::space = nullptr;
    tables_ = nullptr;
}

}  // namespace tristate
