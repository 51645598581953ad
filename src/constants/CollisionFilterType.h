#pragma once
// Interaction filters of the level. Filters are shared records: every shape handed one of
// these sees a change of its fields, so a shape whose filter must change on its own gets a
// copy (see enemyBallSensorFilter).
#include <memory>

#include "engine/physics/Types.h"

namespace tristate {

struct CollisionFilterType {
    using FilterPtr = std::shared_ptr<engine::physics::InteractionFilter>;
    static const FilterPtr WATER_BALLS_FILTER;
    static const FilterPtr WATER_BALLS_FILTER_NO_WATER;
    static const FilterPtr WATER_FILTER;
    static const FilterPtr FLOOR_COLLISION_FILTER;
    static const FilterPtr SPONGE_COLLISION_FILTER;
    static const FilterPtr BORDER_FLOOR_COLLISION_FILTER;
    static const FilterPtr SPIDER_WEB_FILTER;
    static const FilterPtr CANNON_GUN_FILTER;
    static const FilterPtr floorFilter;
    static const FilterPtr SENSOR_FILTER_IN;
    static const FilterPtr SENSOR_FILTER;
    static const FilterPtr BIG_WATER_FILTER;

    // The filter of an enemy droplet's ball sensor: its own record (group 1, mask all in
    // the three pairs), so that setting it up never changes WATER_FILTER, which every
    // other droplet's ball sensor holds.
    static FilterPtr enemyBallSensorFilter();
    // A droplet's bounce body: group 0, mask all; it touches nothing.
    static FilterPtr bounceBodyFilter();
};

}  // namespace tristate
