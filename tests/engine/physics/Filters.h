/*
 * Gives tests named filters, built from group and mask bits, and one shared time step. A mask that
 * leaves out the other shape's group is enough to stop the pair from meeting.
 */
#pragma once
// The game's interaction filters, as the tests use them.
#include "engine/physics/Physics.h"

namespace physics_test {
using engine::physics::InteractionFilter;
constexpr std::uint32_t kAll = 0xFFFFFFFFu;

inline std::shared_ptr<InteractionFilter> same(std::uint32_t group, std::uint32_t mask) {
    return InteractionFilter::make(group, mask, group, mask, group, mask);
}
// The first pair rules collisions: its mask clears bits 16 to 19, so group 65536 (bit 16) is
// passed through.
inline auto waterBalls() { return InteractionFilter::make(16, 4293984255u, 16, kAll, 16, kAll); }
inline auto waterBallsNoWater() { return same(16, kAll); }
inline auto waterSensor() { return same(256, 256); }
inline auto floorFilter() { return same(268435456u, kAll); }
inline auto spongeFilter() { return same(65536, kAll); }
inline auto borderFilter() { return InteractionFilter::make(1048576, kAll, 1048576, kAll, 1, kAll); }
inline auto webFilter() { return same(268435456u, 268435455u); }
inline auto bigWater() { return same(1048576, 4279238655u); }
inline auto tileSensorIn() { return same(16777216, kAll); }
inline auto sunRay() { return same(16777216, 16777216); }

constexpr double kStep = 1.0 / 48.0 * 0.625;
}  // namespace physics_test
