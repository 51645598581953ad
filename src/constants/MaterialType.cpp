/*
 * Creates the level's shared material records once, during static initialisation.
 */
#include "constants/MaterialType.h"

namespace tristate {

using engine::physics::Material;

// The argument order can be read from BASE_ISO_MATERIAL: after the first value come dynamic
// friction 1, static friction 2, density 1 and rolling friction 0.042.
const MaterialType::MaterialPtr MaterialType::FLOOR_MATERIAL = Material::make(0, 1, 2, 1, 0.042);
// Same numbers as the floor but a separate record, so changing one leaves the other alone.
const MaterialType::MaterialPtr MaterialType::WEB_MATERIAL = Material::make(0, 1, 2, 1, 0.042);
const MaterialType::MaterialPtr MaterialType::DYNAMIC_SMALL_WATER_MATERIAL = Material::make(0, 10, 20, 10, 0.01);
const MaterialType::MaterialPtr MaterialType::DYNAMIC_BIG_WATER_MATERIAL = Material::make(0, 1, 2, 1, 0.001);
const MaterialType::MaterialPtr MaterialType::BASE_ISO_MATERIAL =
    Material::make(0.5, Material::kDefaultDynamicFriction, Material::kDefaultStaticFriction, Material::kDefaultDensity,
                   Material::kDefaultRollingFriction);
const MaterialType::MaterialPtr MaterialType::BASE_MATERIAL = Material::make();
// Two common presets: a soft rubber and a wood.
const MaterialType::MaterialPtr MaterialType::BASE_PANDA_MATERIAL = Material::make(0.8, 1, 1.4, 1.5, 0.01);
const MaterialType::MaterialPtr MaterialType::CASTLE_MATERIAL_WOOD = Material::make(0.4, 0.2, 0.38, 0.7, 0.005);

}  // namespace tristate
