#pragma once
// Room in Chipmunk's static index for the shapes of sleeping bodies. A body that falls asleep
// moves its shapes from the moving index into the static one, whose set of members (and its
// tree nodes, or hash handles) then grows the first time more shapes rest there than ever
// before: an allocation in the middle of a running level. makeRoom grows it ahead by putting
// stand-in shapes far outside any level into the index and taking them out again (last in,
// first out), which leaves the tree as it was and the hash's cells holding only orphaned
// entries that its next query of them clears.
#include <cstddef>

struct cpSpace;

namespace engine::physics::staticindex {
// Grows the static index of `space` to hold `count` shapes (those it holds included) without
// growing again. Not from inside a step.
void makeRoom(cpSpace* space, std::size_t count);
}  // namespace engine::physics::staticindex
