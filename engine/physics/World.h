#pragma once
// The physics world: bodies, compounds, joints and listeners over one Chipmunk space.
//
// Rules this layer decides (Chipmunk only finds overlapping shapes and solves contacts):
//
// Interaction. Two shapes interact in one kind only: sensor when either shape is a sensor,
// else fluid when either is a fluid shape, else collision. They interact when each shape's
// group in that kind's pair overlaps the other's mask (bitwise and, both ways). Shapes of
// one body never interact; a joint with ignore set stops its two bodies interacting.
//
// Defaults. A shape made without a material gets its own Material with elasticity 0,
// dynamic friction 1, static friction 2, density 1, rolling friction 0.001; without a
// filter its own InteractionFilter with every group 1 and every mask all bits.
//
// Combination of two shapes' materials: elasticity is the larger of the two; dynamic,
// static and rolling friction are the geometric mean (sqrt(a * b)). Static friction acts
// while the relative tangential speed at the contact is below 2 units/s, dynamic above.
// Rolling friction acts inside the solver: in every iteration each contact of a circle on a
// dynamic body takes an angular impulse against the circle's spin relative to the other body,
// its accumulated size at most combined rolling friction x the contact's normal impulse x
// radius (warm-started from step to step like the contacts). So a ball neither rolls nor
// slides under a push that the rolling resistance and the static friction hold together.
//
// Deep overlaps. A collision pair that begins interacting while its shapes overlap deeper
// than half the smaller shape's size (circle radius, polygon inradius), beyond what this
// step's approach explains (a filter or state change, a body put into another), takes the
// lasting answer Ignore from the layer: no response until the shapes separate, its begin
// and end reported as usual, the pre-contact listeners not asked.
//
// Events. begin, ongoing and end are reported per pair of shapes (an interactor is the shape
// or, when only its body carries a type of the listener's set, its body): begin on the
// first step the pair interacts, ongoing on every later step it still does, end on the
// first step it no longer does. Every matching listener hears the event, in the order
// they were added; listeners added during a dispatch hear the next event. A listener's event,
// kind, options and owners are fixed when it is made: the world files it under them, so an
// event costs what the listeners that can hear it cost, not what the others do.
//
// Owners. A listener may name an owner for either side (Owners): that side then matches only
// a shape that carries the owner (Shape::setOwner) or whose body does (Body::setOwner), on
// top of its types. An object whose instances share their callback types listens this way
// for its own shapes: the world files such a listener under its owner, so each instance's
// listeners cost only the events its own shapes take part in. Pre-contact listeners (collision and fluid) run before begin; a lasting
// answer (Accept / Ignore) holds until the pair's interaction ends, a once answer for the
// current step only; begin and end are reported for ignored pairs too. When several
// pre-contact listeners answer, the last one added wins.
//
// End timing. A body, shape, compound or joint taken out of the world ends its pairs
// synchronously: the end events are reported before the removal call returns. A removal
// asked for inside a callback (the world is stepping) is carried out right after the step
// and its end events are reported then, before step() returns; the pairs of a body that is
// out of the world but not yet removed report their end during the step. A change of
// filter, sensor or fluid flag is seen at the next step: a pair that no longer interacts
// reports its end during that step.
//
// Changes from callbacks. Everything may be changed from inside any callback. What
// Chipmunk forbids during a step (adding or removing bodies, shapes and joints, changing
// body types, shape geometry, static positions and masses) is recorded at once and carried
// out right after the step, in the order asked; reads answer the new values at once.
//
// Continuous collision. A dynamic body that moves further in one step than half the size of
// its smallest solid shape (a bullet body: whenever it moves) has each shape's core, a circle
// of half its size about its centre, swept along the move against the static and kinematic
// shapes it collides with. At the first surface hit it is put back along its move to where
// its shape just reaches into the surface; the contact of that step then stops it as a slow
// landing would. Its velocity is kept, so a pair that is ignored lets it go on next step;
// a pair that holds the lasting answer Ignore is not swept against at all.
// Moving bodies are not swept against each other.
//
// Iterations. step(dt, velocityIterations, positionIterations): Chipmunk solves velocities
// and positions together, so the solver runs max(velocityIterations, positionIterations)
// iterations.
//
// Sleeping: a body at rest for 0.5 s of simulated time sleeps with its island; a sleeping
// pair reports no ongoing events and is not looked at again until it wakes. Shape, joint and
// force setters wake their bodies; writing the fields of a shared InteractionFilter does not.
//
// Membership: bodies() lists every body in the world, those of compounds included. A member
// taken out of a compound also leaves the compound's world. A joint acts only while both of
// its bodies are in its world; it waits for them and follows them out and in.
//
// Fluids: buoyancy and drag use the exact overlap of the shape with the fluid polygon
// (convex clipping for polygons, disc-and-polygon pieces for circles); a circular fluid
// shape takes part as a regular 32-gon of the same area. Drag is solved implicitly for the
// step along the relative velocity, so it never reverses the motion.
//
// Rays report outer surfaces only: a shape that holds the ray's origin is not hit.
//
// Safety: non-finite values are refused and logged; exceptions thrown by handlers are
// caught at the Chipmunk boundary and logged.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/physics/JointBatch.h"
#include "engine/physics/Roster.h"
#include "engine/physics/Types.h"
#include "engine/runtime/Subscription.h"

struct cpSpace;
struct cpArbiter;
struct cpBB;
struct cpBody;
struct cpShape;
struct cpContact;

namespace engine::physics {

class Body;
class Compound;
class Joint;
class Shape;
struct PairState;
struct SolverHook;

enum class InteractionType { Collision, Sensor, Fluid, Any };
enum class CbEvent { Begin, Ongoing, End };
enum class PreFlag { Accept, Ignore, AcceptOnce, IgnoreOnce };

// One side of an interaction as a listener sees it: the shape when the shape matched the
// listener's option, else its body.
struct Interactor {
    Shape* shape = nullptr;
    Body* body = nullptr;
    bool isShape() const { return shape != nullptr; }
    bool isBody() const { return shape == nullptr && body != nullptr; }
};

class InteractionListener;
class PreListener;
class World;

struct InteractionCallback {
    CbEvent event = CbEvent::Begin;
    InteractionType type = InteractionType::Collision;  // the kind of this interaction
    Interactor int1, int2;                              // in the listener's order
    Shape* shape1 = nullptr;                            // the shapes behind them
    Shape* shape2 = nullptr;
    Vec2 normal;  // collision normal from shape1 towards shape2 (zero for other kinds)
    InteractionListener* listener = nullptr;
};

struct PreCallback {
    InteractionType type = InteractionType::Collision;
    Interactor int1, int2;
    Shape* shape1 = nullptr;
    Shape* shape2 = nullptr;
    Vec2 normal;
    PreListener* listener = nullptr;
};

// The owners a listener's two sides must belong to (null: any shape of the side's types).
struct Owners {
    Owner first = nullptr;
    Owner second = nullptr;
};

class InteractionListener {
public:
    using Handler = std::function<void(const InteractionCallback&)>;
    static std::shared_ptr<InteractionListener> make(CbEvent event, InteractionType type, OptionType first, OptionType second,
                                                     Handler handler);
    static std::shared_ptr<InteractionListener> make(CbEvent event, InteractionType type, OptionType first, OptionType second,
                                                     Owners owners, Handler handler);
    InteractionListener(CbEvent event, InteractionType type, OptionType first, OptionType second, Handler handler,
                        Owners owners = {})
        : event(event),
          type(type),
          options1(std::move(first)),
          options2(std::move(second)),
          owner1(owners.first),
          owner2(owners.second),
          handler(std::move(handler)) {}

    // Read when the listener is added to a world, which files it by them.
    const CbEvent event;
    const InteractionType type;
    const OptionType options1, options2;
    const Owner owner1, owner2;
    Handler handler;
    World* world() const { return world_; }

private:
    friend class World;
    World* world_ = nullptr;
};

class PreListener {
public:
    // Answering nothing leaves the decision to other listeners (default: accept).
    using Handler = std::function<std::optional<PreFlag>(const PreCallback&)>;
    static std::shared_ptr<PreListener> make(InteractionType type, OptionType first, OptionType second, Handler handler);
    static std::shared_ptr<PreListener> make(InteractionType type, OptionType first, OptionType second, Owners owners,
                                             Handler handler);
    PreListener(InteractionType type, OptionType first, OptionType second, Handler handler, Owners owners = {})
        : type(type),
          options1(std::move(first)),
          options2(std::move(second)),
          owner1(owners.first),
          owner2(owners.second),
          handler(std::move(handler)) {}

    // Collision, Fluid or Any (sensors have no response to decide); read, with the options
    // and owners, when the listener is added to a world.
    const InteractionType type;
    const OptionType options1, options2;
    const Owner owner1, owner2;
    Handler handler;
    World* world() const { return world_; }

private:
    friend class World;
    World* world_ = nullptr;
};

struct Ray {
    Vec2 origin;
    Vec2 direction;  // need not be unit length
    double maxDistance = 1e9;
};

struct RayResult {
    Shape* shape = nullptr;
    double distance = 0.0;
    Vec2 point;
    Vec2 normal;  // outward normal of the surface hit
};

// Receives the debug drawing: one line segment with its colour (0xRRGGBB).
using DebugLineSink = std::function<void(Vec2 a, Vec2 b, std::uint32_t colour)>;
struct DebugColours {
    std::uint32_t staticShape = 0x808080;
    std::uint32_t dynamicShape = 0x40A0FF;
    std::uint32_t kinematicShape = 0xFF80FF;
    std::uint32_t sleepingShape = 0x305070;
    std::uint32_t sensorShape = 0x40FF40;
    std::uint32_t fluidShape = 0x4040FF;
    std::uint32_t joint = 0xFFFF40;
};

class World {
public:
    explicit World(Vec2 gravity = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Vec2 gravity() const { return gravity_; }
    void setGravity(Vec2 gravity);

    void step(double dt, int velocityIterations = 10, int positionIterations = 10);
    std::uint64_t stepCount() const { return steps_; }
    // On (the default), the solver takes the joints' rows from one list per kind (JointBatch);
    // off, Chipmunk's loop solves the joints one by one. The results are the same to the bit
    // (the switch is there to compare them).
    void setJointRows(bool on) { jointRows_ = on; }
    double time() const { return time_; }

    // Every body in the world (directly or through a compound), in order of arrival.
    const std::vector<std::shared_ptr<Body>>& bodies() const { return bodies_.items(); }
    // The bodies that move and are awake, read from Chipmunk's list of awake bodies, so that
    // sleeping and static bodies are not looked at; in that list's order. A walk that makes
    // nothing: awakeBody(i) for i below awakeBodyCount() (null where the entry is not a moving
    // awake member), valid until the world changes (a step, a body joining or leaving).
    std::size_t awakeBodyCount() const;
    Body* awakeBody(std::size_t i) const;
    std::vector<Body*> liveBodies() const;
    // The compounds put into the world directly (not as a child of another compound).
    const std::vector<std::shared_ptr<Compound>>& compounds() const { return compounds_.items(); }
    const std::vector<std::shared_ptr<Joint>>& joints() const { return joints_.items(); }

    // Takes every body, compound and joint out (reporting their end events), then drops
    // every listener.
    void clear();

    void add(std::shared_ptr<Body> body);
    void add(std::shared_ptr<Compound> compound);
    void add(std::shared_ptr<Joint> joint);
    void addListener(std::shared_ptr<InteractionListener> listener);
    void removeListener(InteractionListener& listener);
    void addListener(std::shared_ptr<PreListener> listener);
    void removeListener(PreListener& listener);
    // Adds the listener as addListener does and returns the handle that removes it again;
    // the handle does nothing once the listener has left the world some other way (removed,
    // moved to another world, cleared, the world destroyed).
    [[nodiscard]] engine::runtime::Subscription subscribe(std::shared_ptr<InteractionListener> listener);
    [[nodiscard]] engine::runtime::Subscription subscribe(std::shared_ptr<PreListener> listener);
    std::size_t listenerCount() const;

    // The nearest outer-surface hit along the ray; the filter, when given, is tested with
    // the same overlap rule as shapes (in the pair of the shape's own kind).
    std::optional<RayResult> rayCast(const Ray& ray, const InteractionFilter* filter = nullptr);

    // Draws every shape (and joint) as lines.
    void debugDraw(const DebugLineSink& sink, const DebugColours& colours = {}) const;

    // True while Chipmunk runs a step or a removal callback: structural changes are deferred.
    bool locked() const;
    cpSpace* space() const { return space_; }

    // Internal to the layer.
    void scheduleSync(std::shared_ptr<Body> body);
    void scheduleSync(std::shared_ptr<Joint> joint);
    void scheduleMass(std::shared_ptr<Body> body);
    void waitForBodies(std::shared_ptr<Joint> joint);
    void attachBody(const std::shared_ptr<Body>& body);
    void detachBody(Body& body);
    void attachJoint(const std::shared_ptr<Joint>& joint);
    void detachJoint(Joint& joint);
    void attachCompound(const std::shared_ptr<Compound>& compound);
    void detachCompound(Compound& compound);
    void flush();
    bool onBegin(cpArbiter* arb);
    bool onPreSolve(cpArbiter* arb);
    void onSeparate(cpArbiter* arb);
    // Called by a dynamic body right after Chipmunk moved it (before: its old centre of gravity).
    void sweep(Body& body, Vec2 before);
    // Continuous collision: a shape's core is this share of its size (Shape::size).
    static constexpr double kSweepCoreShare = 0.5;
    // Where Chipmunk's position and velocity passes over the awake bodies are in its list
    // during a step, so that each body's update can read the bodies after it ahead (Body.cpp);
    // -1 once a pass has left the list's order.
    struct BodyPasses {
        int position = 0;
        int velocity = 0;
    };
    BodyPasses bodyPasses;
    // Walks over fewer awake bodies than this read nothing ahead: their bodies stay in the
    // cache from one step to the next.
    static constexpr int kReadAheadFrom = 256;
    void solverPreStep(double dt);
    void solverWarmStart(double coef);
    void solverIterate();
    void solverDone();
    void staticShapeAdded(Shape& shape);
    // A static shape was moved or reshaped in place.
    void staticMoved();
    // A body in the space was made static, its shapes taken into the static index.
    void bodyMadeStatic(std::size_t shapes);

private:
    bool beginsDeep(const Shape& a, const Shape& b, cpArbiter* arb) const;
    PairState* newPair(cpArbiter* arb);
    void freePair(PairState* pair);
    void endInteraction(PairState& pair);
    void dispatch(CbEvent event, PairState& pair, cpArbiter* arb);
    std::optional<PreFlag> askPre(PairState& pair, cpArbiter* arb);
    void compactListeners(bool always);
    void flushStaticShapes();
    void useStaticHash();
    void makeStaticRoom();
    bool staticReach(cpBB& out);
    cpBB sleepingBox() const;
    void noteSleepers();
    void applyMasses();
    void combineMaterials(PairState& pair) const;
    void keepRollImpulses();

    cpSpace* space_;
    Vec2 gravity_;
    std::uint64_t steps_ = 0;
    double time_ = 0.0;
    double stepDt_ = 0.0;
    Roster<Body, true> bodies_;
    Roster<Compound> compounds_;
    Roster<Joint> joints_;
    // The listeners, indexed by what they can hear (World.cpp).
    template <class L>
    struct ListenerTable;
    std::unique_ptr<ListenerTable<InteractionListener>> listeners_;
    std::unique_ptr<ListenerTable<PreListener>> preListeners_;
    int dispatchDepth_ = 0;
    std::vector<std::shared_ptr<Body>> syncBodies_;
    std::vector<std::shared_ptr<Joint>> syncJoints_;
    std::vector<std::shared_ptr<Body>> massBodies_;
    std::vector<std::shared_ptr<Body>> syncScratch_, massScratch_;
    std::vector<std::shared_ptr<Joint>> syncJointScratch_;
    std::vector<std::weak_ptr<Joint>> waitingJoints_;
    std::vector<std::weak_ptr<Shape>> pendingStatic_;
    std::size_t staticCount_ = 0;            // shapes put into the static index (a bound: removals are not counted)
    bool staticHash_ = false;                // the static index is a spatial hash (else Chipmunk's tree)
    std::size_t hashSizedFor_ = 0;           // the static count the hash was last sized for
    std::size_t staticRoom_ = 0;             // shapes the static index has room for (StaticIndexRoom)
    double staticBounds_[4] = {0, 0, 0, 0};  // l, b, r, t of the static shapes put in
    bool staticBoundsStale_ = false;
    // The box of the sleeping bodies' shapes (also in the static index), made again only when
    // Chipmunk's list of sleeping groups has changed since (sleepingRoots_ is that list).
    std::vector<cpBody*> sleepingRoots_;
    bool sleepingStale_ = true;
    double sleepingBounds_[4] = {0, 0, 0, 0};
    bool sleepingAny_ = false;
    bool flushing_ = false;
    bool destroying_ = false;
    // One rolling-resistance row per circle contact of the current step, laid out for the
    // solver's iterations: everything a row reads is worked out once in the pre-step, so an
    // iteration is a fixed run of loads and arithmetic with no branch and no lookup.
    struct Roll {
        // The contact's accumulated normal impulse, which limits the roll's: Chipmunk gives a
        // pair with a circle one contact point, and keeps its impulse at zero or above.
        const double* jn;
        double* selfW;    // the angular velocity of the circle's body
        double* otherW;   // that of the other body, read and written; the row's copy of it
                          // (`sink`) when that body takes no impulse
        double selfInv;   // the inverse moments; 0 for an other body that does not move (or
        double otherInv;  // cannot turn), which the opposite impulse then leaves alone
        double muRadius;
        double mass;  // inverse of the summed inverse moments
        double acc;   // the accumulated impulse, the pair's again after the step
        // The spin of an other body that takes no impulse, which no row or joint changes in the
        // solver: a copy per row, so that the rows on one floor do not wait on each other's
        // writes of nothing to one place.
        double sink;
    };
    // Whose impulse each row carries, beside the rows (read once, after the step).
    struct RollOwner {
        PairState* pair;
        int side;
    };
    SolverHook* hook_ = nullptr;
    cpBody* hookBodies_[2] = {nullptr, nullptr};
    std::vector<Roll> rolls_;
    std::vector<RollOwner> rollOwners_;
    std::size_t rollCount_ = 0;  // this step's rows: the lists' first (they keep their size)
    // The rows planned in the contacts' order with their waves (World::solverPreStep).
    struct RollPlan {
        cpArbiter* arb;
        PairState* pair;
        int side;
        bool otherMoves;
        std::uint32_t wave;
    };
    std::vector<RollPlan> rollPlans_;
    // The solver's waves (rows and joints that share no body, World::solverPreStep): the bodies'
    // next waves in this pass by address, and where each wave starts.
    struct SolverSeen {
        const void* key = nullptr;
        std::uint32_t stamp = 0;  // the solverStamp_ of the pass it belongs to; older ones are free
        std::uint32_t wave = 0;   // the wave after the body's last row or joint
    };
    void startWaves();
    std::uint32_t solverWave(const void* first, const void* second);
    void orderJoints();
    std::uint32_t solverStamp_ = 0;
    std::vector<SolverSeen> solverSeen_;
    std::vector<std::uint32_t> waveStarts_;
    // The joints' waves (each with its kind: wave x Joint::kSolverKinds + kind), and Chipmunk's
    // list of constraints in its own order while the solver takes them by wave (empty otherwise).
    std::vector<std::uint32_t> jointWaves_;
    std::vector<void*> jointOrder_;
    // The list in its own order at the last step (after it), its layout by wave (empty: its
    // own order) and the Joint::layoutStamp the waves were found at.
    std::vector<void*> jointKept_;
    std::vector<void*> jointLaidOut_;
    std::uint64_t jointStamp_ = 0;
    // The joints' rows of this step, and the length of Chipmunk's list while it is cut to the
    // hook for the solver (0 otherwise).
    JointBatch jointBatch_;
    int batchedConstraints_ = 0;
    bool jointRows_ = true;
    // The solid shapes of kinematic bodies in this step, each with its box as the step
    // began: the swept test reads the boxes of a few of them for every fast shape, from
    // one list rather than from each shape.
    struct KinematicSolid {
        double l, b, r, t;
        cpShape* shape;
    };
    std::vector<KinematicSolid> kinematicSolids_;
    std::uint64_t sweepKinematicStamp_ = 0;  // the Shape::kinematicStamp they were found at
    // When there are more than a few of them, the same boxes sorted by their left edges with
    // each one's place in the list, and the widest box's width: a fast shape looks only at
    // those whose left edges lie within reach of its move (empty: it looks at every one).
    struct KinematicEdge {
        double l, b, r, t;
        std::uint32_t index;
    };
    std::vector<KinematicEdge> kinematicByLeft_;
    double kinematicWidest_ = 0.0;
    void sortKinematicSolids();
    void sweepKinematics(cpBB box, void* hit) const;
    std::vector<std::unique_ptr<PairState>> pairPool_;
    std::vector<PairState*> freePairs_;
};

// Signed distance between two bodies' shapes (negative when they overlap); writes the
// closest point on each body. Circles and convex polygons; a body without shapes gives
// infinity and leaves the points as they are.
double distanceBody(const Body& a, const Body& b, Vec2& closestA, Vec2& closestB);

}  // namespace engine::physics
