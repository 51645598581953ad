#include "engine/physics/World.h"

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <exception>
#include <limits>
#include <numbers>
#include <random>
#include <span>
#include <string>
#include <unordered_map>

#include "engine/physics/Body.h"
#include "engine/physics/ChipmunkMemory.h"
#include "engine/physics/ChipmunkInc.h"
#include "engine/physics/ChipmunkCollide.h"
#include "engine/physics/ChipmunkComponents.h"
#include "engine/physics/ChipmunkPairs.h"
#include "engine/physics/Compound.h"
#include "engine/physics/Fluid.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Shape.h"
#include "engine/physics/StaticHash.h"
#include "engine/physics/StaticIndexRoom.h"
#include "engine/runtime/Log.h"

namespace engine::physics {

// A listener as a world's table holds it.
template <class L>
struct ListenerEntry {
    std::shared_ptr<L> listener;
    std::uint64_t order = 0;
    bool removed = false;
    // Every list it is in: its bucket and its key there (a type pair, or its owner when owned).
    struct Filed {
        int bucket;
        std::uint64_t key;
        Owner owner;
    };
    std::vector<Filed> filed;
};

// The listeners that can hear one event of a pair, kept with the pair while nothing they
// were gathered from changes: the listeners of that event and kind (one added or removed),
// the callback types of the two shapes and their bodies (by their sets' stamps), the bodies
// themselves, the owners of the shapes and bodies and the kind of interaction.
//
// What a listener's match depends on besides the listener: the stamps of the callback-type
// sets of the two shapes and their bodies, the bodies and the owners of all four.
struct PairSides {
    std::uint64_t stamps[4] = {0, 0, 0, 0};
    const Body* bodies[2] = {nullptr, nullptr};
    Owner owners[4] = {nullptr, nullptr, nullptr, nullptr};

    static PairSides of(const Shape& a, const Shape& b) {
        PairSides s;
        const Body* ba = a.body();
        const Body* bb = b.body();
        s.stamps[0] = a.cbTypes().stamp();
        s.stamps[1] = ba ? ba->cbTypes().stamp() : 0;
        s.stamps[2] = b.cbTypes().stamp();
        s.stamps[3] = bb ? bb->cbTypes().stamp() : 0;
        s.bodies[0] = ba;
        s.bodies[1] = bb;
        s.owners[0] = a.owner();
        s.owners[1] = ba ? ba->owner() : nullptr;
        s.owners[2] = b.owner();
        s.owners[3] = bb ? bb->owner() : nullptr;
        return s;
    }
    bool operator==(const PairSides& o) const {
        return std::equal(stamps, stamps + 4, o.stamps) && bodies[0] == o.bodies[0] && bodies[1] == o.bodies[1] &&
               std::equal(owners, owners + 4, o.owners);
    }
};

template <class L>
struct PairListeners {
    std::uint64_t version = 0;  // one more than the bucket's version when gathered; 0: nothing kept
    InteractionType kind = InteractionType::Collision;
    PairSides sides;
    std::vector<ListenerEntry<L>*> entries;
    // How each entry matched the pair when gathered (matchCode), so that the pair's events
    // need not match them again while its sides stay as they were.
    std::vector<std::uint8_t> codes;

    void forget() {
        version = 0;
        entries.clear();
        codes.clear();
    }
};

struct PairState {
    Shape* a = nullptr;
    Shape* b = nullptr;
    // The filters of a and b as of ruleStamp (replacing a shape's filter renews its
    // Shape::changedAt), so that a pair interacting since the last step tests them without
    // reading them from its shapes.
    const InteractionFilter* filterA = nullptr;
    const InteractionFilter* filterB = nullptr;
    // The bodies of a and b as of ruleStamp (a shape given another body renews its
    // Shape::changedAt), so that their stamps are read without waiting on the shapes.
    const Body* bodyA = nullptr;
    const Body* bodyB = nullptr;
    InteractionType kind = InteractionType::Collision;
    bool interacting = false;
    // The Shape::stateStamp at which the kind and the bodies' part of the decision to
    // interact were last worked out (0: never); they hold while neither shape nor body has
    // changed since (decisionHolds).
    std::uint64_t ruleStamp = 0;
    std::optional<PreFlag> lasting;
    bool accepted = false;       // collision response given this step
    double rollAcc[2] = {0, 0};  // rolling-resistance impulse of the circles a and b, kept for warm starting
    // Rolling friction x radius of the circles a and b that roll on this pair (0: none); the
    // bodies of a and b, found with the decision to interact (at ruleStamp: Chipmunk may give
    // the arbiter its shapes the other way round from step to step); rollStep, the step that
    // last accepted the pair.
    double rollMuRadius[2] = {0, 0};
    cpBody* rollBody[2] = {nullptr, nullptr};
    std::uint64_t rollStep = ~std::uint64_t(0);
    // The two materials combined (elasticity, static and dynamic friction, rolling friction
    // x radius as above), kept while no material changes (Material::stamp) and neither
    // shape changes (Shape::changedAt).
    std::uint64_t materialStamp = 0, shapeStamp = 0;
    double elasticity = 0, staticFriction = 0, dynamicFriction = 0;
    // What can hear the pair's ongoing events and answer its pre-contact questions while it
    // interacts; begin and end are gathered when they happen (once each per interaction).
    PairListeners<InteractionListener> ongoing;
    PairListeners<PreListener> pre;

    // Room for the listeners a pair usually hears (those of the owners of both sides and a
    // few shared ones) from the start, so that a pooled pair taking over an arbiter that has
    // more listeners than its last one seldom grows its lists in a step.
    static constexpr std::size_t kKeptListeners = 8;
    PairState() {
        ongoing.entries.reserve(kKeptListeners);
        ongoing.codes.reserve(kKeptListeners);
        pre.entries.reserve(kKeptListeners);
        pre.codes.reserve(kKeptListeners);
    }

    // A fresh pair; the kept lists keep their room, so a pooled pair allocates nothing.
    void reset(Shape* first, Shape* second) {
        a = first;
        b = second;
        filterA = filterB = nullptr;
        bodyA = bodyB = nullptr;
        kind = InteractionType::Collision;
        interacting = false;
        ruleStamp = 0;
        lasting.reset();
        accepted = false;
        rollAcc[0] = rollAcc[1] = 0.0;
        rollMuRadius[0] = rollMuRadius[1] = 0.0;
        rollStep = ~std::uint64_t(0);
        materialStamp = shapeStamp = 0;
        ongoing.forget();
        pre.forget();
    }
};

namespace {
// Whether the materials a pair combined still hold (World::combineMaterials).
// Every change of a shape or body renews Shape::stateStamp too: while it stays, nothing has
// changed anywhere, which is told without reading the pair's shapes and bodies.
bool materialsKept(const PairState& pair) {
    return pair.materialStamp == Material::stamp() &&
           (pair.shapeStamp == Shape::stateStamp() ||
            (pair.a->changedAt() <= pair.shapeStamp && pair.b->changedAt() <= pair.shapeStamp));
}
// Whether the kind and the bodies' part of an interacting pair's decision still hold: what
// they were worked out from belongs to the two shapes and their bodies, so a change
// elsewhere in the world leaves them as they are.
bool decisionHolds(const PairState& pair) {
    const std::uint64_t at = pair.ruleStamp;
    if (at == Shape::stateStamp()) return true;
    if (pair.a->changedAt() > at || pair.b->changedAt() > at) return false;
    // Unchanged since, the shapes are still on these bodies.
    const Body* ba = pair.bodyA;
    const Body* bb = pair.bodyB;
    return ba && bb && ba->changedAt() <= at && bb->changedAt() <= at;
}
}  // namespace

// One constraint of our own on two private static bodies: Chipmunk calls it after every
// contact's pre-step and after the contacts in each solver iteration, so the world can add
// impulses that Chipmunk's contacts do not have (rolling resistance).
struct SolverHook {
    cpConstraint base;
    World* world;
};

namespace {
void hookPreStep(cpConstraint* c, cpFloat dt) { reinterpret_cast<SolverHook*>(c)->world->solverPreStep(dt); }
void hookWarmStart(cpConstraint* c, cpFloat coef) { reinterpret_cast<SolverHook*>(c)->world->solverWarmStart(coef); }
void hookSolve(cpConstraint* c, cpFloat) { reinterpret_cast<SolverHook*>(c)->world->solverIterate(); }
void hookPostSolve(cpConstraint* c, cpSpace*) { reinterpret_cast<SolverHook*>(c)->world->solverDone(); }
cpFloat hookImpulse(cpConstraint*) { return 0.0; }
const cpConstraintClass kHookClass = {hookPreStep, hookWarmStart, hookSolve, hookImpulse};
}  // namespace

namespace {
constexpr double kStaticFrictionSpeed = 2.0;
constexpr double kSleepTime = 0.5;
constexpr std::size_t kSleepCopies = 128;
// A collision pair whose first contact is deeper than this share of its smaller shape's
// size (circle radius, polygon inradius) is ignored until the shapes separate.
constexpr double kDeepShare = 0.5;
// Continuous collision: the core of a shape is this share of its size, and a swept body is
// put back to where its core is this share of the core inside the surface it hit.
constexpr double kCoreShare = World::kSweepCoreShare;
constexpr double kTouchShare = 0.2;
// The static index: Chipmunk's own tree while the static shapes are few (its collision pass
// walks the static tree together with the moving one, which a hash cannot join), a spatial
// hash once more than kTreeStaticShapes have arrived (an insertion into the tree costs more
// the more shapes it holds, one into the hash the same; and with hundreds of sensor tiles
// under resting bodies, the listeners' work on their pairs measured less with the hash). The hash is resized whenever the
// count of static shapes has doubled to the shapes' mean extent, at most kMaxCell, and to
// several buckets per cell the shapes cover. The cap keeps cells about the size of what
// moves: sleeping bodies' shapes go into the hash too, and a cell as large as a whole floor
// would list them all to every shape that looks there.
constexpr std::size_t kTreeStaticShapes = 256;
constexpr double kMaxCell = 128.0;
constexpr std::size_t kCellsPerShape = 4;
constexpr std::size_t kCellSample = 256;
// Up to this many solid kinematic shapes, the swept test looks at each of them itself; with
// more than kKinematicSorted, at those its list sorted by left edge puts within reach.
constexpr std::size_t kKinematicScan = 64;
constexpr std::size_t kKinematicSorted = 16;

void setStaticBounds(double (&out)[4], cpBB bb) {
    out[0] = bb.l;
    out[1] = bb.b;
    out[2] = bb.r;
    out[3] = bb.t;
}

// The part [t0, t1] of the segment a-b inside the box (grown by a unit), if any.
bool clipSegment(cpBB box, cpVect a, cpVect b, double& t0, double& t1) {
    const double lo[2] = {box.l - 1.0, box.b - 1.0}, hi[2] = {box.r + 1.0, box.t + 1.0};
    const double p[2] = {a.x, a.y}, d[2] = {b.x - a.x, b.y - a.y};
    for (int k = 0; k < 2; ++k) {
        if (d[k] == 0.0) {
            if (p[k] < lo[k] || p[k] > hi[k]) return false;
            continue;
        }
        double u = (lo[k] - p[k]) / d[k], v = (hi[k] - p[k]) / d[k];
        if (u > v) std::swap(u, v);
        t0 = std::max(t0, u);
        t1 = std::min(t1, v);
    }
    return t0 <= t1;
}

cpVect cv(Vec2 v) { return cpv(v.x, v.y); }
Vec2 vv(cpVect v) { return {v.x, v.y}; }

void logException(const char* where, const std::exception* e) {
    engine::logLine(std::string("physics: a handler threw in ") + where + (e ? std::string(": ") + e->what() : ""));
}

template <typename F, typename R>
R guarded(const char* where, R fallback, F&& f) {
    try {
        return f();
    } catch (const std::exception& e) {
        logException(where, &e);
    } catch (...) {
        logException(where, nullptr);
    }
    return fallback;
}

cpBool beginCb(cpArbiter* arb, cpSpace*, cpDataPointer data) {
    chipmunkpairs::noteBegin(arb);  // every pair, before anything can refuse it
    return guarded("begin", cpTrue, [&] { return static_cast<World*>(data)->onBegin(arb) ? cpTrue : cpFalse; });
}
cpBool preSolveCb(cpArbiter* arb, cpSpace*, cpDataPointer data) {
    return guarded("pre-solve", cpFalse, [&] { return static_cast<World*>(data)->onPreSolve(arb) ? cpTrue : cpFalse; });
}
void postSolveCb(cpArbiter*, cpSpace*, cpDataPointer) {}
void separateCb(cpArbiter* arb, cpSpace*, cpDataPointer data) {
    guarded("separate", 0, [&] {
        static_cast<World*>(data)->onSeparate(arb);
        return 0;
    });
}

InteractionType kindOf(const Shape& a, const Shape& b) {
    if (a.sensorEnabled() || b.sensorEnabled()) return InteractionType::Sensor;
    if (a.fluidEnabled() || b.fluidEnabled()) return InteractionType::Fluid;
    return InteractionType::Collision;
}

[[gnu::always_inline]] inline bool filtersPass(const InteractionFilter& f, const InteractionFilter& g, InteractionType kind) {
    switch (kind) {
        case InteractionType::Sensor: return f.shouldSense(g);
        case InteractionType::Fluid: return f.shouldFlow(g);
        default: return f.shouldCollide(g);
    }
}

// An owned side hears only the shapes of its owner: those that carry it, or whose body does.
bool ownedBy(Owner owner, const Shape& shape) {
    return !owner || shape.owner() == owner || (shape.body() && shape.body()->owner() == owner);
}

std::optional<Interactor> matchSide(const OptionType& option, Shape& shape) {
    if (option.has(CbType::ANY_SHAPE) || option.intersects(shape.cbTypes())) return Interactor{&shape, shape.body()};
    Body* body = shape.body();
    if (body && (option.has(CbType::ANY_BODY) || option.intersects(body->cbTypes()))) return Interactor{nullptr, body};
    return std::nullopt;
}

// A listener hears a pair when one shape matches its first option set (and owner, when it names
// one) and the other its second; the shapes come back in the listener's order.
struct ListenerMatch {
    Shape* shape1;
    Shape* shape2;
    Interactor int1;
    Interactor int2;
};

template <class L>
std::optional<ListenerMatch> matchListener(const L& l, Shape& a, Shape& b) {
    for (auto [s1, s2] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
        if (!ownedBy(l.owner1, *s1) || !ownedBy(l.owner2, *s2)) continue;
        auto i1 = matchSide(l.options1, *s1);
        if (!i1) continue;
        if (auto i2 = matchSide(l.options2, *s2)) return ListenerMatch{s1, s2, *i1, *i2};
    }
    return std::nullopt;
}

// A match told by the order of the shapes and whether each side matched as its shape or as
// its body; 0: no match.
constexpr std::uint8_t kMatched = 1, kSwapped = 2, kFirstAsShape = 4, kSecondAsShape = 8;

std::uint8_t matchCode(const std::optional<ListenerMatch>& m, const Shape& a) {
    if (!m) return 0;
    return static_cast<std::uint8_t>(kMatched | (m->shape1 == &a ? 0 : kSwapped) | (m->int1.isShape() ? kFirstAsShape : 0) |
                                     (m->int2.isShape() ? kSecondAsShape : 0));
}

std::optional<ListenerMatch> fromCode(std::uint8_t code, Shape& a, Shape& b) {
    if (!(code & kMatched)) return std::nullopt;
    Shape* s1 = (code & kSwapped) ? &b : &a;
    Shape* s2 = (code & kSwapped) ? &a : &b;
    auto side = [](Shape* s, bool asShape) { return asShape ? Interactor{s, s->body()} : Interactor{nullptr, s->body()}; };
    return ListenerMatch{s1, s2, side(s1, code & kFirstAsShape), side(s2, code & kSecondAsShape)};
}

Vec2 normalFor(cpArbiter* arb, const Shape* first) {
    if (!arb || arb->count == 0) return {};
    Vec2 n = vv(arb->n);
    return (arb->a == first->cp()) ? n : -n;
}
}  // namespace

std::shared_ptr<InteractionListener> InteractionListener::make(CbEvent event, InteractionType type, OptionType first,
                                                               OptionType second, Handler handler) {
    return std::make_shared<InteractionListener>(event, type, std::move(first), std::move(second), std::move(handler));
}

std::shared_ptr<InteractionListener> InteractionListener::make(CbEvent event, InteractionType type, OptionType first,
                                                               OptionType second, Owners owners, Handler handler) {
    return std::make_shared<InteractionListener>(event, type, std::move(first), std::move(second), std::move(handler), owners);
}

std::shared_ptr<PreListener> PreListener::make(InteractionType type, OptionType first, OptionType second, Handler handler) {
    return std::make_shared<PreListener>(type, std::move(first), std::move(second), std::move(handler));
}

std::shared_ptr<PreListener> PreListener::make(InteractionType type, OptionType first, OptionType second, Owners owners,
                                               Handler handler) {
    return std::make_shared<PreListener>(type, std::move(first), std::move(second), std::move(handler), owners);
}

// Listener tables -----------------------------------------------------------------
//
// A table files each listener under the buckets it can hear (event and kind of interaction)
// and, inside a bucket, under every pair (t1, t2) of a type t1 of its first option set and a
// type t2 of its second; a set holding ANY_SHAPE or ANY_BODY matches every side and files as
// the type 0. An event of a pair looks up the pairs of the types its two shapes and bodies
// carry (both ways round, and with 0 on either side), so it finds the listeners that match
// it and no others, however many listeners share those types, and tests only those; they
// are heard in the order they were added. A listener that names an owner is filed under that
// owner instead (its first side's when both name one): an event looks up the owners of its
// two shapes and their bodies, so the listeners of one object's instances, which share their
// types, cost an event only when that instance takes part in it. Removal takes an entry out of its lists at once
// (in place, so a steady frame that adds and removes listeners allocates nothing there) and
// marks it; marked entries are freed when no dispatch runs, at the end of a step or once
// half of the table is marked. Every addition and removal renews the versions of the buckets
// it touches, which tell a pair whether the listeners it keeps still hold: listeners that come
// and go for begin events (a falling drop's) leave what pairs keep for ongoing ones alone.
template <class L>
struct World::ListenerTable {
    static constexpr int kBuckets = 9;  // event x kind of interaction
    using Entry = ListenerEntry<L>;
    std::vector<std::unique_ptr<Entry>> all;  // in the order they were added
    std::unordered_map<const L*, Entry*> live;
    std::unordered_map<std::uint64_t, std::vector<Entry*>> index[kBuckets];  // by key(t1, t2)
    using OwnedMap = std::unordered_map<Owner, std::vector<Entry*>>;
    OwnedMap owned[kBuckets];                         // by owner
    std::vector<typename OwnedMap::node_type> spare;  // owners' lists left, kept with their room
    std::size_t filedIn[kBuckets] = {};               // live entries per bucket
    std::size_t ownedIn[kBuckets] = {};               // of which filed by owner
    std::size_t removed = 0;
    std::uint64_t next = 0;
    std::uint64_t version[kBuckets] = {};
    std::uint64_t clock = 0;  // versions are drawn from one count, so no two are ever equal
    // One gathering list and its match codes per dispatch depth (each in a place of its own,
    // so a deeper dispatch that adds one leaves the shallower ones where they are).
    std::vector<std::unique_ptr<std::vector<Entry*>>> scratch;
    std::vector<std::unique_ptr<std::vector<std::uint8_t>>> codeScratch;
    std::vector<std::uint32_t> sideA, sideB;  // the types of the two sides of the pair gathered for

    static std::uint64_t key(std::uint32_t first, std::uint32_t second) { return (std::uint64_t(first) << 32) | second; }
    static int kindIndex(InteractionType t) { return t == InteractionType::Collision ? 0 : t == InteractionType::Sensor ? 1 : 2; }
    static int eventIndex(const InteractionListener& l) { return static_cast<int>(l.event); }
    static int eventIndex(const PreListener&) { return 0; }
    static int bucket(int event, InteractionType kind) { return event * 3 + kindIndex(kind); }

    static bool wildcard(const OptionType& o) { return o.has(CbType::ANY_SHAPE) || o.has(CbType::ANY_BODY); }
    // The types a side of a listener is filed by: 0 for a wildcard set.
    static std::vector<std::uint32_t> fileTypes(const OptionType& o) {
        std::vector<std::uint32_t> ids;
        if (wildcard(o)) ids.push_back(0);
        else
            for (CbType t : o.types()) ids.push_back(t.id());
        return ids;
    }

    void file(Entry* e) {
        const L& l = *e->listener;
        if (l.options1.empty() || l.options2.empty()) return;  // hears nothing
        const Owner owner = l.owner1 ? l.owner1 : l.owner2;
        const auto first = fileTypes(l.options1), second = fileTypes(l.options2);
        const int ev = eventIndex(l);
        for (InteractionType kind : {InteractionType::Collision, InteractionType::Sensor, InteractionType::Fluid}) {
            if (l.type != InteractionType::Any && l.type != kind) continue;
            const int b = bucket(ev, kind);
            if (owner) {
                ownedList(b, owner).push_back(e);
                e->filed.push_back({b, 0, owner});
                ++ownedIn[b];
            } else {
                for (std::uint32_t t1 : first)
                    for (std::uint32_t t2 : second) {
                        index[b][key(t1, t2)].push_back(e);
                        e->filed.push_back({b, key(t1, t2), nullptr});
                    }
            }
            ++filedIn[b];
            version[b] = ++clock;
        }
    }

    std::vector<Entry*>& ownedList(int b, Owner owner) {
        auto it = owned[b].find(owner);
        if (it != owned[b].end()) return it->second;
        if (spare.empty()) return owned[b][owner];
        auto node = std::move(spare.back());
        spare.pop_back();
        node.key() = owner;
        return owned[b].insert(std::move(node)).position->second;
    }

    void unfile(Entry* e) {
        int last = -1;
        for (const auto& f : e->filed) {
            const int b = f.bucket;
            if (f.owner) {
                auto it = owned[b].find(f.owner);
                if (it != owned[b].end()) {
                    std::erase(it->second, e);  // keeps the others' order
                    // Owners come and go with their objects: an empty list is kept for the next.
                    if (it->second.empty()) spare.push_back(owned[b].extract(it));
                }
                --ownedIn[b];
            } else {
                auto it = index[b].find(f.key);
                if (it != index[b].end()) std::erase(it->second, e);
            }
            if (b != last) {
                --filedIn[b];
                version[b] = ++clock;
            }
            last = b;
        }
        e->filed.clear();
    }

    void add(std::shared_ptr<L> listener) {
        auto e = std::make_unique<Entry>();
        e->listener = std::move(listener);
        e->order = next++;
        live[e->listener.get()] = e.get();
        file(e.get());
        all.push_back(std::move(e));
    }

    bool remove(L& listener) {
        auto it = live.find(&listener);
        if (it == live.end()) return false;
        Entry* e = it->second;
        e->removed = true;
        unfile(e);
        live.erase(it);
        ++removed;
        return true;
    }

    void removeAll() {
        for (auto& e : all)
            if (!e->removed) {
                e->removed = true;
                e->filed.clear();
                e->listener->world_ = nullptr;
                ++removed;
            }
        live.clear();
        for (auto& m : index) m.clear();
        for (auto& m : owned) m.clear();
        for (auto& n : filedIn) n = 0;
        for (auto& n : ownedIn) n = 0;
        for (auto& v : version) v = ++clock;
    }

    // Frees the marked entries; nothing refers to them any more (no list holds them and the
    // pairs that kept them were told by the version).
    void compact() {
        if (removed == 0) return;
        std::erase_if(all, [](const auto& e) { return e->removed; });
        removed = 0;
    }

    std::size_t count() const { return all.size() - removed; }

    // A depth's lists start with room for more listeners than a pair hears: the codes
    // are assigned (grown to the exact count), so without it each new largest count would
    // allocate in a step.
    static constexpr std::size_t kScratchRoom = 256;
    template <class T>
    static std::vector<T>& at(std::vector<std::unique_ptr<std::vector<T>>>& lists, int depth) {
        const auto d = static_cast<std::size_t>(depth);
        while (lists.size() <= d) {
            lists.push_back(std::make_unique<std::vector<T>>());
            lists.back()->reserve(kScratchRoom);
        }
        return *lists[d];
    }
    std::vector<Entry*>& scratchAt(int depth) { return at(scratch, depth); }
    std::vector<std::uint8_t>& codesAt(int depth) { return at(codeScratch, depth); }

    // Into `entries` and `codes`: the listeners kept with a pair for an event and how they match it.
    void takeKept(PairListeners<L>& k, int event, InteractionType kind, Shape& a, Shape& b, std::vector<Entry*>& entries,
                  std::vector<std::uint8_t>& codes, PairSides& sides) {
        const auto& held = kept(k, event, kind, a, b);
        entries.assign(held.entries.begin(), held.entries.end());
        codes.assign(held.codes.begin(), held.codes.end());
        sides = held.sides;
    }

    static void typesOf(const Shape& s, std::vector<std::uint32_t>& out) {
        out.clear();
        for (CbType t : s.cbTypes().types()) out.push_back(t.id());
        if (const Body* body = s.body())
            for (CbType t : body->cbTypes().types()) out.push_back(t.id());
    }

    static void ownersOf(const Shape& a, const Shape& b, Owner (&out)[4]) {
        out[0] = a.owner();
        out[1] = a.body() ? a.body()->owner() : nullptr;
        out[2] = b.owner();
        out[3] = b.body() ? b.body()->owner() : nullptr;
    }

    // Into `out`: the listeners that may hear this event of the pair, in the order they were added.
    void gather(int event, InteractionType kind, const Shape& a, const Shape& b, std::vector<Entry*>& out) {
        out.clear();
        const int bk = bucket(event, kind);
        if (filedIn[bk] == 0) return;
        if (ownedIn[bk] != 0) {
            Owner owners[4];
            ownersOf(a, b, owners);
            for (int i = 0; i < 4; ++i) {
                if (!owners[i] || std::find(owners, owners + i, owners[i]) != owners + i) continue;
                auto it = owned[bk].find(owners[i]);
                if (it != owned[bk].end()) out.insert(out.end(), it->second.begin(), it->second.end());
            }
        }
        if (filedIn[bk] != ownedIn[bk]) {
            const auto& map = index[bk];
            auto look = [&](std::uint32_t t1, std::uint32_t t2) {
                auto it = map.find(key(t1, t2));
                if (it != map.end()) out.insert(out.end(), it->second.begin(), it->second.end());
            };
            typesOf(a, sideA);
            typesOf(b, sideB);
            look(0, 0);
            for (const auto* side : {&sideA, &sideB})
                for (std::uint32_t t : *side) {
                    look(t, 0);
                    look(0, t);
                }
            for (std::uint32_t x : sideA)
                for (std::uint32_t y : sideB) {
                    look(x, y);
                    look(y, x);
                }
        }
        if (out.size() > 1) {
            std::sort(out.begin(), out.end(), [](const Entry* x, const Entry* y) { return x->order < y->order; });
            out.erase(std::unique(out.begin(), out.end()), out.end());
        }
    }

    // The listeners kept with a pair for an event, gathered again when what they were gathered
    // from has changed.
    const PairListeners<L>& kept(PairListeners<L>& k, int event, InteractionType kind, Shape& a, Shape& b) {
        const std::uint64_t now = version[bucket(event, kind)] + 1;  // kept lists hold 0 when empty
        const PairSides sides = PairSides::of(a, b);
        if (k.version == now && k.kind == kind && k.sides == sides) return k;
        gather(event, kind, a, b, k.entries);
        k.codes.clear();
        // The codes get the entries' room at once (a pair without listeners needs none).
        if (k.codes.capacity() < k.entries.size()) k.codes.reserve(k.entries.capacity());
        for (const Entry* e : k.entries) k.codes.push_back(matchCode(matchListener(*e->listener, a, b), a));
        k.version = now;
        k.kind = kind;
        k.sides = sides;
        return k;
    }
};

World::World(Vec2 gravity)
    : space_(cpSpaceNew()),
      gravity_(gravity.finite() ? gravity : Vec2{}),
      listeners_(std::make_unique<ListenerTable<InteractionListener>>()),
      preListeners_(std::make_unique<ListenerTable<PreListener>>()) {
    cpSpaceSetUserData(space_, this);
    chipmunkpairs::noteSpace(space_);
    chipmunkcollide::useFor(space_);
    chipmunkcomponents::useFor(space_);
    cpSpaceSetGravity(space_, cv(gravity_));
    cpSpaceSetSleepTimeThreshold(space_, kSleepTime);
    sleepingRoots_.reserve(64);
    // Blocks for the contacts Chipmunk copies out of each pair of a body that falls asleep
    // (one or two a pair) wait on the pooled heap from the start: the first body to sleep in
    // a running level takes them from there, and every sleep after takes them back in turn.
    chipmunkmemory::keep(sizeof(struct cpContact), kSleepCopies);
    chipmunkmemory::keep(2 * sizeof(struct cpContact), kSleepCopies);
    // Every pair goes to the world's own handler. It is written in place of Chipmunk's
    // default rather than added as one, which would make Chipmunk look up wildcard handlers
    // (which this world has none of) for every pair on every step.
    // (Its types are the wildcards already.)
    cpCollisionHandler* h = &space_->defaultHandler;
    h->beginFunc = beginCb;
    h->preSolveFunc = preSolveCb;
    h->postSolveFunc = postSolveCb;
    h->separateFunc = separateCb;
    h->userData = this;
    hookBodies_[0] = cpBodyNewStatic();
    hookBodies_[1] = cpBodyNewStatic();
    hook_ = new SolverHook{};
    cpConstraintInit(&hook_->base, &kHookClass, hookBodies_[0], hookBodies_[1]);
    hook_->world = this;
    cpConstraintSetPostSolveFunc(&hook_->base, hookPostSolve);
    cpSpaceAddConstraint(space_, &hook_->base);
}

World::~World() {
    destroying_ = true;
    pendingStatic_.clear();  // these never entered the space
    // Wake everything, so that no body is held in a sleeping component.
    std::vector<cpBody*> cpBodies;
    cpSpaceEachBody(
        space_, [](cpBody* b, void* d) { static_cast<std::vector<cpBody*>*>(d)->push_back(b); }, &cpBodies);
    for (cpBody* b : cpBodies) cpBodyActivate(b);
    // Then cut every body, shape and joint loose from the space without reporting anything.
    // Chipmunk's own removal searches the space's arrays and filters its whole arbiter cache
    // for each shape, which grows faster than the floor; the space and its arbiters are
    // freed as a whole instead, so the links into them are simply cleared.
    std::vector<cpConstraint*> constraints;
    cpSpaceEachConstraint(
        space_, [](cpConstraint* c, void* d) { static_cast<std::vector<cpConstraint*>*>(d)->push_back(c); }, &constraints);
    for (cpConstraint* c : constraints) {
        c->space = nullptr;
        c->next_a = c->next_b = nullptr;
        if (c == &hook_->base) continue;
        auto* j = static_cast<Joint*>(c->userData);
        j->spaceWorld_ = nullptr;
        j->world_ = nullptr;
    }
    for (cpBody* cb : cpBodies) {
        for (cpShape* shape = cb->shapeList; shape;) {
            cpShape* next = shape->next;
            shape->space = nullptr;
            shape->prev = shape->next = nullptr;
            chipmunkpairs::forgetShape(shape);
            auto* s = static_cast<Shape*>(cpShapeGetUserData(shape));
            s->inSpace_ = false;
            s->solidityChanged();
            shape = next;
        }
        cb->shapeList = nullptr;
        cb->arbiterList = nullptr;
        cb->constraintList = nullptr;
        cb->space = nullptr;
        static_cast<Body*>(cpBodyGetUserData(cb))->spaceWorld_ = nullptr;
    }
    for (auto& b : bodies_.items()) b->world_ = nullptr;
    for (auto& j : joints_.items()) j->world_ = nullptr;
    for (auto& c : compounds_.items()) c->applyWorld(nullptr);
    for (auto& b : syncBodies_) b->syncQueued = false;
    for (auto& j : syncJoints_) j->syncQueued = false;
    for (auto& b : massBodies_) b->massQueued = false;
    listeners_->removeAll();
    preListeners_->removeAll();
    chipmunkpairs::forgetSpace(space_);
    chipmunkcollide::forget(space_);
    chipmunkcomponents::forget(space_);
    cpSpaceFree(space_);
    delete hook_;
    cpBodyFree(hookBodies_[0]);
    cpBodyFree(hookBodies_[1]);
}

void World::setGravity(Vec2 gravity) {
    if (!acceptFinite(gravity, "world gravity")) return;
    gravity_ = gravity;
    cpSpaceSetGravity(space_, cv(gravity));
}

bool World::locked() const { return cpSpaceIsLocked(space_) != cpFalse; }

void World::step(double dt, int velocityIterations, int positionIterations) {
    if (!acceptFinite(dt, "step time")) return;
    if (dt <= 0.0) return;
    if (locked()) {
        engine::logLine("physics: refused a step from inside a callback");
        return;
    }
    flush();
    flushStaticShapes();
    applyMasses();
    makeStaticRoom();
    jointBatch_.reserve(static_cast<std::size_t>(space_->constraints->num));
    cpSpaceSetIterations(space_, std::max(1, std::max(velocityIterations, positionIterations)));
    stepDt_ = dt;
    // The kinematic shapes that fast bodies are swept against (static ones are in the static
    // index). Kinematic bodies never sleep, so the list holds while no kinematic body's shape
    // or world and no body's type changes; changes from callbacks wait for the end of the step.
    if (sweepKinematicStamp_ != Shape::kinematicStamp()) {
        sweepKinematicStamp_ = Shape::kinematicStamp();
        kinematicSolids_.clear();
        cpArray* moving = space_->dynamicBodies;
        for (int i = 0; i < moving->num; ++i) {
            auto* b = static_cast<cpBody*>(moving->arr[i]);
            if (cpBodyGetType(b) != CP_BODY_TYPE_KINEMATIC) continue;
            CP_BODY_FOREACH_SHAPE(b, shape) if (!shape->sensor) kinematicSolids_.push_back({0, 0, 0, 0, shape});
        }
        kinematicByLeft_.clear();
        if (kinematicSolids_.size() > kKinematicSorted && kinematicSolids_.size() <= kKinematicScan)
            for (std::size_t i = 0; i < kinematicSolids_.size(); ++i)
                kinematicByLeft_.push_back({0, 0, 0, 0, static_cast<std::uint32_t>(i)});
    }
    // Their boxes move with them; within the step they change only after every body's move,
    // when the swept test is over.
    for (KinematicSolid& k : kinematicSolids_) {
        const cpBB bb = k.shape->bb;
        k.l = bb.l;
        k.b = bb.b;
        k.r = bb.r;
        k.t = bb.t;
    }
    sortKinematicSolids();
    bodyPasses = {};
    cpSpaceStep(space_, dt);
    noteSleepers();
    keepRollImpulses();
    ++steps_;
    time_ += dt;
    flush();
    if (dispatchDepth_ == 0) compactListeners(true);
}

std::size_t World::awakeBodyCount() const { return std::size_t(space_->dynamicBodies->num); }

Body* World::awakeBody(std::size_t i) const {
    const cpArray* moving = space_->dynamicBodies;
    const auto n = std::size_t(moving->num);
    if (i >= n) return nullptr;
    // A walk of the list in its order (the picture sync's) would wait on each body's cache
    // lines, the list's order being that of waking: it asks for what it reads of the
    // Chipmunk body eight places on, of the layer's body four places on and of that body's
    // named values found last two places on.
    if (n >= std::size_t(kReadAheadFrom)) {
        if (i + 8 < n) {
            const char* ahead = static_cast<const char*>(moving->arr[i + 8]);
            __builtin_prefetch(ahead + offsetof(cpBody, p));
            __builtin_prefetch(ahead + offsetof(cpBody, a));
            __builtin_prefetch(ahead + offsetof(cpBody, userData));
            __builtin_prefetch(ahead + offsetof(cpBody, sleeping.root));
        }
        if (i + 4 < n)
            if (const void* ahead = static_cast<const cpBody*>(moving->arr[i + 4])->userData)
                static_cast<const Body*>(ahead)->readAheadOfWalk();
        if (i + 2 < n)
            if (const void* ahead = static_cast<const cpBody*>(moving->arr[i + 2])->userData)
                static_cast<const Body*>(ahead)->userData().readAhead();
    }
    auto* b = static_cast<Body*>(cpBodyGetUserData(static_cast<cpBody*>(moving->arr[i])));
    return b && b->world_ == this && !b->isStatic() && !b->isSleeping() ? b : nullptr;
}

std::vector<Body*> World::liveBodies() const {
    std::vector<Body*> out;
    for (std::size_t i = 0, n = awakeBodyCount(); i < n; ++i)
        if (Body* b = awakeBody(i)) out.push_back(b);
    return out;
}

void World::clear() {
    auto compounds = compounds_.items();
    for (auto& c : compounds) c->setWorld(nullptr);
    auto joints = joints_.items();
    for (auto& j : joints) j->setWorld(nullptr);
    auto bodies = bodies_.items();
    for (auto& b : bodies) b->setWorld(nullptr);
    flush();
    listeners_->removeAll();
    preListeners_->removeAll();
    if (dispatchDepth_ == 0) compactListeners(true);
}

void World::add(std::shared_ptr<Body> body) {
    if (body) body->setWorld(this);
}
void World::add(std::shared_ptr<Compound> compound) {
    if (compound) compound->setWorld(this);
}
void World::add(std::shared_ptr<Joint> joint) {
    if (joint) joint->setWorld(this);
}

void World::addListener(std::shared_ptr<InteractionListener> listener) {
    if (!listener || listener->world_ == this) return;
    if (listener->world_) listener->world_->removeListener(*listener);
    listener->world_ = this;
    listeners_->add(std::move(listener));
}

void World::removeListener(InteractionListener& listener) {
    if (listener.world_ != this || !listeners_->remove(listener)) return;
    listener.world_ = nullptr;
    compactListeners(false);
}

void World::addListener(std::shared_ptr<PreListener> listener) {
    if (!listener || listener->world_ == this) return;
    if (listener->world_) listener->world_->removeListener(*listener);
    listener->world_ = this;
    preListeners_->add(std::move(listener));
}

void World::removeListener(PreListener& listener) {
    if (listener.world_ != this || !preListeners_->remove(listener)) return;
    listener.world_ = nullptr;
    compactListeners(false);
}

namespace {
// The handle asks the listener where it is: it removes it only from this world, and only
// while it is there (the world clears its listeners' world when it drops them, also when
// it is destroyed, so the world is never reached after its end).
template <class L>
engine::runtime::Subscription subscribeTo(World& world, std::shared_ptr<L> listener) {
    if (!listener) return {};
    std::weak_ptr<L> weak = listener;
    world.addListener(std::move(listener));
    return engine::runtime::Subscription([&world, weak] {
        if (auto l = weak.lock(); l && l->world() == &world) world.removeListener(*l);
    });
}
}  // namespace

engine::runtime::Subscription World::subscribe(std::shared_ptr<InteractionListener> listener) {
    return subscribeTo(*this, std::move(listener));
}

engine::runtime::Subscription World::subscribe(std::shared_ptr<PreListener> listener) {
    return subscribeTo(*this, std::move(listener));
}

std::size_t World::listenerCount() const { return listeners_->count() + preListeners_->count(); }

// Marked entries are dropped outside dispatches: always at the end of a step and on clear,
// otherwise once they are half of a table, so that removing many listeners stays linear.
void World::compactListeners(bool always) {
    if (dispatchDepth_ != 0) return;
    if (always || listeners_->removed * 2 > listeners_->all.size()) listeners_->compact();
    if (always || preListeners_->removed * 2 > preListeners_->all.size()) preListeners_->compact();
}

// Membership and deferred changes ---------------------------------------------------

void World::scheduleSync(std::shared_ptr<Body> body) {
    if (!body->syncQueued) {
        body->syncQueued = true;
        syncBodies_.push_back(std::move(body));
    }
    if (!locked()) flush();
}

void World::scheduleSync(std::shared_ptr<Joint> joint) {
    if (!joint->syncQueued) {
        joint->syncQueued = true;
        syncJoints_.push_back(std::move(joint));
    }
    if (!locked()) flush();
}

void World::scheduleMass(std::shared_ptr<Body> body) {
    if (body->massQueued) return;
    body->massQueued = true;
    massBodies_.push_back(std::move(body));
}

// Masses are recomputed once before each step, however many shapes arrived since.
void World::applyMasses() {
    // Swapped with a kept scratch list, so that neither list loses its room (a nested
    // call, were there one, takes a list of its own).
    std::vector<std::shared_ptr<Body>> nested;
    auto& bodies = massScratch_.empty() ? massScratch_ : nested;
    bodies.swap(massBodies_);
    for (auto& b : bodies) {
        b->massQueued = false;
        b->applyMass();
    }
    bodies.clear();
}

void World::waitForBodies(std::shared_ptr<Joint> joint) { waitingJoints_.push_back(joint); }

void World::flush() {
    if (flushing_ || locked() || destroying_) return;
    flushing_ = true;
    bool again = true;
    while (again) {
        while (!syncBodies_.empty() || !syncJoints_.empty()) {
            // Scratch lists kept between flushes (a flush never nests), so a steady frame
            // that moves bodies in and out of the space allocates nothing here.
            auto& bodies = syncScratch_;
            bodies.swap(syncBodies_);
            for (auto& b : bodies) {
                b->syncQueued = false;
                b->sync();
            }
            bodies.clear();
            auto& joints = syncJointScratch_;
            joints.swap(syncJoints_);
            for (auto& j : joints) {
                j->syncQueued = false;
                j->sync();
            }
            joints.clear();
        }
        // Joints whose bodies were not in the space yet.
        again = false;
        std::vector<std::weak_ptr<Joint>> waiting;
        waiting.swap(waitingJoints_);
        for (auto& weak : waiting) {
            auto j = weak.lock();
            if (!j || j->world() != this || j->spaceWorld_) continue;
            Body* a = j->body1();
            Body* b = j->body2();
            if (a && b && a->cp()->space == space_ && b->cp()->space == space_) {
                scheduleSync(j);
                again = true;
            } else {
                waitingJoints_.push_back(weak);
            }
        }
    }
    flushing_ = false;
}

// The deferred-sync lists (and the scratch lists they swap with) get room for every body and
// joint of the world as they join it, so that queueing them in a step never grows a list.
namespace {
template <class T>
void keepRoom(std::vector<T>& list, std::vector<T>& scratch, std::size_t count) {
    if (list.capacity() >= count && scratch.capacity() >= count) return;
    list.reserve(2 * count);
    scratch.reserve(2 * count);
}
}  // namespace

void World::attachBody(const std::shared_ptr<Body>& body) {
    bodies_.add(body);
    keepRoom(syncBodies_, syncScratch_, bodies_.size());
}
void World::detachBody(Body& body) { bodies_.remove(body); }
void World::attachJoint(const std::shared_ptr<Joint>& joint) {
    joints_.add(joint);
    keepRoom(syncJoints_, syncJointScratch_, joints_.size());
}
void World::detachJoint(Joint& joint) { joints_.remove(joint); }
void World::attachCompound(const std::shared_ptr<Compound>& compound) { compounds_.add(compound); }
void World::detachCompound(Compound& compound) { compounds_.remove(compound); }

// Static shapes are inserted in one batch before the next step or query, so that the hash
// can be sized for them first.
void World::staticShapeAdded(Shape& shape) { pendingStatic_.push_back(shape.weak_from_this()); }

void World::flushStaticShapes() {
    if (pendingStatic_.empty() || locked()) return;
    std::vector<std::weak_ptr<Shape>> pending;
    pending.swap(pendingStatic_);
    std::vector<cpShape*> ready;
    ready.reserve(pending.size());
    double extent = 0.0, largest = 0.0;
    for (auto& weak : pending) {
        auto s = weak.lock();
        if (!s || s->inSpace_ || !s->body_) continue;
        Body* b = s->body_;
        if (b->spaceWorld_ != this || b->type() != BodyType::Static || s->cp()->body != b->cp()) continue;
        s->inSpace_ = true;  // a shape queued twice goes in once; its body holds it alive
        s->solidityChanged();
        ready.push_back(s->cp());
    }
    if (ready.empty()) return;
    // The cell size follows a sample of the arriving shapes, spread over the batch.
    const std::size_t stride = std::max<std::size_t>(1, ready.size() / kCellSample);
    std::size_t sampled = 0;
    double sizes[kCellSample + 1][2];
    for (std::size_t i = 0; i < ready.size() && sampled <= kCellSample; i += stride, ++sampled) {
        cpBB bb = cpShapeCacheBB(ready[i]);
        sizes[sampled][0] = bb.r - bb.l;
        sizes[sampled][1] = bb.t - bb.b;
        double e = std::max(bb.r - bb.l, bb.t - bb.b);
        extent += e;
        largest = std::max(largest, e);
    }
    const std::size_t count = staticCount_ + ready.size();
    if (!staticHash_ && count > kTreeStaticShapes) useStaticHash();
    if (staticHash_ && count > 2 * hashSizedFor_) {
        // Cells about the size of the arriving shapes, but not beyond kMaxCell; the largest
        // sampled shape covers at most a few hundred cells a side.
        double cell = std::clamp(extent / static_cast<double>(sampled), 4.0, kMaxCell);
        cell = std::max(cell, largest / 256.0);
        // The cells the shapes cover, estimated from the sample, set the number of buckets.
        double covered = 0.0;
        for (std::size_t i = 0; i < sampled; ++i)
            covered += (std::floor(sizes[i][0] / cell) + 2.0) * (std::floor(sizes[i][1] / cell) + 2.0);
        covered *= static_cast<double>(count) / static_cast<double>(sampled);
        const double buckets = std::max(static_cast<double>(count * kCellsPerShape + 1000), 2.0 * covered);
        staticindex::resizeMemoHash(space_, cell, static_cast<int>(std::min(buckets, static_cast<double>(1u << 26))));
        // Chipmunk's resize empties the cells: the shapes already in the hash (earlier static
        // shapes, those of sleeping bodies) are put back into the new ones.
        cpSpatialIndexReindex(space_->staticShapes);
        hashSizedFor_ = count;
    }
    cpBB all = cpBBNew(staticBounds_[0], staticBounds_[1], staticBounds_[2], staticBounds_[3]);
    for (cpShape* shape : ready) {
        cpSpaceAddShape(space_, shape);
        all = staticCount_ == 0 ? shape->bb : cpBBMerge(all, shape->bb);
        ++staticCount_;
    }
    setStaticBounds(staticBounds_, all);
}

// Every moving shape may come to rest in the static index: it gets room for them all before
// they do, so that a body falling asleep for the first time allocates nothing in the step
// (and the static hash's collision pass gets room to list them all).
void World::makeStaticRoom() {
    const auto mayRest =
        static_cast<std::size_t>(cpSpatialIndexCount(space_->staticShapes) + cpSpatialIndexCount(space_->dynamicShapes));
    if (mayRest <= staticRoom_) return;
    staticindex::makeRoom(space_, mayRest);
    staticindex::reserveMoving(space_, mayRest);
    staticRoom_ = mayRest;
}

// Static shapes (and, as Chipmunk does it, the shapes of sleeping bodies) move from the tree
// into a spatial hash, which is sized for them by the caller; the hash keeps what the moving
// shapes' queries found while they stay where they were (StaticHash.h).
void World::useStaticHash() {
    staticindex::useMemoHash(space_, kMaxCell, 1009);
    staticHash_ = true;
    staticRoom_ = 0;  // the room was the tree's
}

void World::staticMoved() { staticBoundsStale_ = true; }

// Where rays meet the static shapes is found again from the index, which holds them now.
void World::bodyMadeStatic(std::size_t shapes) {
    staticCount_ += shapes;
    staticBoundsStale_ = true;
}

// Called after every step and before the box is read: a group that wakes leaves Chipmunk's
// list at once and can fall asleep again only after kSleepTime of steps, so no change of the
// sleeping bodies passes unnoticed between two calls.
void World::noteSleepers() {
    const cpArray* groups = space_->sleepingComponents;
    const auto* roots = reinterpret_cast<cpBody* const*>(groups->arr);
    if (std::equal(roots, roots + groups->num, sleepingRoots_.begin(), sleepingRoots_.end())) return;
    sleepingRoots_.assign(roots, roots + groups->num);
    sleepingStale_ = true;
}

cpBB World::sleepingBox() const {
    return cpBBNew(sleepingBounds_[0], sleepingBounds_[1], sleepingBounds_[2], sleepingBounds_[3]);
}

// Where a ray can meet the static index: the static shapes (as last known) and the shapes
// of sleeping bodies, which Chipmunk keeps there too.
bool World::staticReach(cpBB& out) {
    if (staticBoundsStale_) {
        staticBoundsStale_ = false;
        struct Acc {
            bool any = false;
            cpBB all{0, 0, 0, 0};
        } acc;
        cpSpatialIndexEach(
            space_->staticShapes,
            [](void* obj, void* data) {
                auto* a = static_cast<Acc*>(data);
                cpBB bb = static_cast<cpShape*>(obj)->bb;
                a->all = a->any ? cpBBMerge(a->all, bb) : bb;
                a->any = true;
            },
            &acc);
        setStaticBounds(staticBounds_, acc.all);
        if (!acc.any) staticCount_ = 0;
    }
    // Bodies fall asleep only in a step, a whole group at a time, and a sleeping body that
    // moves or changes wakes with its group, so the box of the sleeping shapes holds (or holds
    // more) while the groups stay the ones it was made from. It is made from the groups'
    // own bodies, not from every body of the world.
    noteSleepers();
    if (sleepingStale_) {
        sleepingStale_ = false;
        sleepingAny_ = false;
        for (cpBody* root : sleepingRoots_) {
            for (cpBody* b = root; b; b = b->sleeping.next) {
                CP_BODY_FOREACH_SHAPE(b, shape) {
                    const cpBB bb = shape->bb;
                    setStaticBounds(sleepingBounds_, sleepingAny_ ? cpBBMerge(sleepingBox(), bb) : bb);
                    sleepingAny_ = true;
                }
            }
        }
    }
    bool any = staticCount_ > 0;
    cpBB reach = cpBBNew(staticBounds_[0], staticBounds_[1], staticBounds_[2], staticBounds_[3]);
    if (sleepingAny_) reach = any ? cpBBMerge(reach, sleepingBox()) : sleepingBox();
    out = reach;
    return any || sleepingAny_;
}

// Contacts --------------------------------------------------------------------------

PairState* World::newPair(cpArbiter* arb) {
    PairState* p;
    if (!freePairs_.empty()) {
        p = freePairs_.back();
        freePairs_.pop_back();
    } else {
        pairPool_.push_back(std::make_unique<PairState>());
        p = pairPool_.back().get();
    }
    p->reset(static_cast<Shape*>(cpShapeGetUserData(arb->a)), static_cast<Shape*>(cpShapeGetUserData(arb->b)));
    arb->data = p;
    return p;
}

void World::freePair(PairState* pair) { freePairs_.push_back(pair); }

bool World::onBegin(cpArbiter* arb) {
    if (!arb->data) newPair(arb);
    return true;
}

bool World::onPreSolve(cpArbiter* arb) {
    auto* ps = static_cast<PairState*>(arb->data);
    if (!ps) ps = newPair(arb);
    ps->accepted = false;
    Shape& a = *ps->a;
    Shape& b = *ps->b;
    bool isNew = false;
    if (ps->interacting && decisionHolds(*ps)) {
        // Interacting since the last step, and neither shape nor body has changed its
        // solidity, body, type, membership or filter since: the kind, the bodies' part of the
        // decision and the filters it found hold. The filters' fields may have been written at
        // any time, so they are tested again.
        if (!filtersPass(*ps->filterA, *ps->filterB, ps->kind)) {
            endInteraction(*ps);
            return false;
        }
    } else {
        const InteractionType kind = kindOf(a, b);
        Body* ba = a.body();
        Body* bb = b.body();
        bool inter =
            ba && bb && ba->world() == this && bb->world() == this && a.cp()->body == ba->cp() && b.cp()->body == bb->cp();
        inter = inter && filtersPass(*a.filter(), *b.filter(), kind);
        if (inter && kind != InteractionType::Sensor && !ba->isDynamic() && !bb->isDynamic()) inter = false;
        if (ps->interacting && (!inter || kind != ps->kind)) endInteraction(*ps);
        if (!inter) return false;
        isNew = !ps->interacting;
        ps->kind = kind;
        ps->ruleStamp = Shape::stateStamp();
        ps->filterA = a.filter().get();
        ps->filterB = b.filter().get();
        ps->bodyA = ba;
        ps->bodyB = bb;
        ps->rollBody[0] = a.cp()->body;
        ps->rollBody[1] = b.cp()->body;
        if (isNew && kind == InteractionType::Collision && beginsDeep(a, b, arb)) ps->lasting = PreFlag::Ignore;
    }
    const InteractionType kind = ps->kind;
    bool ignore = false;
    if (kind != InteractionType::Sensor) {
        if (ps->lasting) {
            ignore = *ps->lasting == PreFlag::Ignore;
        } else if (preListeners_->count() != 0) {
            if (auto flag = askPre(*ps, arb)) {
                if (*flag == PreFlag::Accept || *flag == PreFlag::Ignore) ps->lasting = flag;
                ignore = *flag == PreFlag::Ignore || *flag == PreFlag::IgnoreOnce;
            }
        }
    }
    ps->interacting = true;
    if (listeners_->count() != 0) dispatch(isNew ? CbEvent::Begin : CbEvent::Ongoing, *ps, arb);
    if (ignore || !ps->interacting) return false;
    if (kind == InteractionType::Collision) {
        if (!materialsKept(*ps)) combineMaterials(*ps);
        arb->e = ps->elasticity;
        double speed2 = 0.0;  // the relative tangential speed at the first contact, squared
        if (arb->count > 0) {
            cpVect r1 = arb->contacts[0].r1, r2 = arb->contacts[0].r2;
            cpBody* x = arb->body_a;
            cpBody* y = arb->body_b;
            cpVect vr = cpvsub(cpvadd(y->v, cpvmult(cpvperp(r2), y->w)), cpvadd(x->v, cpvmult(cpvperp(r1), x->w)));
            cpVect vt = cpvsub(vr, cpvmult(arb->n, cpvdot(vr, arb->n)));
            speed2 = cpvlengthsq(vt);
        }
        arb->u = speed2 < kStaticFrictionSpeed * kStaticFrictionSpeed ? ps->staticFriction : ps->dynamicFriction;
        ps->accepted = true;
        ps->rollStep = steps_;
        return true;
    }
    if (kind == InteractionType::Fluid) {
        if (b.fluidEnabled() && a.body()->isDynamic()) applyFluidForces(b, a, gravity_, stepDt_);
        if (a.fluidEnabled() && b.body()->isDynamic()) applyFluidForces(a, b, gravity_, stepDt_);
    }
    return true;
}

// Continuous collision ----------------------------------------------------------------
//
// A shape's core is a circle of half its size (a circle's radius, a polygon's inradius)
// about its centre. A dynamic body that moved further than its smallest core radius in this
// step (a bullet: whenever it moved) has its cores swept along the move against the static
// and kinematic shapes it collides with. At the first hit the body is put back along its
// move to where its shape just reaches into that surface, so that this step's contact is
// found and solved as for a slow landing. Its velocity is kept. A pair already interacting
// with the lasting answer Ignore is not swept: the body goes on through that shape.

namespace {
struct SweepHit {
    World* world;
    const Shape* self;
    cpVect from, to;
    double radius;
    cpBB reach;  // the box the core passes through
    double alpha = 2.0;
    cpVect normal{0, 0};
};

cpFloat sweepCandidate(void*, void* candidate, void* data) {
    auto* h = static_cast<SweepHit*>(data);
    auto* cs = static_cast<cpShape*>(candidate);
    // The cheap tests first: most candidates lie beside the move or are not solid. The static
    // index also holds the shapes of sleeping bodies; the dynamic one, every moving shape.
    if (cs->sensor || !cpBBIntersects(h->reach, cs->bb) || !cs->body || cpBodyGetType(cs->body) == CP_BODY_TYPE_DYNAMIC)
        return 1.0;
    auto* other = static_cast<Shape*>(cpShapeGetUserData(cs));
    Body* ob = other->body();
    if (!ob || ob == h->self->body() || ob->world() != h->world || cs->body != ob->cp()) return 1.0;
    if (!filtersPass(*h->self->filter(), *other->filter(), InteractionType::Collision)) return 1.0;
    cpSegmentQueryInfo info;
    // Chipmunk answers alpha 0 for a shape the core already reaches at the start: the body
    // is inside it already (or resting on it), not arriving.
    if (!cpShapeSegmentQuery(cs, h->from, h->to, h->radius, &info) || !(info.alpha > 0.0) || !(info.alpha < h->alpha)) return 1.0;
    // A pair that holds the lasting answer Ignore passes through: stopping it at the surface
    // would hold a fast mover there for as long as it keeps moving.
    cpShape* pair[2] = {h->self->cp(), cs};
    const cpHashValue key = CP_HASH_PAIR(reinterpret_cast<cpHashValue>(pair[0]), reinterpret_cast<cpHashValue>(pair[1]));
    if (auto* arb = static_cast<const cpArbiter*>(cpHashSetFind(h->world->space()->cachedArbiters, key, pair)))
        if (auto* ps = static_cast<PairState*>(arb->data); ps && ps->interacting && ps->lasting == PreFlag::Ignore) return 1.0;
    h->alpha = info.alpha;
    h->normal = info.normal;
    return 1.0;
}

cpCollisionID kinematicCandidate(void*, void* candidate, cpCollisionID id, void* data) {
    sweepCandidate(nullptr, candidate, data);
    return id;
}
}  // namespace

// The boxes copied into the list sorted again by left edge (they move a little each step,
// so the last step's order is nearly right). A box that is not finite cannot be sorted:
// that step, every fast shape looks at the whole list.
void World::sortKinematicSolids() {
    if (kinematicByLeft_.empty()) return;
    bool finite = true;
    double widest = 0.0;
    for (KinematicEdge& e : kinematicByLeft_) {
        const KinematicSolid& k = kinematicSolids_[e.index];
        e.l = k.l;
        e.b = k.b;
        e.r = k.r;
        e.t = k.t;
        finite = finite && std::isfinite(k.l) && std::isfinite(k.r);
        widest = std::max(widest, k.r - k.l);
    }
    kinematicWidest_ = finite ? widest : std::numeric_limits<double>::infinity();
    if (!finite) return;
    for (std::size_t i = 1; i < kinematicByLeft_.size(); ++i)
        for (std::size_t j = i; j > 0 && kinematicByLeft_[j].l < kinematicByLeft_[j - 1].l; --j)
            std::swap(kinematicByLeft_[j], kinematicByLeft_[j - 1]);
}

// The kinematic shapes whose boxes meet `box`, handed to the swept test in the list's own
// order, as the scan of the whole list hands them.
void World::sweepKinematics(cpBB box, void* hit) const {
    std::uint32_t found[kKinematicScan];
    std::size_t count = 0;
    auto consider = [&](const KinematicEdge& e) {
        if (cpBBIntersects(box, cpBBNew(e.l, e.b, e.r, e.t))) found[count++] = e.index;
    };
    if (!std::isfinite(kinematicWidest_)) {
        for (const KinematicEdge& e : kinematicByLeft_) consider(e);
    } else {
        // A box meeting `box` has its left edge no further left than the widest width (and
        // a unit, for rounding) before `box`'s, and no further right than `box`'s right edge.
        const double from = box.l - kinematicWidest_ - 1.0;
        auto e = std::lower_bound(kinematicByLeft_.begin(), kinematicByLeft_.end(), from,
                                  [](const KinematicEdge& k, double x) { return k.l < x; });
        for (; e != kinematicByLeft_.end() && e->l <= box.r; ++e) consider(*e);
    }
    std::sort(found, found + count);
    for (std::size_t i = 0; i < count; ++i) sweepCandidate(nullptr, kinematicSolids_[found[i]].shape, hit);
}

void World::sweep(Body& body, Vec2 before) {
    cpBody* cb = body.cp();
    if (body.world() != this || body.shapes().empty() || cpBodyGetType(cb) != CP_BODY_TYPE_DYNAMIC) return;
    const Vec2 move = vv(cb->p) - before;
    const double len2 = move.lengthSquared();
    if (!(len2 > 0.0)) return;
    auto solid = [](const Shape& s) { return s.inSpace_ && !s.sensorEnabled() && !s.fluidEnabled(); };
    const double minCore = kCoreShare * body.smallestSolidSize();
    if (!(minCore > 0.0) || !std::isfinite(minCore)) return;
    if (!body.isBullet() && len2 <= minCore * minCore) return;

    double best = 1.0;
    for (const auto& s : body.shapes()) {
        if (!solid(*s)) continue;
        const double core = kCoreShare * s->size();
        if (!(core > 0.0)) continue;
        const Vec2 c1 = body.localPointToWorld(s->localCentroid());
        const Vec2 c0 = c1 - move;
        const cpBB box = cpBBNew(std::min(c0.x, c1.x) - core, std::min(c0.y, c1.y) - core, std::max(c0.x, c1.x) + core,
                                 std::max(c0.y, c1.y) + core);
        SweepHit hit{this, s.get(), cv(c0), cv(c1), core, box};
        // Chipmunk's indexes look only at the segment's centre line, so it is lengthened by the
        // core radius to find the surfaces the core reaches at its end.
        const Vec2 reachEnd = c1 + move * (core / std::sqrt(len2));
        cpSpatialIndexSegmentQuery(space_->staticShapes, nullptr, cv(c0), cv(reachEnd), 1.0, sweepCandidate, &hit);
        // Kinematic shapes whose boxes meet the move's: a few are looked at one by one, which
        // costs less than a walk of the moving shapes' index; many are found through it.
        if (!kinematicByLeft_.empty()) {
            sweepKinematics(box, &hit);
        } else if (kinematicSolids_.size() <= kKinematicScan) {
            for (const KinematicSolid& k : kinematicSolids_)
                if (cpBBIntersects(box, cpBBNew(k.l, k.b, k.r, k.t))) sweepCandidate(nullptr, k.shape, &hit);
        } else {
            cpSpatialIndexQuery(space_->dynamicShapes, nullptr, box, kinematicCandidate, &hit);
        }
        if (hit.alpha > 1.0) continue;
        const Vec2 n = vv(hit.normal);
        const double approach = -move.dot(n);
        if (!(approach > 1e-9)) continue;
        // How far the shape reaches from its centre towards the surface.
        double reach = core;
        if (const Circle* c = s->asCircle()) {
            reach = c->radius();
        } else {
            for (Vec2 v : s->asPolygon()->localVerts()) reach = std::max(reach, (c1 - body.localPointToWorld(v)).dot(n));
        }
        const double touch = kTouchShare * core;
        best = std::min(best, std::clamp(hit.alpha - (reach - touch - core) / approach, 0.0, hit.alpha));
    }
    if (best < 1.0) {
        cb->p = cv(before + move * best);
        cpBodySetAngle(cb, cb->a);  // recomputes the transform at the new position
    }
}

// Rolling resistance ------------------------------------------------------------------
//
// Each accepted contact with a circle on a dynamic body gets an angular impulse against the
// circle's spin relative to the other body, clamped each iteration to combined rolling
// friction x the contact's accumulated normal impulse x radius. Solved with the contacts, it
// meets their friction: a ball pushed sideways neither rolls nor slides until the push
// exceeds what the rolling resistance holds.

// What a collision pair takes from its two materials: the larger elasticity, the geometric
// means of the frictions, and rolling friction x radius for each side that is a circle.
// Worked out again only when a material or a shape has changed since.
void World::combineMaterials(PairState& pair) const {
    pair.materialStamp = Material::stamp();
    pair.shapeStamp = Shape::stateStamp();
    const Material& ma = *pair.a->material();
    const Material& mb = *pair.b->material();
    pair.elasticity = std::max(ma.elasticity(), mb.elasticity());
    pair.staticFriction = std::sqrt(ma.staticFriction() * mb.staticFriction());
    pair.dynamicFriction = std::sqrt(ma.dynamicFriction() * mb.dynamicFriction());
    const double mu = std::sqrt(ma.rollingFriction() * mb.rollingFriction());
    for (int side = 0; side < 2; ++side) {
        const Circle* c = (side == 0 ? pair.a : pair.b)->asCircle();
        pair.rollMuRadius[side] = (c && mu > 0.0) ? mu * c->radius() : 0.0;
    }
}

namespace {
// A dynamic body, as Chipmunk's own type getter tells it, read from the body in place.
bool movesFreely(const cpBody* b) { return b->sleeping.idleTime != INFINITY && b->m != INFINITY; }
}  // namespace

// The pairs that roll are those Chipmunk solves in this step (those of bodies that fell
// asleep in it are gone from its list, those of bodies woken in it are back without a
// pre-contact check, and are worked out here again).
//
// The rows' order for the solver's iterations: a row reads and writes the spins of its two
// bodies only, so two rows without a body in common give the same results in either order.
// Each row goes into the wave after the last wave that holds an earlier row of one of its
// bodies, and the rows are laid out wave by wave, in the contacts' order within a wave:
// every row still comes after each earlier row it shares a body with (the results are those
// of the contacts' order, to the bit), but rows that follow each other seldom share a body,
// so a row need not wait for the one before it to write the spin it reads.
void World::solverPreStep(double dt) {
    rollPlans_.clear();
    startWaves();
    std::uint32_t waves = 0;
    cpArray* arbiters = space_->arbiters;
    const bool ahead = space_->dynamicBodies->num >= kReadAheadFrom;
    for (int i = 0; i < arbiters->num; ++i) {
        auto* arb = static_cast<cpArbiter*>(arbiters->arr[i]);
        // Over many awake bodies: the shapes and the state of the pair eight places on.
        if (ahead && i + 8 < arbiters->num) {
            const auto* later = static_cast<const cpArbiter*>(arbiters->arr[i + 8]);
            __builtin_prefetch(later->a);
            __builtin_prefetch(later->b);
            if (const auto* ps = static_cast<const PairState*>(later->data)) {
                __builtin_prefetch(&ps->kind);
                __builtin_prefetch(&ps->rollStep);
            }
        }
        // Only circles roll: a pair of two other shapes is passed over without a look at its
        // state, which lies apart from Chipmunk's.
        if (arb->a->klass->type != CP_CIRCLE_SHAPE && arb->b->klass->type != CP_CIRCLE_SHAPE) continue;
        auto* ps = static_cast<PairState*>(arb->data);
        if (!ps || !ps->accepted || ps->kind != InteractionType::Collision || arb->count == 0) continue;
        if (ps->rollStep != steps_) {
            // Back from sleep in this step, without a pre-contact check.
            if (!materialsKept(*ps)) combineMaterials(*ps);
            ps->rollStep = steps_;
            ps->rollBody[0] = ps->a->cp()->body;
            ps->rollBody[1] = ps->b->cp()->body;
        }
        if (ps->rollMuRadius[0] == 0.0 && ps->rollMuRadius[1] == 0.0) continue;
        for (int side = 0; side < 2; ++side) {
            cpBody* self = ps->rollBody[side];
            cpBody* other = ps->rollBody[1 - side];
            if (ps->rollMuRadius[side] == 0.0 || !movesFreely(self)) continue;
            const bool otherMoves = movesFreely(other);
            double k = self->i_inv + (otherMoves ? other->i_inv : 0.0);
            if (!(k > 0.0) || !std::isfinite(k)) {
                ps->rollAcc[side] = 0.0;
                continue;
            }
            const std::uint32_t wave = solverWave(&self->w, otherMoves ? &other->w : nullptr);
            waves = std::max(waves, wave + 1);
            rollPlans_.push_back({arb, ps, side, otherMoves, wave});
        }
    }
    // Where each wave starts (a stable counting sort of the rows by wave).
    waveStarts_.assign(waves + 1, 0);
    for (const RollPlan& p : rollPlans_) ++waveStarts_[p.wave + 1];
    for (std::uint32_t w = 0; w < waves; ++w) waveStarts_[w + 1] += waveStarts_[w];
    // The lists keep their size between steps (only the first rollCount_ rows are this step's).
    rollCount_ = rollPlans_.size();
    if (rolls_.size() < rollCount_) {
        rolls_.resize(rollCount_);
        rollOwners_.resize(rollCount_);
    }
    for (const RollPlan& p : rollPlans_) {
        const std::uint32_t at = waveStarts_[p.wave]++;
        cpArbiter* arb = p.arb;
        PairState* ps = p.pair;
        cpBody* self = ps->rollBody[p.side];
        cpBody* other = ps->rollBody[1 - p.side];
        const double otherInv = p.otherMoves ? other->i_inv : 0.0;
        Roll& r = rolls_[at];
        r.jn = &arb->contacts[0].jnAcc;
        r.selfW = &self->w;
        r.otherW = otherInv != 0.0 ? &other->w : &r.sink;
        r.selfInv = self->i_inv;
        r.otherInv = otherInv;
        r.muRadius = ps->rollMuRadius[p.side];
        r.mass = 1.0 / (self->i_inv + otherInv);
        r.acc = ps->rollAcc[p.side];
        r.sink = other->w;
        rollOwners_[at] = {ps, p.side};
    }
    orderJoints();
    // The joints are pre-stepped here, in the order just laid out, and solved from the batch's
    // rows: Chipmunk's list is cut to the hook until the solver is done, so that its loops
    // call the hook alone, which takes the joints in their place after the rolls.
    cpArray* list = space_->constraints;
    if (jointRows_ && list->num > 1 && list->arr[0] == &hook_->base) {
        jointBatch_.gather(reinterpret_cast<cpConstraint* const*>(list->arr + 1), list->num - 1, space_, dt);
        batchedConstraints_ = list->num;
        list->num = 1;
    }
}

// The wave of a row or joint that touches these (a body's spin, a body): the one after the
// last of this pass's rows or joints that touched either. A null key is left out.
std::uint32_t World::solverWave(const void* first, const void* second) {
    const std::size_t mask = solverSeen_.size() - 1;
    auto slot = [&](const void* key) -> SolverSeen& {
        // The keys lie in Chipmunk's bodies, blocks of a few hundred bytes apart: their
        // addresses' middle bits tell them apart.
        std::size_t i = (reinterpret_cast<std::uintptr_t>(key) >> 4) & mask;
        while (solverSeen_[i].stamp == solverStamp_ && solverSeen_[i].key != key) i = (i + 1) & mask;
        SolverSeen& e = solverSeen_[i];
        if (e.stamp != solverStamp_) e = {key, solverStamp_, 0};
        return e;
    };
    if (!first) std::swap(first, second);
    if (!first) return 0;
    SolverSeen& one = slot(first);
    if (!second) return one.wave++;
    SolverSeen& two = slot(second);
    const std::uint32_t wave = std::max(one.wave, two.wave);
    one.wave = two.wave = wave + 1;
    return wave;
}

// Starts a pass of waves: room for twice the bodies that may take part (those that move), so
// that probes end soon; entries of earlier passes count as free.
void World::startWaves() {
    const std::size_t bodies = static_cast<std::size_t>(space_->dynamicBodies->num);
    std::size_t size = 64;
    while (size < 2 * bodies) size *= 2;
    if (++solverStamp_ == 0 || solverSeen_.size() < size) {
        solverSeen_.assign(std::max(size, solverSeen_.size()), SolverSeen{});
        solverStamp_ = 1;
    }
}

// The joints are solved in waves too. The world's hook is Chipmunk's first constraint (it is
// added first and never leaves), so its pre-step runs before the joints' own: it lays the
// other constraints out by wave in Chipmunk's list, where the pre-steps, warm starts and
// iterations of this step take them in that order, and puts the list back in its own order
// once the solver is done (its post-solve runs first), before Chipmunk or the world look at
// it again. A joint reads and writes its two bodies only; static and kinematic bodies do not
// count, as no impulse changes them.
void World::orderJoints() {
    jointOrder_.clear();
    cpArray* list = space_->constraints;
    const int n = list->num;
    if (n < 3 || list->arr[0] != &hook_->base) return;
    // The same constraints in the same order as at the last step, and no body's type and no
    // joint's bodies changed since (Joint::layoutStamp): the same waves.
    if (jointStamp_ == Joint::layoutStamp() && jointKept_.size() == static_cast<std::size_t>(n - 1) &&
        std::equal(jointKept_.begin(), jointKept_.end(), list->arr + 1)) {
        if (jointLaidOut_.empty()) return;
        jointOrder_.swap(jointKept_);
        std::copy(jointLaidOut_.begin(), jointLaidOut_.end(), list->arr + 1);
        return;
    }
    jointStamp_ = Joint::layoutStamp();
    jointKept_.assign(list->arr + 1, list->arr + n);
    jointLaidOut_.clear();
    startWaves();
    jointWaves_.clear();
    std::uint32_t waves = 0;
    for (int i = 1; i < n; ++i) {
        const auto* c = static_cast<const cpConstraint*>(list->arr[i]);
        const std::uint32_t wave = solverWave(movesFreely(c->a) ? c->a : nullptr, movesFreely(c->b) ? c->b : nullptr);
        waves = std::max(waves, wave + 1);
        // Within a wave the joints go by kind, so that the solver takes each kind's rows in
        // runs (JointBatch); any order within a wave gives the same results. The kinds' order
        // turns round from wave to wave, so that a wave's last kind can go on into the next.
        const auto kind = static_cast<std::uint32_t>(Joint::solverKindOf(c));
        jointWaves_.push_back(wave * Joint::kSolverKinds + (wave % 2 == 0 ? kind : Joint::kSolverKinds - 1 - kind));
    }
    if (waves == static_cast<std::uint32_t>(n - 1)) return;  // one after the other: nothing to gain
    const std::uint32_t keys = waves * Joint::kSolverKinds;
    waveStarts_.assign(keys + 1, 0);
    for (std::uint32_t w : jointWaves_) ++waveStarts_[w + 1];
    for (std::uint32_t w = 0; w < keys; ++w) waveStarts_[w + 1] += waveStarts_[w];
    jointLaidOut_.resize(jointKept_.size());
    for (std::size_t i = 0; i < jointKept_.size(); ++i) jointLaidOut_[waveStarts_[jointWaves_[i]]++] = jointKept_[i];
    jointOrder_.swap(jointKept_);
    std::copy(jointLaidOut_.begin(), jointLaidOut_.end(), list->arr + 1);
}

void World::solverDone() {
    cpArray* list = space_->constraints;
    if (batchedConstraints_ != 0) {
        list->num = batchedConstraints_;
        batchedConstraints_ = 0;
        jointBatch_.finish();
    }
    if (jointOrder_.empty()) return;
    if (list->num == static_cast<int>(jointOrder_.size()) + 1 && list->arr[0] == &hook_->base)
        std::copy(jointOrder_.begin(), jointOrder_.end(), list->arr + 1);
    // Kept to tell the next step's list from this one's.
    jointKept_.swap(jointOrder_);
    jointOrder_.clear();
}

// A row's two spins are read once: they are of two bodies (or the row's own sink), which no
// other write of the row can change.
void World::solverWarmStart(double coef) {
    for (Roll& r : std::span(rolls_.data(), rollCount_)) {
        const double acc = r.acc * coef;
        const double selfW = *r.selfW, otherW = *r.otherW;
        r.acc = acc;
        *r.selfW = selfW + r.selfInv * acc;
        *r.otherW = otherW - r.otherInv * acc;
    }
    if (batchedConstraints_ != 0) jointBatch_.warmStart(coef);
}

void World::solverIterate() {
    for (Roll& r : std::span(rolls_.data(), rollCount_)) {
        const double limit = r.muRadius * *r.jn;
        const double selfW = *r.selfW, otherW = *r.otherW;
        const double next = std::clamp(r.acc - (selfW - otherW) * r.mass, -limit, limit);
        const double j = next - r.acc;
        r.acc = next;
        *r.selfW = selfW + r.selfInv * j;
        *r.otherW = otherW - r.otherInv * j;
    }
    if (batchedConstraints_ != 0) jointBatch_.solve(stepDt_);
}

// The impulses go back to their pairs for the next step's warm start (no pair ends between
// the solver and the end of Chipmunk's step).
void World::keepRollImpulses() {
    for (std::size_t i = 0; i < rollCount_; ++i) rollOwners_[i].pair->rollAcc[rollOwners_[i].side] = rolls_[i].acc;
    rollCount_ = 0;
}

// A pair that begins interacting deep inside each other (a filter or state change, a body
// placed into another) would be pushed apart by the solver as fast as joints pull back;
// it is ignored until the shapes separate instead. An impact is not such a pair: the depth
// that this step's approach explains does not count.
bool World::beginsDeep(const Shape& a, const Shape& b, cpArbiter* arb) const {
    if (arb->count == 0) return false;
    cpContactPointSet set = cpArbiterGetContactPointSet(arb);
    double deepest = 0.0;
    for (int i = 0; i < set.count; ++i) deepest = std::min(deepest, set.points[i].distance);
    if (deepest >= 0.0) return false;
    const cpBody* x = arb->body_a;
    const cpBody* y = arb->body_b;
    cpVect r1 = arb->contacts[0].r1, r2 = arb->contacts[0].r2;
    cpVect vr = cpvsub(cpvadd(y->v, cpvmult(cpvperp(r2), y->w)), cpvadd(x->v, cpvmult(cpvperp(r1), x->w)));
    double approach = std::max(0.0, -cpvdot(vr, arb->n)) * stepDt_;
    return -deepest - approach > kDeepShare * std::min(a.size(), b.size());
}

void World::onSeparate(cpArbiter* arb) {
    auto* ps = static_cast<PairState*>(arb->data);
    if (!ps) return;
    if (ps->interacting) endInteraction(*ps);
    arb->data = nullptr;
    freePair(ps);
}

void World::endInteraction(PairState& pair) {
    pair.interacting = false;
    pair.lasting.reset();
    dispatch(CbEvent::End, pair, nullptr);
}

void World::dispatch(CbEvent event, PairState& pair, cpArbiter* arb) {
    if (destroying_ || listeners_->count() == 0) return;
    // Taken before any handler runs: a handler may end the pair and its state be reused.
    Shape& a = *pair.a;
    Shape& b = *pair.b;
    const InteractionType kind = pair.kind;
    auto& found = listeners_->scratchAt(dispatchDepth_);
    auto& codes = listeners_->codesAt(dispatchDepth_);
    PairSides sides;
    const bool coded = event == CbEvent::Ongoing;
    if (coded) {
        listeners_->takeKept(pair.ongoing, static_cast<int>(event), kind, a, b, found, codes, sides);
    } else {
        listeners_->gather(static_cast<int>(event), kind, a, b, found);
    }
    if (found.empty()) return;
    ++dispatchDepth_;
    // Entries stay in place until no dispatch runs, so the list holds while handlers change it.
    // The kept matches hold until a handler changes a side; the listeners after it match anew.
    bool handled = false;
    for (std::size_t i = 0; i < found.size(); ++i) {
        const auto* e = found[i];
        if (e->removed) continue;
        InteractionListener& l = *e->listener;
        auto m = coded && (!handled || PairSides::of(a, b) == sides) ? fromCode(codes[i], a, b) : matchListener(l, a, b);
        if (!m) continue;
        handled = true;
        InteractionCallback cb;
        cb.event = event;
        cb.type = kind;
        cb.int1 = m->int1;
        cb.int2 = m->int2;
        cb.shape1 = m->shape1;
        cb.shape2 = m->shape2;
        cb.normal = kind == InteractionType::Collision ? normalFor(arb, m->shape1) : Vec2{};
        cb.listener = &l;
        try {
            l.handler(cb);
        } catch (const std::exception& ex) {
            logException("an interaction listener", &ex);
        } catch (...) {
            logException("an interaction listener", nullptr);
        }
    }
    --dispatchDepth_;
}

std::optional<PreFlag> World::askPre(PairState& pair, cpArbiter* arb) {
    std::optional<PreFlag> result;
    if (preListeners_->count() == 0) return result;
    Shape& a = *pair.a;
    Shape& b = *pair.b;
    const InteractionType kind = pair.kind;
    auto& found = preListeners_->scratchAt(dispatchDepth_);
    auto& codes = preListeners_->codesAt(dispatchDepth_);
    PairSides sides;
    preListeners_->takeKept(pair.pre, 0, kind, a, b, found, codes, sides);
    if (found.empty()) return result;
    ++dispatchDepth_;
    bool handled = false;
    for (std::size_t i = 0; i < found.size(); ++i) {
        const auto* e = found[i];
        if (e->removed) continue;
        PreListener& l = *e->listener;
        auto m = !handled || PairSides::of(a, b) == sides ? fromCode(codes[i], a, b) : matchListener(l, a, b);
        if (!m) continue;
        handled = true;
        PreCallback cb;
        cb.type = kind;
        cb.int1 = m->int1;
        cb.int2 = m->int2;
        cb.shape1 = m->shape1;
        cb.shape2 = m->shape2;
        cb.normal = kind == InteractionType::Collision ? normalFor(arb, m->shape1) : Vec2{};
        cb.listener = &l;
        try {
            if (auto f = l.handler(cb)) result = f;
        } catch (const std::exception& ex) {
            logException("a pre-contact listener", &ex);
        } catch (...) {
            logException("a pre-contact listener", nullptr);
        }
    }
    --dispatchDepth_;
    return result;
}

// Queries ---------------------------------------------------------------------------

std::optional<RayResult> World::rayCast(const Ray& ray, const InteractionFilter* filter) {
    if (!acceptFinite(ray.origin, "ray origin") || !acceptFinite(ray.direction, "ray direction")) return std::nullopt;
    double len = ray.direction.length();
    if (len <= 0.0 || !(ray.maxDistance > 0.0)) return std::nullopt;
    double maxDist = std::min(ray.maxDistance, 1e12);
    flush();
    flushStaticShapes();
    Vec2 end = ray.origin + ray.direction * (maxDist / len);
    struct Ctx {
        World* world;
        const InteractionFilter* filter;
        cpVect origin, end;
        std::optional<RayResult> best;
        double bestAlpha = 2.0;
    } ctx{this, filter, cv(ray.origin), cv(end), std::nullopt};
    auto visit = [](void*, void* candidate, void* data) -> cpFloat {
        auto* c = static_cast<Ctx*>(data);
        auto* cs = static_cast<cpShape*>(candidate);
        auto* s = static_cast<Shape*>(cpShapeGetUserData(cs));
        if (!s->body() || s->body()->world() != c->world) return 1.0;
        if (c->filter) {
            InteractionType kind = s->sensorEnabled()  ? InteractionType::Sensor
                                   : s->fluidEnabled() ? InteractionType::Fluid
                                                       : InteractionType::Collision;
            if (!filtersPass(*c->filter, *s->filter(), kind)) return 1.0;
        }
        cpSegmentQueryInfo info;
        if (!cpShapeSegmentQuery(cs, c->origin, c->end, 0.0, &info)) return 1.0;
        // Outer surfaces only: a shape that holds the ray's origin is not hit from inside.
        if (info.alpha <= 0.0) {
            cpPointQueryInfo inside;
            if (cpShapePointQuery(cs, c->origin, &inside) < 0.0) return 1.0;
        }
        if (info.alpha < c->bestAlpha) {
            c->bestAlpha = info.alpha;
            c->best = RayResult{s, 0.0, vv(info.point), vv(info.normal)};
        }
        return 1.0;
    };
    // A static hash walks its cells along the ray, so the ray is cut to where it can meet them.
    cpBB reach;
    if (staticReach(reach)) {
        double t0 = 0.0, t1 = 1.0;
        if (clipSegment(reach, ctx.origin, ctx.end, t0, t1)) {
            cpVect d = cpvsub(ctx.end, ctx.origin);
            cpSpatialIndexSegmentQuery(space_->staticShapes, nullptr, cpvadd(ctx.origin, cpvmult(d, t0)),
                                       cpvadd(ctx.origin, cpvmult(d, t1)), 1.0, visit, &ctx);
        }
    }
    cpSpatialIndexSegmentQuery(space_->dynamicShapes, nullptr, ctx.origin, ctx.end, 1.0, visit, &ctx);
    if (ctx.best) ctx.best->distance = ctx.bestAlpha * maxDist;
    return ctx.best;
}

void World::debugDraw(const DebugLineSink& sink, const DebugColours& colours) const {
    if (!sink) return;
    std::vector<Vec2> pts;
    for (const auto& body : bodies_.items()) {
        for (const auto& s : body->shapes()) {
            std::uint32_t colour = body->isStatic()      ? colours.staticShape
                                   : body->isKinematic() ? colours.kinematicShape
                                   : body->isSleeping()  ? colours.sleepingShape
                                                         : colours.dynamicShape;
            if (s->sensorEnabled()) colour = colours.sensorShape;
            if (s->fluidEnabled()) colour = colours.fluidShape;
            if (const Circle* c = s->asCircle()) {
                Vec2 centre = c->worldCentre();
                const int n = 16;
                for (int i = 0; i < n; ++i) {
                    double a0 = 2.0 * std::numbers::pi * i / n, a1 = 2.0 * std::numbers::pi * (i + 1) / n;
                    sink(centre + Vec2{std::cos(a0), std::sin(a0)} * c->radius(),
                         centre + Vec2{std::cos(a1), std::sin(a1)} * c->radius(), colour);
                }
                sink(centre, centre + Vec2{c->radius(), 0.0}.rotated(body->rotation()), colour);
            } else {
                pts = s->asPolygon()->worldVerts();
                for (std::size_t i = 0; i < pts.size(); ++i) sink(pts[i], pts[(i + 1) % pts.size()], colour);
            }
        }
    }
    for (const auto& j : joints_.items()) {
        if (j->body1() && j->body2()) sink(j->body1()->worldCOM(), j->body2()->worldCOM(), colours.joint);
    }
}

// Distance --------------------------------------------------------------------------

namespace {
// A shape's core in world coordinates: one point for a circle (with its radius), the
// corners for a polygon. Small polygons stay in the inline room, so a distance query (the
// magnets ask one per enemy every step) allocates nothing.
struct Convex {
    static constexpr std::size_t kInline = 16;
    Vec2 room[kInline];
    std::vector<Vec2> more;  // only for polygons of more corners
    const Vec2* pts = room;
    std::size_t n = 0;
    double radius = 0.0;
    Convex() = default;
    Convex(const Convex&) = delete;
    Convex& operator=(const Convex&) = delete;
};

void convexOf(const Shape& s, Convex& c) {
    if (const Circle* circle = s.asCircle()) {
        c.room[0] = circle->worldCentre();
        c.n = 1;
        c.radius = circle->radius();
        return;
    }
    const auto& local = s.asPolygon()->localVerts();
    Vec2* out = c.room;
    if (local.size() > Convex::kInline) {
        c.more.resize(local.size());
        out = c.more.data();
    }
    const Body* body = s.body();
    for (std::size_t i = 0; i < local.size(); ++i) out[i] = body ? body->localPointToWorld(local[i]) : local[i];
    c.pts = out;
    c.n = local.size();
}

Vec2 closestOnSegment(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a;
    double l2 = ab.lengthSquared();
    if (l2 <= 0.0) return a;
    double t = std::clamp((p - a).dot(ab) / l2, 0.0, 1.0);
    return a + ab * t;
}

// Distance between the cores (point or convex polygon) when they do not overlap.
double coreDistance(const Convex& a, const Convex& b, Vec2& pa, Vec2& pb) {
    double best = std::numeric_limits<double>::infinity();
    auto consider = [&](const Convex& fromC, const Convex& toC, bool swapped) {
        const Vec2* to = toC.pts;
        const std::size_t toSize = toC.n;
        for (std::size_t k = 0; k < fromC.n; ++k) {
            const Vec2 p = fromC.pts[k];
            if (toSize == 1) {
                double d = (p - to[0]).length();
                if (d < best) {
                    best = d;
                    pa = swapped ? to[0] : p;
                    pb = swapped ? p : to[0];
                }
                continue;
            }
            for (std::size_t i = 0; i < toSize; ++i) {
                Vec2 q = closestOnSegment(p, to[i], to[(i + 1) % toSize]);
                double d = (p - q).length();
                if (d < best) {
                    best = d;
                    pa = swapped ? q : p;
                    pb = swapped ? p : q;
                }
            }
        }
    };
    consider(a, b, false);
    consider(b, a, true);
    return best;
}

double shapeDistance(const Shape& a, const Shape& b, Vec2& pa, Vec2& pb) {
    cpShapeUpdate(a.cp(), a.body()->cp()->transform);
    cpShapeUpdate(b.cp(), b.body()->cp()->transform);
    // Chipmunk's query answers reliably with the circle first; swap back afterwards.
    bool swap = a.isPolygon() && b.isCircle();
    cpContactPointSet set = swap ? cpShapesCollide(b.cp(), a.cp()) : cpShapesCollide(a.cp(), b.cp());
    if (set.count > 0) {
        int k = 0;
        for (int i = 1; i < set.count; ++i)
            if (set.points[i].distance < set.points[k].distance) k = i;
        pa = vv(swap ? set.points[k].pointB : set.points[k].pointA);
        pb = vv(swap ? set.points[k].pointA : set.points[k].pointB);
        return set.points[k].distance;
    }
    Convex ca, cb;
    convexOf(a, ca);
    convexOf(b, cb);
    double d = coreDistance(ca, cb, pa, pb);
    Vec2 dir = (pb - pa).normalized();
    pa += dir * ca.radius;
    pb -= dir * cb.radius;
    return d - ca.radius - cb.radius;
}
}  // namespace

double distanceBody(const Body& a, const Body& b, Vec2& closestA, Vec2& closestB) {
    double best = std::numeric_limits<double>::infinity();
    for (const auto& sa : a.shapes()) {
        for (const auto& sb : b.shapes()) {
            Vec2 pa, pb;
            double d = shapeDistance(*sa, *sb, pa, pb);
            if (d < best) {
                best = d;
                closestA = pa;
                closestB = pb;
            }
        }
    }
    return best;
}

}  // namespace engine::physics
