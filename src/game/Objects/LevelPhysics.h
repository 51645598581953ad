#pragma once
// The level-scoped services the object classes reach: the level's physics world and the
// physic template tables of the asset store. The level sets them while it is built and
// clears them at its disposal; resetStatics() clears both.
#include <functional>
#include <string>

#include "engine/formats/Value.h"
#include "engine/physics/World.h"

namespace tristate {

class LevelPhysics {
public:
    using TableSource = std::function<const engine::formats::Value*(const std::string& tableName)>;

    // The level's physics world, or null when no level is being played.
    // Kept in the level's `space` slot of Options, so both names reach one world.
    static engine::physics::World* space();
    static void setSpace(engine::physics::World* world);

    // The physic template table of that name ("PhysicObjects" + art set + "Data"), or null.
    static const engine::formats::Value* physicTable(const std::string& tableName);
    static void setPhysicTableSource(TableSource source) { tables_ = std::move(source); }

    static void resetStatics();

private:
    inline static TableSource tables_;
};

}  // namespace tristate
