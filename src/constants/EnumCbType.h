/*
 * Gives the objects of a level a common set of tags, so that the code which marks a shape and the
 * code which listens for it name the same constant. The struct has no state of its own beyond
 * these constants.
 */
#pragma once
// Callback types of the level: identity tags carried by shapes and bodies and named by
// listeners, so that one object's listener recognises another object's shapes.
#include "engine/physics/Types.h"

namespace tristate {

// The alias lets the members and their users write the engine's type without its namespace.
struct EnumCbType {
    using CbType = engine::physics::CbType;
    // These are declarations only; the values are made at run time in the source file, so they
    // cannot be used in constant expressions.
    static const CbType ALL_TYPE;
    static const CbType FLOOR_TYPE;
    static const CbType LEVEL_BORDER_TYPE;
    static const CbType IN_GAME_OBJECT_TYPE;
    static const CbType LIGHT_TYPE;
    static const CbType ICE_TYPE;
    static const CbType GAS_TYPE;
    static const CbType DIRTY_DEATH_STROKE_TYPE;
    static const CbType WATER_TYPE;
    static const CbType ANGRY_WATER_TYPE;
    static const CbType TRAMPOLINE_TYPE;
    static const CbType CHECK_POINT_TYPE;
    static const CbType HO_POINT_TYPE;
    static const CbType FIRST_NPC_TYPE;
    static const CbType AROUND_SENSOR_TYPE;
    static const CbType AROUND_END_SENSOR_TYPE;
    static const CbType TUTORIAL_TRIGGER_TYPE;
    static const CbType ANGRY_SCARY_BALL_TYPE;
    static const CbType MY_SCARY_BALL_TYPE;
    static const CbType MY_AROUND_BALL_TYPE;
    // The left, right and plain geyser tags are created separately, and nothing here derives one
    // from another.
    static const CbType GEYSER_LEFT_TYPE;
    static const CbType GEYSER_RIGHT_TYPE;
    static const CbType GEYSER_TYPE;
    static const CbType COLLISION_SENSOR_TYPE;
    static const CbType COLLISION_GAS_SENSOR_TYPE;
    static const CbType SPONGE_TYPE;
    static const CbType DIRTY_DEATH_TYPE;
    static const CbType PHYSICAL_ANCHOR_TYPE;
    static const CbType HEAD_SOUND_COLLIDER_TYPE;
    static const CbType DESTROY_WEB_TYPE;
    static const CbType BIG_WATER_DROP_TYPE;
    static const CbType DYNAMIC_OBJ_TYPE;
    static const CbType STONE_WHEEL;
    static const CbType BIG_WATER_ITEM_TYPE;
    static const CbType STICKY_WEB_TYPE;
    static const CbType SMALL_LIGHT_TYPE;
    static const CbType PUZZLE_PART_TYPE;
};

}  // namespace tristate
