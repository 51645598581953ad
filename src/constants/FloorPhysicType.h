#pragma once
// Kinds of floor shapes: keys of the floor physic file and the kind of each polygon group.
#include <string_view>

namespace tristate {

struct FloorPhysicType {
    static constexpr std::string_view FLOOR = "floor";
    static constexpr std::string_view SPONGE = "sponge";
    static constexpr std::string_view DIRTY_DEATH = "dirtyDeath";
};

}  // namespace tristate
