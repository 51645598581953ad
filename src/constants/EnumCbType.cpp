/*
 * Creates the level's callback tags, one create() call for each constant declared in the header.
 * The calls run during static initialisation, before the level code can name a tag in a listener.
 * C++ fixes their order only within one source file, so a static object in another file must not
 * read these tags in its own initialiser.
 */
#include "constants/EnumCbType.h"

namespace tristate {

using engine::physics::CbType;

// Each constant makes its own create() call instead of copying another constant, because a tag is
// told apart by identity and not by any name or value written here.
const CbType EnumCbType::ALL_TYPE = CbType::create();
const CbType EnumCbType::FLOOR_TYPE = CbType::create();
const CbType EnumCbType::LEVEL_BORDER_TYPE = CbType::create();
const CbType EnumCbType::IN_GAME_OBJECT_TYPE = CbType::create();
const CbType EnumCbType::LIGHT_TYPE = CbType::create();
const CbType EnumCbType::ICE_TYPE = CbType::create();
const CbType EnumCbType::GAS_TYPE = CbType::create();
const CbType EnumCbType::DIRTY_DEATH_STROKE_TYPE = CbType::create();
const CbType EnumCbType::WATER_TYPE = CbType::create();
const CbType EnumCbType::ANGRY_WATER_TYPE = CbType::create();
const CbType EnumCbType::TRAMPOLINE_TYPE = CbType::create();
const CbType EnumCbType::CHECK_POINT_TYPE = CbType::create();
const CbType EnumCbType::HO_POINT_TYPE = CbType::create();
const CbType EnumCbType::FIRST_NPC_TYPE = CbType::create();
const CbType EnumCbType::AROUND_SENSOR_TYPE = CbType::create();
const CbType EnumCbType::AROUND_END_SENSOR_TYPE = CbType::create();
const CbType EnumCbType::TUTORIAL_TRIGGER_TYPE = CbType::create();
const CbType EnumCbType::ANGRY_SCARY_BALL_TYPE = CbType::create();
const CbType EnumCbType::MY_SCARY_BALL_TYPE = CbType::create();
const CbType EnumCbType::MY_AROUND_BALL_TYPE = CbType::create();
const CbType EnumCbType::GEYSER_LEFT_TYPE = CbType::create();
const CbType EnumCbType::GEYSER_RIGHT_TYPE = CbType::create();
const CbType EnumCbType::GEYSER_TYPE = CbType::create();
const CbType EnumCbType::COLLISION_SENSOR_TYPE = CbType::create();
const CbType EnumCbType::COLLISION_GAS_SENSOR_TYPE = CbType::create();
const CbType EnumCbType::SPONGE_TYPE = CbType::create();
const CbType EnumCbType::DIRTY_DEATH_TYPE = CbType::create();
const CbType EnumCbType::PHYSICAL_ANCHOR_TYPE = CbType::create();
const CbType EnumCbType::HEAD_SOUND_COLLIDER_TYPE = CbType::create();
const CbType EnumCbType::DESTROY_WEB_TYPE = CbType::create();
const CbType EnumCbType::BIG_WATER_DROP_TYPE = CbType::create();
const CbType EnumCbType::DYNAMIC_OBJ_TYPE = CbType::create();
const CbType EnumCbType::STONE_WHEEL = CbType::create();
const CbType EnumCbType::BIG_WATER_ITEM_TYPE = CbType::create();
const CbType EnumCbType::STICKY_WEB_TYPE = CbType::create();
const CbType EnumCbType::SMALL_LIGHT_TYPE = CbType::create();
// A new tag needs both a declaration in the struct and a definition here; with the declaration
// alone, code that uses it compiles but does not link.
const CbType EnumCbType::PUZZLE_PART_TYPE = CbType::create();

}  // namespace tristate
