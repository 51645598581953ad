#pragma once
// The static index of a world with many static shapes: Chipmunk's spatial hash, wrapped so
// that its collision pass does not look through the hash again for a moving shape that has
// stayed where it was. Every step, Chipmunk hands the box of every moving shape to the static
// index, which calls Chipmunk's collision function with every shape filed in the cells that
// box covers, in an order that depends only on those cells and on what the hash holds. So the
// wrapper keeps, per moving shape, the candidates of its last query whose boxes meet the
// memo's box (the shape's box grown by a margin), in the order the hash gave them. While the
// hash holds the same shapes, and the shape's box covers the same cells and stays inside the
// memo's box, the next query calls the collision function with those candidates in that
// order: the calls the hash would make, less those for shapes whose boxes miss the shape's,
// which the collision function turns away before it does anything else. Any insertion,
// removal or reindexing ends every memo; every other query goes to the hash.
//
// A shape put into the hash or taken out of it (a body falling asleep or waking, a static
// shape added or removed) changes only the candidates of the queries whose boxes meet its
// box: the others' candidates and their order stay as they were. So the hash logs the box of
// each such change, and a memo holds while none of the changes since it was made meets its
// box. Reindexing, resizing, a change of a shape the layer does not own, or more changes than
// the log keeps end every memo at once.
//
// Warm starts: Chipmunk's tree hands its collision function back what the function answered
// for a pair the step before (the narrow phase's starting guess), the hash always hands it
// nothing. A memo keeps that answer for each candidate and hands it back, so the static pairs
// of the hash start the narrow phase as those of the tree do. The guess changes where the
// narrow phase starts looking, not the pairs, their order or what it finds, but the contact
// it finds may differ in the last bits from one found without a guess.
#include <cstddef>
#include <cstdint>

struct cpShape;
struct cpSpace;
struct cpSpatialIndex;

namespace engine::physics::staticindex {

// Kept on each shape (Shape::staticMemo) by the index that last answered its query.
struct StaticMemo {
    static constexpr std::size_t kNear = 6;
    const cpSpatialIndex* index = nullptr;  // null: no memo
    std::uint64_t epoch = 0;                // the index's contents it was made from
    // l, b, r, t: the candidates kept meet this box. While the shape lies in such a hash (a
    // static shape, or one of a sleeping body), where it makes no queries: the box it is filed by.
    double box[4] = {0, 0, 0, 0};
    int cells[4] = {0, 0, 0, 0};  // the cells of the box queried: l, r, b, t
    std::uint8_t count = 0;
    std::uint32_t seen = 0;  // the changes of the index's log checked against the box so far
    cpShape* near[kNear] = {};
    std::uint32_t ids[kNear] = {};  // what the collision function answered for each last time
};

// A spatial hash of cell size `cell` and `buckets` buckets that keeps memos, to be made the
// static index of `space` (in place of the index it has, whose shapes it takes over, and
// which it frees). The space's moving index learns when its collision pass runs.
void useMemoHash(cpSpace* space, double cell, int buckets);
// Resizes the static index of `space` when it is such a hash (its cells are empty then, as
// with Chipmunk's resize: reindex it next).
void resizeMemoHash(cpSpace* space, double cell, int buckets);
// Gives the collision pass of `space`'s memo hash room for `count` moving shapes, so that the
// pass, which runs inside Chipmunk's step, never grows its list there. Not from inside a step.
void reserveMoving(cpSpace* space, std::size_t count);
// Whether the static index of `space` keeps memos for the collision pass and hands their pairs
// their warm starts (both on by default): with memos off, every query goes to the hash, as it
// would without the wrapper. For tests and measurements.
void setMemos(cpSpace* space, bool on, bool warm);
// The collision pass's queries that memos have answered so far, for tests.
std::uint64_t memoAnswers(cpSpace* space);

}  // namespace engine::physics::staticindex
