#include "engine/physics/StaticIndexRoom.h"

#include <vector>

#include "engine/physics/ChipmunkInc.h"

namespace engine::physics::staticindex {

namespace {
// Far outside any level and inside the range a hash's cell numbers can take (its cells are
// at least 4 units: 1e8 / 4 fits an int).
constexpr cpFloat kAway = 1e8;
}  // namespace

void makeRoom(cpSpace* space, std::size_t count) {
    if (!space || cpSpaceIsLocked(space)) return;
    cpSpatialIndex* index = space->staticShapes;
    const auto held = static_cast<std::size_t>(cpSpatialIndexCount(index));
    if (count <= held) return;
    std::vector<cpCircleShape> standIns(count - held);
    cpHashValue id = space->shapeIDCounter;
    for (auto& c : standIns) {
        cpCircleShapeInit(&c, space->staticBody, 0.0, cpvzero);
        c.shape.bb = cpBBNew(kAway, kAway, kAway, kAway);
        c.shape.hashid = id++;  // spread over the set's buckets as real shapes are
        cpSpatialIndexInsert(index, &c.shape, c.shape.hashid);
    }
    for (auto it = standIns.rbegin(); it != standIns.rend(); ++it) cpSpatialIndexRemove(index, &it->shape, it->shape.hashid);
}

}  // namespace engine::physics::staticindex
