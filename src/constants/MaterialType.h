#pragma once
// Materials of the level. Materials are shared: a shape that must change its values on
// its own (a pushable object) takes a copy first.
#include <memory>

#include "engine/physics/Types.h"

namespace tristate {

struct MaterialType {
    using MaterialPtr = std::shared_ptr<engine::physics::Material>;
    static const MaterialPtr FLOOR_MATERIAL;
    static const MaterialPtr WEB_MATERIAL;
    static const MaterialPtr DYNAMIC_SMALL_WATER_MATERIAL;
    static const MaterialPtr DYNAMIC_BIG_WATER_MATERIAL;
    static const MaterialPtr BASE_ISO_MATERIAL;
    static const MaterialPtr BASE_MATERIAL;
    // Declared for completeness; nothing uses them.
    static const MaterialPtr BASE_PANDA_MATERIAL;
    static const MaterialPtr CASTLE_MATERIAL_WOOD;
};

}  // namespace tristate
