#include "engine/physics/ChipmunkCollide.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/physics/ChipmunkHashSet.h"
#include "engine/physics/ChipmunkMemory.h"

namespace {

using engine::physics::chipmunkhashset::Bin;
using engine::physics::chipmunkhashset::HashSet;

// The head of a contact buffer, as cpSpaceStep.c of the linked library lays it out.
struct ContactBufferHeader {
    cpTimestamp stamp;
    ContactBufferHeader* next;
    unsigned int numContacts;
};

// The noted spaces: never destroyed, as a world may be freed while the process exits.
std::vector<const cpSpace*>& spaces = *new std::vector<const cpSpace*>();
bool on = true;
unsigned long long handed = 0;
// Chipmunk's tree's own collision pass, before the tree's class was sent to reindexQuery below.
cpSpatialIndexReindexQueryImpl treeReindexQuery = nullptr;

bool noted(const void* space) { return std::find(spaces.begin(), spaces.end(), space) != spaces.end(); }

// How much of a pair's user data the callbacks read (the layer's pair state).
constexpr std::size_t kUserDataBytes = 192;
// The pairs in the cache from which on the pass reads a found pair's lines ahead.
constexpr unsigned int kReadAheadPairs = 256;

// Asks for the cache lines of the bytes at p.
void askLines(const void* p, std::size_t bytes) {
    const auto first = reinterpret_cast<std::uintptr_t>(p) & ~std::uintptr_t(63);
    const auto end = reinterpret_cast<std::uintptr_t>(p) + bytes;
    for (std::uintptr_t line = first; line < end; line += 64) __builtin_prefetch(reinterpret_cast<const void*>(line));
}

// Whether a joint that keeps them from colliding joins the two (different) bodies: Chipmunk
// walks the first body's joints for one. A joint lies in the lists of both its bodies, so the
// walk of both lists at once may stop at the end of either.
bool joinedApart(const cpBody* a, const cpBody* b) {
    const cpConstraint* ca = a->constraintList;
    if (!ca) return false;
    const cpConstraint* cb = b->constraintList;
    while (ca && cb) {
        if (!ca->collideBodies && ((ca->a == a && ca->b == b) || (ca->a == b && ca->b == a))) return true;
        if (!cb->collideBodies && ((cb->a == a && cb->b == b) || (cb->a == b && cb->b == a))) return true;
        ca = ca->a == a ? ca->next_a : ca->next_b;
        cb = cb->a == b ? cb->next_a : cb->next_b;
    }
    return false;
}

// Chipmunk's making of a new arbiter for the cache (cpSpaceArbiterSetTrans, cpSpaceStep.c):
// from the space's pool, which grows by a buffer of the library's size when it is empty.
void* newArbiter(const void* shapes, void* data) {
    auto* space = static_cast<cpSpace*>(data);
    auto* const* pair = static_cast<cpShape* const*>(shapes);
    if (space->pooledArbiters->num == 0) {
        constexpr int count = CP_BUFFER_BYTES / sizeof(cpArbiter);
        static_assert(count > 0);
        auto* buffer = static_cast<cpArbiter*>(engine_physics_cp_calloc(1, CP_BUFFER_BYTES));
        cpArrayPush(space->allocatedBuffers, buffer);
        for (int i = 0; i < count; ++i) cpArrayPush(space->pooledArbiters, buffer + i);
    }
    return cpArbiterInit(static_cast<cpArbiter*>(cpArrayPop(space->pooledArbiters)), pair[0], pair[1]);
}

// cpSpaceCollideShapes of the linked library, step by step, with the two cheaper searches.
cpCollisionID collideShapes(void* objA, void* objB, cpCollisionID id, void* data) {
    auto* a = static_cast<cpShape*>(objA);
    auto* b = static_cast<cpShape*>(objB);
    auto* space = static_cast<cpSpace*>(data);
    ++handed;
    if (!cpBBIntersects(a->bb, b->bb) || a->body == b->body || cpShapeFilterReject(a->filter, b->filter)) return id;
    // The pair's bin of the cache is read after the narrow phase: ask for it now.
    const auto* set = reinterpret_cast<const HashSet*>(space->cachedArbiters);
    const cpHashValue pairHash = CP_HASH_PAIR(reinterpret_cast<cpHashValue>(a), reinterpret_cast<cpHashValue>(b));
    __builtin_prefetch(&set->table[pairHash % set->size]);
    if (joinedApart(a->body, b->body)) return id;
    // The bin's slot has come meanwhile: its first bin is asked for too.
    if (set->entries >= kReadAheadPairs)
        if (const Bin* first = set->table[pairHash % set->size]) __builtin_prefetch(first);

    cpCollisionInfo info = cpCollide(a, b, id, cpContactBufferGetArray(space));
    if (info.count == 0) return info.id;
    cpSpacePushContacts(space, info.count);

    // The arbiter of the two shapes. The hash of a pair does not depend on the shapes' order
    // and each bin keeps its arbiter's, so a bin of another hash holds another pair.
    const cpShape* shapePair[] = {info.a, info.b};
    const cpHashValue arbHash = CP_HASH_PAIR(reinterpret_cast<cpHashValue>(info.a), reinterpret_cast<cpHashValue>(info.b));
    Bin* bin = set->table[arbHash % set->size];
    while (bin) {
        if (bin->hash == arbHash) {
            const auto* held = static_cast<const cpArbiter*>(bin->elt);
            if ((info.a == held->a && info.b == held->b) || (info.b == held->a && info.a == held->b)) break;
        }
        bin = bin->next;
    }
    auto* arb = static_cast<cpArbiter*>(
        bin ? bin->elt : const_cast<void*>(cpHashSetInsert(space->cachedArbiters, arbHash, shapePair, newArbiter, space)));
    // The update reads the pair's last contacts and writes the rest of the arbiter; the
    // callbacks then read the pair's user data: in a large cache, whose pairs do not stay in
    // the processor's caches from step to step, all of it is asked for at once.
    if (set->entries >= kReadAheadPairs) {
        askLines(arb, sizeof(cpArbiter));
        if (arb->contacts) askLines(arb->contacts, sizeof(cpContact) * static_cast<std::size_t>(arb->count));
        if (arb->data) askLines(arb->data, kUserDataBytes);
    }
    cpArbiterUpdate(arb, &info, space);

    cpCollisionHandler* handler = arb->handler;
    // The begin callback first if it is the pair's first step; a refusal ignores the pair
    // until it separates.
    if (arb->state == CP_ARBITER_STATE_FIRST_COLLISION && !handler->beginFunc(arb, space, handler->userData))
        cpArbiterIgnore(arb);
    if (arb->state != CP_ARBITER_STATE_IGNORE && handler->preSolveFunc(arb, space, handler->userData) &&
        arb->state != CP_ARBITER_STATE_IGNORE && !(a->sensor || b->sensor) &&
        !(a->body->m == INFINITY && b->body->m == INFINITY)) {
        cpArrayPush(space->arbiters, arb);
    } else {
        reinterpret_cast<ContactBufferHeader*>(space->contactBuffersHead)->numContacts -= static_cast<unsigned int>(info.count);
        arb->contacts = nullptr;
        arb->count = 0;
        // Pairs not solved are marked as used here (after solving, by the post-solve's walk).
        if (arb->state != CP_ARBITER_STATE_IGNORE) arb->state = CP_ARBITER_STATE_NORMAL;
    }
    arb->stamp = space->stamp;
    return info.id;
}

void reindexQuery(cpSpatialIndex* index, cpSpatialIndexQueryFunc func, void* data) {
    treeReindexQuery(index, engine::physics::chipmunkcollide::collisionFor(func, data), data);
}

}  // namespace

namespace engine::physics::chipmunkcollide {

void useFor(cpSpace* space) {
    // Every tree of the process shares Chipmunk's class: its collision pass is sent here once.
    auto* klass = const_cast<cpSpatialIndexClass*>(space->dynamicShapes->klass);
    if (klass->reindexQuery != reindexQuery) {
        treeReindexQuery = klass->reindexQuery;
        klass->reindexQuery = reindexQuery;
    }
    if (!noted(space)) spaces.push_back(space);
}

void forget(const cpSpace* space) { spaces.erase(std::remove(spaces.begin(), spaces.end(), space), spaces.end()); }

cpSpatialIndexQueryFunc collisionFor(cpSpatialIndexQueryFunc func, void* space) {
    if (on && func == reinterpret_cast<cpSpatialIndexQueryFunc>(cpSpaceCollideShapes) && noted(space)) return collideShapes;
    return func;
}

void setOn(bool value) { on = value; }

unsigned long long pairs() { return handed; }

void resetStatics() {
    on = true;
    handed = 0;
}

}  // namespace engine::physics::chipmunkcollide
