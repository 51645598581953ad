#include "engine/physics/StaticHash.h"

#include <cmath>
#include <new>
#include <vector>

#include "engine/physics/ChipmunkCollide.h"
#include "engine/physics/ChipmunkInc.h"
#include "engine/physics/ChipmunkMemory.h"
#include "engine/physics/Shape.h"

namespace engine::physics::staticindex {

namespace {

// A memo's box is the queried box grown by this much: a resting shape's box jitters by far
// less from step to step, and every kept candidate costs the collision function's box test.
constexpr double kMargin = 4.0;
// Boxes beyond this many units (or cells of them) are not memoised: their cell numbers would
// not fit the hash's integers.
constexpr double kFar = 1e9;
// The changes the log keeps before the next one ends every memo instead.
constexpr std::size_t kLog = 1024;

struct Change {
    double l, b, r, t;
};

struct MemoHash {
    cpSpatialIndex base;  // first: Chipmunk knows the index by it
    cpSpatialIndex* hash;
    double cell;
    std::uint64_t epoch;
    bool memos;
    bool warm;                   // the collision function gets back what it answered for the pair last time
    std::uint64_t answered = 0;  // queries answered from memos
    // Chipmunk's collision function while its collision pass runs, else null.
    cpSpatialIndexQueryFunc collide;
    std::vector<cpShape*> moving;  // the moving shapes in the order of the pass
    std::vector<Change> log;       // the boxes of the shapes put in or taken out in this epoch
};

// The contents of every memo hash are told apart by one count for the whole process, so
// that a memo made by an index that is gone never matches one made at its address later.
std::uint64_t lastEpoch = 0;

MemoHash* self(cpSpatialIndex* index) { return reinterpret_cast<MemoHash*>(index); }
cpSpatialIndex* inner(cpSpatialIndex* index) { return self(index)->hash; }
void changed(cpSpatialIndex* index) {
    self(index)->epoch = ++lastEpoch;
    self(index)->log.clear();
}

// A shape owned by the layer filed in the hash keeps the box it is filed by in its memo, which
// it does not need while it lies there: it makes no queries until it leaves.
void file(cpShape* shape) {
    auto* owner = static_cast<Shape*>(cpShapeGetUserData(shape));
    if (!owner || owner->cp() != shape) return;
    StaticMemo& memo = owner->staticMemo();
    memo.index = nullptr;
    memo.box[0] = shape->bb.l;
    memo.box[1] = shape->bb.b;
    memo.box[2] = shape->bb.r;
    memo.box[3] = shape->bb.t;
}

// A shape put in or taken out: logged by the box it was filed by (and, taken out, by the box
// it has now as well), or the end of every memo.
void placedOrTaken(cpSpatialIndex* index, cpShape* shape, bool put) {
    MemoHash* m = self(index);
    auto* owner = static_cast<Shape*>(cpShapeGetUserData(shape));
    if (!owner || owner->cp() != shape) {
        changed(index);
        return;
    }
    if (put) file(shape);
    if (m->log.size() >= kLog) {
        changed(index);
        return;
    }
    const double(&placed)[4] = owner->staticMemo().box;
    const cpBB bb = shape->bb;
    m->log.push_back(
        {std::min(placed[0], bb.l), std::min(placed[1], bb.b), std::max(placed[2], bb.r), std::max(placed[3], bb.t)});
}

// Whether no change logged since the memo last looked meets its box; the memo has then seen them.
bool untouched(MemoHash* m, StaticMemo& memo) {
    const std::size_t n = m->log.size();
    for (std::size_t k = memo.seen; k < n; ++k) {
        const Change& c = m->log[k];
        if (c.l <= memo.box[2] && memo.box[0] <= c.r && c.b <= memo.box[3] && memo.box[1] <= c.t) return false;
    }
    memo.seen = static_cast<std::uint32_t>(n);
    return true;
}

// The cell of a coordinate, as the hash works it out.
bool cellOf(double v, double cell, int& out) {
    const double f = v / cell;
    if (!(std::fabs(f) < kFar)) return false;
    const int i = static_cast<int>(f);
    out = f < 0.0 && f != i ? i - 1 : i;
    return true;
}

bool cellsOf(cpBB bb, double cell, int (&out)[4]) {
    return cellOf(bb.l, cell, out[0]) && cellOf(bb.r, cell, out[1]) && cellOf(bb.b, cell, out[2]) && cellOf(bb.t, cell, out[3]);
}

struct Recording {
    cpSpatialIndexQueryFunc func;
    void* data;
    StaticMemo* memo;
    cpBB box;
    bool full;
    bool warm;
};

cpCollisionID record(void* obj, void* other, cpCollisionID id, void* data) {
    auto* r = static_cast<Recording*>(data);
    int slot = -1;
    if (cpBBIntersects(r->box, static_cast<cpShape*>(other)->bb)) {
        if (r->memo->count < StaticMemo::kNear) {
            slot = r->memo->count++;
            r->memo->near[slot] = static_cast<cpShape*>(other);
        } else {
            r->full = true;
        }
    }
    const cpCollisionID answer = r->func(obj, other, id, r->data);
    if (slot >= 0) r->memo->ids[slot] = r->warm ? answer : 0;
    return answer;
}

void query(cpSpatialIndex* index, void* obj, cpBB bb, cpSpatialIndexQueryFunc func, void* data) {
    MemoHash* m = self(index);
    auto* shape = static_cast<cpShape*>(obj);
    auto* owner = func == m->collide && shape && m->memos ? static_cast<Shape*>(cpShapeGetUserData(shape)) : nullptr;
    int cells[4];
    if (!owner || !cellsOf(bb, m->cell, cells)) {
        cpSpatialIndexQuery(m->hash, obj, bb, func, data);
        return;
    }
    StaticMemo& memo = owner->staticMemo();
    if (memo.index == index && memo.epoch == m->epoch && cells[0] == memo.cells[0] && cells[1] == memo.cells[1] &&
        cells[2] == memo.cells[2] && cells[3] == memo.cells[3] && bb.l >= memo.box[0] && bb.b >= memo.box[1] &&
        bb.r <= memo.box[2] && bb.t <= memo.box[3] && untouched(m, memo)) {
        for (std::uint8_t i = 0; i < memo.count; ++i) {
            const cpCollisionID answer = func(obj, memo.near[i], memo.ids[i], data);
            if (m->warm) memo.ids[i] = answer;
        }
        ++m->answered;
        return;
    }
    const std::uint64_t epoch = m->epoch;
    const std::size_t logged = m->log.size();
    memo.index = nullptr;
    memo.count = 0;
    Recording r{func, data, &memo, cpBBNew(bb.l - kMargin, bb.b - kMargin, bb.r + kMargin, bb.t + kMargin), false, m->warm};
    cpSpatialIndexQuery(m->hash, obj, bb, record, &r);
    // A memo holds only what the hash held throughout the query, all of it.
    if (r.full || m->epoch != epoch || m->log.size() != logged) return;
    memo.index = index;
    memo.epoch = epoch;
    memo.seen = static_cast<std::uint32_t>(logged);
    memo.box[0] = r.box.l;
    memo.box[1] = r.box.b;
    memo.box[2] = r.box.r;
    memo.box[3] = r.box.t;
    for (int k = 0; k < 4; ++k) memo.cells[k] = cells[k];
}

void destroy(cpSpatialIndex* index) {
    cpSpatialIndexFree(inner(index));
    self(index)->~MemoHash();
}
int count(cpSpatialIndex* index) { return cpSpatialIndexCount(inner(index)); }
void each(cpSpatialIndex* index, cpSpatialIndexIteratorFunc func, void* data) { cpSpatialIndexEach(inner(index), func, data); }
cpBool contains(cpSpatialIndex* index, void* obj, cpHashValue id) { return cpSpatialIndexContains(inner(index), obj, id); }
void insert(cpSpatialIndex* index, void* obj, cpHashValue id) {
    placedOrTaken(index, static_cast<cpShape*>(obj), true);
    cpSpatialIndexInsert(inner(index), obj, id);
}
void remove(cpSpatialIndex* index, void* obj, cpHashValue id) {
    placedOrTaken(index, static_cast<cpShape*>(obj), false);
    cpSpatialIndexRemove(inner(index), obj, id);
}
void fileEach(void* obj, void*) { file(static_cast<cpShape*>(obj)); }
void reindex(cpSpatialIndex* index) {
    changed(index);
    cpSpatialIndexReindex(inner(index));
    cpSpatialIndexEach(inner(index), fileEach, nullptr);
}
void reindexObject(cpSpatialIndex* index, void* obj, cpHashValue id) {
    changed(index);
    cpSpatialIndexReindexObject(inner(index), obj, id);
    file(static_cast<cpShape*>(obj));
}
void reindexQuery(cpSpatialIndex* index, cpSpatialIndexQueryFunc func, void* data) {
    changed(index);
    cpSpatialIndexReindexQuery(inner(index), func, data);
    cpSpatialIndexEach(inner(index), fileEach, nullptr);
}
void segmentQuery(cpSpatialIndex* index, void* obj, cpVect a, cpVect b, cpFloat tExit, cpSpatialIndexSegmentQueryFunc func,
                  void* data) {
    cpSpatialIndexSegmentQuery(inner(index), obj, a, b, tExit, func, data);
}

cpSpatialIndexClass memoClass = {destroy, count,         each,         contains, insert,      remove,
                                 reindex, reindexObject, reindexQuery, query,    segmentQuery};

// The moving index is Chipmunk's tree, whose collision pass (its reindex-query) runs the
// static index's queries with Chipmunk's collision function: a copy of its class tells the
// static index that function while the pass runs.
const cpSpatialIndexClass* chipmunkTree = nullptr;
cpSpatialIndexClass markedTree;

const StaticMemo* memoOfShape(const cpShape* shape) {
    const auto* owner = static_cast<const Shape*>(shape->userData);
    return owner ? &const_cast<Shape*>(owner)->staticMemo() : nullptr;
}

void markedReindexQuery(cpSpatialIndex* tree, cpSpatialIndexQueryFunc func, void* data) {
    func = chipmunkcollide::collisionFor(func, data);
    cpSpatialIndex* fixed = tree->staticIndex;
    MemoHash* m = fixed && fixed->klass == &memoClass ? self(fixed) : nullptr;
    if (!m || !m->memos) {
        chipmunkTree->reindexQuery(tree, func, data);
        return;
    }
    // The tree's own pass without the static index, then the static pass as Chipmunk makes
    // it (every moving shape in the tree's order, after the moving pairs), the data of the
    // shapes a few places ahead asked for early.
    tree->staticIndex = nullptr;
    chipmunkTree->reindexQuery(tree, func, data);
    tree->staticIndex = fixed;
    if (cpSpatialIndexCount(fixed) == 0) return;
    m->moving.clear();
    cpSpatialIndexEach(
        tree, [](void* obj, void* out) { static_cast<std::vector<cpShape*>*>(out)->push_back(static_cast<cpShape*>(obj)); },
        &m->moving);
    m->collide = func;
    const std::size_t n = m->moving.size();
    cpShape* const* shapes = m->moving.data();
    for (std::size_t i = 0; i < n; ++i) {
        if (i + 12 < n) __builtin_prefetch(shapes[i + 12]);
        if (i + 6 < n)
            if (const StaticMemo* ahead = memoOfShape(shapes[i + 6])) {
                __builtin_prefetch(ahead);
                __builtin_prefetch(reinterpret_cast<const char*>(ahead) + 64);
            }
        if (i + 3 < n)
            if (const StaticMemo* ahead = memoOfShape(shapes[i + 3]); ahead && ahead->index == fixed) {
                for (std::uint8_t k = 0; k < ahead->count; ++k) __builtin_prefetch(ahead->near[k]);
                if (ahead->count) __builtin_prefetch(shapes[i + 3]->body->constraintList);
            }
        if (i + 6 < n) __builtin_prefetch(shapes[i + 6]->body);
        cpShape* shape = shapes[i];
        query(fixed, shape, tree->bbfunc(shape), func, data);
    }
    m->collide = nullptr;
}

MemoHash* memoOf(cpSpace* space) {
    cpSpatialIndex* index = space ? space->staticShapes : nullptr;
    return index && index->klass == &memoClass ? self(index) : nullptr;
}

}  // namespace

void useMemoHash(cpSpace* space, double cell, int buckets) {
    void* block = engine_physics_cp_calloc(1, sizeof(MemoHash));
    if (!block) throw std::bad_alloc();
    auto* m = new (block) MemoHash{};
    cpSpatialIndex* old = space->staticShapes;
    m->hash = cpSpaceHashNew(cell, buckets, old->bbfunc, nullptr);
    m->base.klass = &memoClass;
    m->base.bbfunc = old->bbfunc;
    m->cell = cell;
    m->memos = true;
    m->warm = true;
    m->epoch = ++lastEpoch;
    cpSpatialIndexEach(
        old,
        [](void* obj, void* index) {
            cpSpatialIndexInsert(static_cast<cpSpatialIndex*>(index), obj, static_cast<cpShape*>(obj)->hashid);
            file(static_cast<cpShape*>(obj));
        },
        m->hash);
    cpSpatialIndexFree(old);
    cpSpatialIndex* moving = space->dynamicShapes;
    // Room for every shape there is to move at once, so that the pass does not allocate in a step.
    m->moving.reserve(static_cast<std::size_t>(cpSpatialIndexCount(moving) + cpSpatialIndexCount(&m->base)));
    m->log.reserve(kLog);
    if (!chipmunkTree) {
        chipmunkTree = moving->klass;
        markedTree = *chipmunkTree;
        markedTree.reindexQuery = markedReindexQuery;
    }
    if (moving->klass == chipmunkTree) moving->klass = &markedTree;
    space->staticShapes = &m->base;
    moving->staticIndex = &m->base;
    m->base.dynamicIndex = moving;
}

void resizeMemoHash(cpSpace* space, double cell, int buckets) {
    MemoHash* m = memoOf(space);
    if (!m) return;
    changed(&m->base);
    cpSpaceHashResize(reinterpret_cast<cpSpaceHash*>(m->hash), cell, buckets);
    m->cell = cell;
}

void reserveMoving(cpSpace* space, std::size_t count) {
    if (MemoHash* m = memoOf(space)) m->moving.reserve(count);
}

void setMemos(cpSpace* space, bool on, bool warm) {
    if (MemoHash* m = memoOf(space)) {
        m->memos = on;
        m->warm = warm;
        changed(&m->base);
    }
}

std::uint64_t memoAnswers(cpSpace* space) {
    const MemoHash* m = memoOf(space);
    return m ? m->answered : 0;
}

}  // namespace engine::physics::staticindex
