/*
 * Builds the shared filter records once at program start, and two further kinds afresh on every
 * call. Groups are single bits and masks are sets of such bits, so a cleared mask bit leaves out
 * the filters whose group it is.
 */
#include "constants/CollisionFilterType.h"

namespace tristate {

using engine::physics::InteractionFilter;

namespace {
constexpr std::uint32_t kAll = InteractionFilter::kAll;
constexpr std::uint32_t kGroup = InteractionFilter::kDefaultGroup;
constexpr std::uint32_t kMask = InteractionFilter::kDefaultMask;

// Repeats one group and mask in all three pairs; filters whose pairs differ call make directly.
CollisionFilterType::FilterPtr same(std::uint32_t group, std::uint32_t mask) {
    return InteractionFilter::make(group, mask, group, mask, group, mask);
}
}  // namespace

// The first mask clears bits 16 to 19, and bit 16 (65536) is the sponge filter's group; the other
// two pairs leave nothing out.
const CollisionFilterType::FilterPtr CollisionFilterType::WATER_BALLS_FILTER =
    InteractionFilter::make(16u, 4293984255u, 16u, kAll, 16u, kAll);
const CollisionFilterType::FilterPtr CollisionFilterType::WATER_BALLS_FILTER_NO_WATER = same(16u, kAll);
const CollisionFilterType::FilterPtr CollisionFilterType::WATER_FILTER = same(256u, 256u);
const CollisionFilterType::FilterPtr CollisionFilterType::FLOOR_COLLISION_FILTER = same(268435456u, kAll);
const CollisionFilterType::FilterPtr CollisionFilterType::SPONGE_COLLISION_FILTER = same(65536u, kAll);
const CollisionFilterType::FilterPtr CollisionFilterType::BORDER_FLOOR_COLLISION_FILTER =
    InteractionFilter::make(1048576u, kAll, 1048576u, kAll, kGroup, kMask);
// The mask holds bits 0 to 27, so it leaves out bit 28, its own group and that of both floor
// filters.
const CollisionFilterType::FilterPtr CollisionFilterType::SPIDER_WEB_FILTER = same(268435456u, 268435455u);
const CollisionFilterType::FilterPtr CollisionFilterType::CANNON_GUN_FILTER =
    InteractionFilter::make(0u, kMask, kGroup, kMask, kGroup, kMask);
const CollisionFilterType::FilterPtr CollisionFilterType::floorFilter = same(268435456u, 268435456u);
const CollisionFilterType::FilterPtr CollisionFilterType::SENSOR_FILTER_IN = same(16777216u, kAll);
const CollisionFilterType::FilterPtr CollisionFilterType::SENSOR_FILTER = same(16777216u, 16777216u);
// Clears bits 20 to 23, which leaves out its own group, 1048576, shared with
// BORDER_FLOOR_COLLISION_FILTER.
const CollisionFilterType::FilterPtr CollisionFilterType::BIG_WATER_FILTER = same(1048576u, 4279238655u);

CollisionFilterType::FilterPtr CollisionFilterType::enemyBallSensorFilter() { return same(1u, kAll); }
CollisionFilterType::FilterPtr CollisionFilterType::bounceBodyFilter() { return same(0u, kAll); }

}  // namespace tristate
