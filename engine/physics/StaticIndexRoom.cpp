#include "engine/physics/StaticIndexRoom.h"

#include <vector>

#include "engine/physics/ChipmunkInc.h"

namespace engine::physics::staticindex {

namespace {
// Far outside any level and inside the range a hash's cell numbers can take (its cells are
// at least 4 units: (1e8 + 256 x a million stand-ins) / 4 fits an int).
constexpr cpFloat kAway = 1e8;
// Stand-ins lie this far apart, each in a cell of its own while the hash's cells are no
// larger: a hash looks through a cell's entries before adding one, so stand-ins sharing a
// cell made the room's cost grow with the square of their number.
constexpr cpFloat kApart = 256;
}  // namespace

void makeRoom(cpSpace* space, std::size_t count) {
    if (!space || cpSpaceIsLocked(space)) return;
    cpSpatialIndex* index = space->staticShapes;
    const auto held = static_cast<std::size_t>(cpSpatialIndexCount(index));
    if (count <= held) return;
    std::vector<cpCircleShape> standIns(count - held);
    cpHashValue id = space->shapeIDCounter;
    cpFloat x = kAway;
    for (auto& c : standIns) {
        cpCircleShapeInit(&c, space->staticBody, 0.0, cpvzero);
        c.shape.bb = cpBBNew(x, kAway, x, kAway);
        x += kApart;
        c.shape.hashid = id++;  // spread over the set's buckets as real shapes are
        cpSpatialIndexInsert(index, &c.shape, c.shape.hashid);
    }
    for (auto it = standIns.rbegin(); it != standIns.rend(); ++it) cpSpatialIndexRemove(index, &it->shape, it->shape.hashid);
}

}  // namespace engine::physics::staticindex
