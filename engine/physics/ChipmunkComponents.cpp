#include "engine/physics/ChipmunkComponents.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/physics/ChipmunkMemory.h"
#include "engine/physics/World.h"

namespace {

bool layersPassOn = true;
unsigned long long layersPassCount = 0;
// The layer's spaces (a world has one; a few live at a time).
std::vector<const cpSpace*>& layersSpaces() {
    static auto* list = new std::vector<const cpSpace*>();
    return *list;
}
bool isLayers(const cpSpace* space) {
    for (const cpSpace* s : layersSpaces())
        if (s == space) return true;
    return false;
}

// How many places ahead a walk asks for the lines of what it will reach.
constexpr int kAhead = 8;

// Asks for the cache lines of bytes [from, to] of a block.
template <std::size_t from, std::size_t to>
inline void readLines(const void* block) {
    const char* p = static_cast<const char*>(block);
    __builtin_prefetch(p + from);
    if constexpr (to / 64 != from / 64) __builtin_prefetch(p + to);
}
constexpr std::size_t kLast = sizeof(cpBody) - 1;

// What the idle times read of a body: mass, moment, velocities and sleeping state.
inline void readBodyForIdle(const void* b) {
    readLines<offsetof(cpBody, m), offsetof(cpBody, i) + sizeof(cpFloat) - 1>(b);
    readLines<offsetof(cpBody, v), offsetof(cpBody, w) + sizeof(cpFloat) - 1>(b);
    readLines<offsetof(cpBody, sleeping), kLast>(b);
}
// What the type tests and the lists read of a body: mass, lists and sleeping state.
inline void readBodyForGraph(const void* b) {
    readLines<offsetof(cpBody, m), offsetof(cpBody, m) + sizeof(cpFloat) - 1>(b);
    readLines<offsetof(cpBody, arbiterList), kLast>(b);
}

// Chipmunk's cpBodyGetType as it tells the types apart: static by an infinite idle time,
// kinematic by an infinite mass.
inline bool isStatic(const cpBody* b) { return b->sleeping.idleTime == INFINITY; }
inline bool isKinematic(const cpBody* b) { return !isStatic(b) && b->m == INFINITY; }
inline bool isDynamic(const cpBody* b) { return !isStatic(b) && b->m != INFINITY; }

inline std::uint64_t bitsOf(cpFloat x) {
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}
inline cpFloat fromBits(std::uint64_t bits) {
    cpFloat x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}
// `first` ? a : b and `keep` ? value : 0.0, to the bit, without a branch.
inline cpFloat choose(bool first, cpFloat a, cpFloat b) {
    const std::uint64_t mask = -std::uint64_t(first);
    return fromBits((bitsOf(a) & mask) | (bitsOf(b) & ~mask));
}
inline cpFloat keptOrZero(bool keep, cpFloat value) { return fromBits(bitsOf(value) & -std::uint64_t(keep)); }

// cpBodyKineticEnergy: the same operations in the same order (a still body gives 0 whatever
// its mass or moment).
inline cpFloat kineticEnergy(const cpBody* b) {
    const cpFloat vsq = b->v.x * b->v.x + b->v.y * b->v.y;
    const cpFloat wsq = b->w * b->w;
    return keptOrZero(wsq != 0.0, wsq * b->i) + keptOrZero(vsq != 0.0, vsq * b->m);
}

// Chipmunk's checks of its contact graph: a failed one ends the process, as in the library.
[[noreturn]] void graphBroken(const char* condition, const char* message, bool hard = false) {
    cpMessage(condition, __FILE__, __LINE__, 1, hard ? 1 : 0, message);
    std::abort();
}
#define CHECK_GRAPH(condition, message) \
    if (!(condition)) graphBroken(#condition, message)

void pushArbiter(cpBody* body, cpArbiter* arb) {
    cpArbiterThread* thread = cpArbiterThreadForBody(arb, body);
    CHECK_GRAPH(thread->next == nullptr, "Internal Error: Dangling contact graph pointers detected. (A)");
    CHECK_GRAPH(thread->prev == nullptr, "Internal Error: Dangling contact graph pointers detected. (B)");
    cpArbiter* next = body->arbiterList;
    CHECK_GRAPH(next == nullptr || cpArbiterThreadForBody(next, body)->prev == nullptr,
                "Internal Error: Dangling contact graph pointers detected. (C)");
    thread->next = next;
    if (next) cpArbiterThreadForBody(next, body)->prev = arb;
    body->arbiterList = arb;
}

void activate(cpBody* body) {
    if (body && isDynamic(body)) cpBodyActivate(body);
}

void componentAdd(cpBody* root, cpBody* body) {
    body->sleeping.root = root;
    if (body != root) {
        body->sleeping.next = root->sleeping.next;
        root->sleeping.next = body;
    }
}

// Chipmunk's flood of an island, depth first through the pairs and then the joints.
void floodFill(cpBody* root, cpBody* body) {
    if (!isDynamic(body)) return;
    cpBody* otherRoot = body->sleeping.root;
    if (otherRoot != nullptr) {
        CHECK_GRAPH(otherRoot == root, "Internal Error: Inconsistency dectected in the contact graph.");
        return;
    }
    componentAdd(root, body);
    CP_BODY_FOREACH_ARBITER(body, arb) floodFill(root, body == arb->body_a ? arb->body_b : arb->body_a);
    CP_BODY_FOREACH_CONSTRAINT(body, c) floodFill(root, body == c->a ? c->b : c->a);
}

bool componentActive(cpBody* root, cpFloat threshold) {
    CP_BODY_FOREACH_COMPONENT(root, body) if (body->sleeping.idleTime < threshold) return true;
    return false;
}

// cpArrayDeleteObj: the entry that is `obj` gives its place to the last one. Four entries are
// looked at a time (the lists of a large level's awake bodies, pairs and joints are long, and
// a sleeping island takes a few dozen of them out).
void deleteFrom(cpArray* list, const void* obj) {
    void** items = list->arr;
    const int n = list->num;
    int i = 0;
    while (i + 4 <= n && !((items[i] == obj) | (items[i + 1] == obj) | (items[i + 2] == obj) | (items[i + 3] == obj))) i += 4;
    while (i < n && items[i] != obj) ++i;
    if (i == n) return;
    list->num = n - 1;
    items[i] = items[n - 1];
    items[n - 1] = nullptr;
}

// Chipmunk's deactivation of a body of an island falling asleep: out of the awake bodies,
// its shapes into the static index, its pairs out of the cache with their contacts copied
// (this step's contact buffers are reused later), its joints out of the space's list.
void deactivateBody(cpSpace* space, cpBody* body) {
    if (!isDynamic(body))
        graphBroken("cpBodyGetType(body) == CP_BODY_TYPE_DYNAMIC", "Internal error: Attempting to deactivate a non-dynamic body.",
                    true);
    deleteFrom(space->dynamicBodies, body);
    CP_BODY_FOREACH_SHAPE(body, shape) {
        cpSpatialIndexRemove(space->dynamicShapes, shape, shape->hashid);
        cpSpatialIndexInsert(space->staticShapes, shape, shape->hashid);
    }
    CP_BODY_FOREACH_ARBITER(body, arb) {
        cpBody* bodyA = arb->body_a;
        if (body == bodyA || isStatic(bodyA)) {
            // cpSpaceUncacheArbiter
            const cpShape* pair[] = {arb->a, arb->b};
            cpHashSetRemove(space->cachedArbiters, CP_HASH_PAIR((cpHashValue)arb->a, (cpHashValue)arb->b), pair);
            deleteFrom(space->arbiters, arb);
            const std::size_t bytes = std::size_t(arb->count) * sizeof(cpContact);
            auto* contacts = static_cast<cpContact*>(engine_physics_cp_calloc(1, bytes));
            std::memcpy(contacts, arb->contacts, bytes);
            arb->contacts = contacts;
        }
    }
    CP_BODY_FOREACH_CONSTRAINT(body, constraint) {
        cpBody* bodyA = constraint->a;
        if (body == bodyA || isStatic(bodyA)) deleteFrom(space->constraints, constraint);
    }
}

// The bodies of awake islands flooded in this step, whose links are undone at its end.
std::vector<cpBody*>& floodedAwake() {
    static auto* list = new std::vector<cpBody*>();
    return *list;
}

void processComponents(cpSpace* space, cpFloat dt) {
    const bool sleep = space->sleepTimeThreshold != INFINITY;
    const bool ahead = space->dynamicBodies->num >= engine::physics::World::kReadAheadFrom;
    cpArray* bodies = space->dynamicBodies;

    // Idle times: a dynamic body faster than the threshold restarts its time, the others add
    // this step's.
    cpFloat dvsq = 0.0;
    if (sleep) {
        const cpFloat dv = space->idleSpeedThreshold;
        dvsq = dv ? dv * dv : cpvlengthsq(space->gravity) * dt * dt;
    }
    for (int i = 0; i < bodies->num; ++i) {
        auto* body = static_cast<cpBody*>(bodies->arr[i]);
        if (ahead && i + kAhead < bodies->num) readBodyForIdle(bodies->arr[i + kAhead]);
        CHECK_GRAPH(body->sleeping.next == nullptr, "Internal Error: Dangling next pointer detected in contact graph.");
        CHECK_GRAPH(body->sleeping.root == nullptr, "Internal Error: Dangling root pointer detected in contact graph.");
        if (!sleep) continue;
        const cpFloat keThreshold = keptOrZero(dvsq != 0.0, body->m * dvsq);
        const cpFloat idle = body->sleeping.idleTime;
        const cpFloat next = keptOrZero(!(kineticEnergy(body) > keThreshold), idle + dt);
        body->sleeping.idleTime = choose(isDynamic(body), next, idle);
    }

    // Every pair joins its bodies' lists; a pair with a kinematic or sleeping body wakes the other.
    cpArray* arbiters = space->arbiters;
    for (int i = 0, count = arbiters->num; i < count; ++i) {
        auto* arb = static_cast<cpArbiter*>(arbiters->arr[i]);
        if (ahead && i + kAhead < count)
            readLines<offsetof(cpArbiter, body_a), offsetof(cpArbiter, thread_b) + sizeof(cpArbiterThread) - 1>(
                arbiters->arr[i + kAhead]);
        if (ahead && i + kAhead / 2 < count) {
            const auto* later = static_cast<const cpArbiter*>(arbiters->arr[i + kAhead / 2]);
            readBodyForGraph(later->body_a);
            readBodyForGraph(later->body_b);
        }
        cpBody* a = arb->body_a;
        cpBody* b = arb->body_b;
        if (sleep) {
            if (isKinematic(b) || cpBodyIsSleeping(a)) activate(a);
            if (isKinematic(a) || cpBodyIsSleeping(b)) activate(b);
        }
        pushArbiter(a, arb);
        pushArbiter(b, arb);
    }
    if (!sleep) return;

    // Bodies joined to a kinematic body stay awake.
    cpArray* constraints = space->constraints;
    for (int i = 0; i < constraints->num; ++i) {
        auto* constraint = static_cast<cpConstraint*>(constraints->arr[i]);
        if (ahead && i + kAhead < constraints->num)
            readLines<offsetof(cpConstraint, a), offsetof(cpConstraint, next_b) + sizeof(cpConstraint*) - 1>(
                constraints->arr[i + kAhead]);
        if (ahead && i + kAhead / 2 < constraints->num) {
            const auto* later = static_cast<const cpConstraint*>(constraints->arr[i + kAhead / 2]);
            readBodyForGraph(later->a);
            readBodyForGraph(later->b);
        }
        cpBody* a = constraint->a;
        cpBody* b = constraint->b;
        if (isKinematic(b)) activate(a);
        if (isKinematic(a)) activate(b);
    }

    // The islands, flooded only from bodies that have idled long enough (see the header); an
    // island whose bodies have all idled falls asleep.
    const cpFloat threshold = space->sleepTimeThreshold;
    std::vector<cpBody*>& flooded = floodedAwake();
    flooded.clear();
    for (int i = 0; i < bodies->num;) {
        auto* body = static_cast<cpBody*>(bodies->arr[i]);
        if (ahead && i + kAhead < bodies->num) readLines<offsetof(cpBody, sleeping), kLast>(bodies->arr[i + kAhead]);
        if (body->sleeping.root == nullptr && !(body->sleeping.idleTime < threshold)) {
            floodFill(body, body);
            if (!componentActive(body, threshold)) {
                cpArrayPush(space->sleepingComponents, body);
                CP_BODY_FOREACH_COMPONENT(body, other) deactivateBody(space, other);
                // The body has left the list: its place holds the next one.
                continue;
            }
            CP_BODY_FOREACH_COMPONENT(body, other) flooded.push_back(other);
        }
        ++i;
        // Only sleeping bodies keep their island links.
        body->sleeping.root = nullptr;
        body->sleeping.next = nullptr;
    }
    for (cpBody* body : flooded) {
        body->sleeping.root = nullptr;
        body->sleeping.next = nullptr;
    }
}

}  // namespace

namespace engine::physics::chipmunkcomponents {
void useFor(const cpSpace* space) {
    if (!isLayers(space)) layersSpaces().push_back(space);
}
void forget(const cpSpace* space) { std::erase(layersSpaces(), space); }
void setLayersPass(bool on) { layersPassOn = on; }
unsigned long long layersPasses() { return layersPassCount; }
void resetStatics() {
    layersPassOn = true;
    layersPassCount = 0;
}
}  // namespace engine::physics::chipmunkcomponents

// The linker sends Chipmunk's call here (--wrap) and Chipmunk's own pass to __real_.
extern "C" void __real_cpSpaceProcessComponents(cpSpace* space, cpFloat dt);
extern "C" void __wrap_cpSpaceProcessComponents(cpSpace* space, cpFloat dt) {
    if (!layersPassOn || !isLayers(space)) {
        __real_cpSpaceProcessComponents(space, dt);
        return;
    }
    ++layersPassCount;
    processComponents(space, dt);
}
