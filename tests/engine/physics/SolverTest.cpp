// Behaviour inside the solver, tried on the game's droplet: rolling resistance, swept
// collision of fast bodies, pairs that begin deep inside each other and the solver's order.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <numbers>
#include <vector>

#include "Droplet.h"
#include "engine/physics/ChipmunkInc.h"

using namespace engine::physics;
using namespace physics_test;

namespace {
constexpr int kSecond = 77;  // game steps per simulated second (1 / (1/48 x 0.625) = 76.8)

std::shared_ptr<Body> floorAt(World& world, double angle, std::shared_ptr<Material> material = floorMaterial()) {
    auto floor = Body::make(BodyType::Static);
    floor->addShape(Polygon::rect(-3000, 0, 6000, 100, material, floorFilter()));
    floor->setRotation(angle);
    world.add(floor);
    return floor;
}

double degrees(double d) { return d * std::numbers::pi / 180.0; }
}  // namespace

// A ball of rolling friction 100 pushed sideways by a fraction of its weight neither rolls
// nor slides: the rolling resistance acts inside the solver, against the contact's friction.
TEST(RollingFriction, PushedBallStaysPut) {
    for (double push : {0.1, 0.5, 1.0}) {
        World world({0, kGameGravity});
        floorAt(world, 0);
        auto ball = Body::make(BodyType::Dynamic, {0, -kBallRadius});
        ball->addShape(Circle::make(kBallRadius, {}, waterMaterial(), waterBalls()));
        world.add(ball);
        for (int i = 0; i < kSecond / 2; ++i) gameStep(world);
        double x0 = ball->position().x;
        ball->setForce({push * ball->mass() * kGameGravity, 0});
        for (int i = 0; i < 10 * kSecond; ++i) gameStep(world);
        EXPECT_LT(std::abs(ball->position().x - x0), 1.0) << "push " << push;
    }
}

// The default rolling friction is small: a ball still rolls down a slope.
TEST(RollingFriction, LowRollingFrictionStillRolls) {
    World world({0, kGameGravity});
    floorAt(world, degrees(10), Material::make());
    auto ball = Body::make(BodyType::Dynamic, Vec2{0, -kBallRadius - 0.5}.rotated(degrees(10)));
    ball->addShape(Circle::make(kBallRadius));
    world.add(ball);
    for (int i = 0; i < 2 * kSecond; ++i) gameStep(world);
    EXPECT_GT(ball->position().x, 200.0);
    EXPECT_GT(std::abs(ball->angularVel()), 10.0);  // rolling, not sliding
}

// The droplet at rest weights stays on slopes of 5, 10 and 20 degrees and falls asleep;
// the ice droplet (static friction 2) stays on 10 degrees.
TEST(RollingFriction, DropletStaysOnSlopes) {
    struct Case {
        bool ice;
        double slope;
    };
    for (Case c : {Case{false, 5}, Case{false, 10}, Case{false, 20}, Case{true, 5}, Case{true, 10}}) {
        World world({0, kGameGravity});
        floorAt(world, degrees(c.slope));
        Droplet drop(Vec2{0, -kRing - kBallRadius - 1}.rotated(degrees(c.slope)));
        if (c.ice) drop.freeze();
        world.add(drop.compound);
        for (int i = 0; i < kSecond; ++i) gameStep(world);
        Vec2 start = drop.ringMean();
        bool slept = false;
        for (int i = 0; i < 10 * kSecond; ++i) {
            gameStep(world);
            slept = slept || drop.asleep();
        }
        EXPECT_LT((drop.ringMean() - start).length(), 5.0) << (c.ice ? "ice " : "water ") << c.slope;
        // The ice ring's stiff 50 Hz pivots keep a small jitter, so only water is asked to sleep.
        if (!c.ice) {
            EXPECT_TRUE(slept) << "water " << c.slope;
        }
    }
}

// The droplet dropped onto a thin static slab: no ball ends below it, whatever the height.
TEST(ContinuousCollision, DropletNeverPassesAThinSlab) {
    for (double thickness : {5.0, 10.0, 20.0, 40.0}) {
        for (double height : {200.0, 640.0, 1280.0, 2560.0}) {
            World world({0, kGameGravity});
            auto slab = Body::make(BodyType::Static);
            slab->addShape(Polygon::rect(-400, 0, 800, thickness, floorMaterial(), floorFilter()));
            world.add(slab);
            Droplet drop({0, -height - kRing - kBallRadius});
            world.add(drop.compound);
            for (int i = 0; i < 4 * kSecond; ++i) gameStep(world);
            int below = 0;
            for (auto& b : drop.balls) below += b->position().y > thickness / 2 ? 1 : 0;
            EXPECT_EQ(below, 0) << "slab " << thickness << " height " << height;
            EXPECT_LT(drop.maxRingRadius(), 2 * kRing) << "slab " << thickness << " height " << height;
        }
    }
}

// A ball rising fast through a thin kinematic slab whose pre-contact answer is a lasting
// Ignore goes on through; it was held at the slab's underside by the sweep, step after
// step, for as long as it kept moving. With Accept it stays below.
TEST(ContinuousCollision, ALastingIgnorePassesAFastBallThrough) {
    for (PreFlag answer : {PreFlag::Ignore, PreFlag::Accept}) {
        World world({0, 0});
        auto slab = Body::make(BodyType::Kinematic);
        slab->addShape(Polygon::rect(-200, 0, 400, 20, floorMaterial(), floorFilter()));
        world.add(slab);
        auto ball = Body::make(BodyType::Dynamic, {0, 60});
        ball->addShape(Circle::make(5.5));
        world.add(ball);
        world.addListener(PreListener::make(InteractionType::Collision, OptionType{CbType::ANY_SHAPE},
                                            OptionType{CbType::ANY_SHAPE}, [answer](const PreCallback&) { return answer; }));
        for (int i = 0; i < kSecond; ++i) {
            ball->setVelocity({0, -600});  // a rising cloud keeps its speed
            gameStep(world);
        }
        if (answer == PreFlag::Ignore) EXPECT_LT(ball->position().y, -100);
        else EXPECT_GT(ball->position().y, 20);
    }
}

// A fast body whose smallest solid shape shrinks after it has moved (a radius made smaller,
// a small sensor made solid, a small shape put in place of a large one) is swept by its new
// size: unswept, a circle of radius 2 moving 10 units a step passes a slab 1 unit thick.
TEST(ContinuousCollision, SweptByTheShapesItHasNow) {
    enum Change { Radius, Sensor, Swap };
    for (Change change : {Radius, Sensor, Swap}) {
        World world({0, 0});
        auto slab = Body::make(BodyType::Static);
        slab->addShape(Polygon::rect(-200, 0, 400, 1, floorMaterial(), floorFilter()));
        world.add(slab);
        auto ball = Body::make(BodyType::Dynamic, {0, -302.5});
        auto* large = ball->addShape(Circle::make(30));
        Shape* small = ball->addShape(Circle::make(2));
        small->setSensorEnabled(true);
        world.add(ball);
        gameStep(world);
        switch (change) {
            case Radius: large->asCircle()->setRadius(2); break;
            case Sensor: small->setSensorEnabled(false); break;
            case Swap:
                ball->removeShape(*large);
                ball->addShape(Circle::make(2));
                break;
        }
        ball->setPosition({0, -102.5});
        for (int i = 0; i < 40; ++i) {
            ball->setVelocity({0, 10.0 / kStep});
            gameStep(world);
        }
        EXPECT_LT(ball->position().y, 0.0) << "change " << change;
    }
}

// A fast ball is swept against a thin kinematic slab whether the world has few kinematic
// shapes (looked at one by one), some dozens (looked up by their left edges, among posts
// whose left edges lie between the wide slab's and the ball, still or moving past each
// other and the slab, so that their order changes from step to step) or many (found through
// the index of moving shapes).
TEST(ContinuousCollision, KinematicSlabStopsAFastBallAmongFewOrManyKinematicShapes) {
    struct Case {
        int others;
        double ballX;
        double speed;  // of the slab and, in turn either way, of the posts
    };
    for (Case c : {Case{0, 0, 0}, Case{30, 0, 0}, Case{30, 190, 0}, Case{30, 150, 300}, Case{30, -190, -300}, Case{100, 0, 0}}) {
        World world({0, 0});
        auto slab = Body::make(BodyType::Kinematic);
        slab->addShape(Polygon::rect(-200, 0, 400, 1, floorMaterial(), floorFilter()));
        slab->setVelocity({c.speed / 4, 0});
        world.add(slab);
        std::vector<std::shared_ptr<Body>> posts;
        for (int i = 0; i < c.others; ++i) {
            const bool near = c.others < 64;
            auto post = Body::make(BodyType::Kinematic, {near ? -300.0 + 30.0 * i : 1000.0 + 30.0 * i, 500});
            post->addShape(Polygon::box(10, 10));
            post->setVelocity({i % 2 ? c.speed : -c.speed, 0});
            world.add(post);
            posts.push_back(post);
        }
        auto ball = Body::make(BodyType::Dynamic, {c.ballX, -102.5});
        ball->addShape(Circle::make(2));
        world.add(ball);
        for (int i = 0; i < 40; ++i) {
            ball->setVelocity({0, 10.0 / kStep});
            gameStep(world);
        }
        EXPECT_LT(ball->position().y, 0.0) << c.others << " other kinematic shapes, ball at " << c.ballX << ", speed " << c.speed;
    }
}

// A kinematic slab that becomes solid after the world has stepped (and made its list of
// kinematic shapes) stops a fast ball all the same, whichever way it becomes one: a body
// joins the world, a shape joins a kinematic body, a body turns kinematic, a sensor turns
// solid, or the slab is moved into the ball's way.
TEST(ContinuousCollision, KinematicSlabMadeAfterTheWorldHasSteppedStopsAFastBall) {
    enum Change { Joins, ShapeAdded, TurnsKinematic, SensorOff, Moved };
    for (Change change : {Joins, ShapeAdded, TurnsKinematic, SensorOff, Moved}) {
        World world({0, 0});
        auto other = Body::make(BodyType::Kinematic, {1000, 500});  // the list is not empty
        other->addShape(Polygon::box(10, 10));
        world.add(other);
        auto slab =
            Body::make(change == TurnsKinematic ? BodyType::Dynamic : BodyType::Kinematic, {0, change == Moved ? 800.0 : 0.0});
        if (change != ShapeAdded) {
            Shape* s = slab->addShape(Polygon::rect(-200, 0, 400, 1, floorMaterial(), floorFilter()));
            if (change == SensorOff) s->setSensorEnabled(true);
        }
        if (change != Joins) world.add(slab);
        auto ball = Body::make(BodyType::Dynamic, {0, -102.5});
        ball->addShape(Circle::make(2));
        world.add(ball);
        for (int i = 0; i < 3; ++i) gameStep(world);
        switch (change) {
            case Joins: world.add(slab); break;
            case ShapeAdded: slab->addShape(Polygon::rect(-200, 0, 400, 1, floorMaterial(), floorFilter())); break;
            case TurnsKinematic: slab->setType(BodyType::Kinematic); break;
            case SensorOff: slab->shapes().front()->setSensorEnabled(false); break;
            case Moved: slab->setPosition({0, 0}); break;
        }
        ball->setPosition({0, -102.5});
        for (int i = 0; i < 40; ++i) {
            ball->setVelocity({0, 10.0 / kStep});
            if (change == TurnsKinematic) slab->setVelocity({0, 0});
            gameStep(world);
        }
        EXPECT_LT(ball->position().y, 0.0) << "change " << change;
    }
}

// A liquid droplet half-way down a sponge (which it passes by filter) turns to ice: the
// pairs that begin deep inside each other must not blow the ring apart (one large block
// sent balls off at 5 700 units/s and the ring out to a radius of 220). Sponges of one
// block and traced in cells, the droplet half-way and three quarters down.
TEST(DeepOverlap, FreezingInsideASpongeKeepsTheRing) {
    for (double cell : {100.0, 400.0}) {
        for (double depth : {200.0, 300.0}) {
            World world({0, kGameGravity});
            floorAt(world, 0)->setPosition({0, 400});  // the sponge lies on the floor
            auto sponge = Body::make(BodyType::Static);
            for (double x = -200; x < 200; x += cell)
                for (double y = 0; y < 400; y += cell) {
                    sponge->addShape(Polygon::rect(x, y, cell, cell, floorMaterial(), spongeFilter()));
                    auto* fluid = sponge->addShape(Polygon::rect(x, y, cell, cell, floorMaterial(), spongeFilter()));
                    fluid->setFluidEnabled(true);
                    fluid->setFluidDensity(1);
                    fluid->setViscosity(30);
                }
            world.add(sponge);
            Droplet drop({0, -40});
            world.add(drop.compound);
            for (int steps = 0; drop.ringMean().y < depth && steps < 20 * kSecond; ++steps) gameStep(world);
            ASSERT_GE(drop.ringMean().y, depth) << "the liquid droplet sinks into the sponge";
            drop.freeze();
            double fastest = 0, widest = 0;
            for (int i = 0; i < 3 * kSecond; ++i) {
                gameStep(world);
                fastest = std::max(fastest, drop.maxBallSpeed());
                widest = std::max(widest, drop.maxRingRadius());
            }
            EXPECT_LT(fastest, 1000.0) << "cell " << cell << " depth " << depth;
            EXPECT_LT(widest, 1.6 * kRing) << "cell " << cell << " depth " << depth;
        }
    }
}

// Within a step the solver takes the joints in an order of its own (those sharing no body
// side by side); between steps Chipmunk's list of constraints is in its own order again, which
// its removals and additions when bodies sleep and wake build on. A droplet and a pile of balls
// land, roll and come to rest; every step that leaves the list's members as they were leaves
// their order too.
TEST(SolverOrder, ChipmunksConstraintListKeepsItsOrderBetweenSteps) {
    World world({0, kGameGravity});
    floorAt(world, 0);
    Droplet droplet({0, -80});
    world.add(droplet.compound);
    std::vector<std::shared_ptr<PivotJoint>> links;
    std::shared_ptr<Body> last;
    for (int i = 0; i < 6; ++i) {
        auto ball = Body::make(BodyType::Dynamic, {120.0 + 14.0 * i, -30.0});
        ball->addShape(Circle::make(kBallRadius, {}, waterMaterial(), waterBalls()));
        world.add(ball);
        if (last) {
            auto link = PivotJoint::make(last, ball, {7, 0}, {-7, 0});
            world.add(link);
            links.push_back(link);
        }
        last = ball;
    }
    auto constraints = [&] {
        std::vector<cpConstraint*> out;
        cpSpaceEachConstraint(
            world.space(), [](cpConstraint* c, void* v) { static_cast<std::vector<cpConstraint*>*>(v)->push_back(c); }, &out);
        return out;
    };
    int compared = 0;
    for (int i = 0; i < 4 * kSecond; ++i) {
        const auto before = constraints();
        gameStep(world);
        const auto after = constraints();
        if (after.size() != before.size() || !std::is_permutation(before.begin(), before.end(), after.begin())) continue;
        EXPECT_EQ(after, before) << "step " << i;
        ++compared;
    }
    EXPECT_GT(compared, 2 * kSecond);
}

// The joints' layout is kept from step to step while the list of constraints stays, and must
// follow what it was found from besides the list: leaving the list and coming back at its end
// may leave the list as it was. Two equal worlds: a chain of balls and, far from it, a pair of
// balls on a joint. In both, one change is made after 10 steps; in one of them the far joint
// also leaves and comes back, which changes the list (so that world lays its joints out afresh)
// but not the order of any two joints that share a body: the chains move the same to the bit.
TEST(SolverOrder, TheJointsLayoutFollowsTheirBodiesAndTypes) {
    struct Chain {
        World world{{0, kGameGravity}};
        std::vector<std::shared_ptr<Body>> balls;
        std::vector<std::shared_ptr<PivotJoint>> joints;
        std::shared_ptr<PivotJoint> far;
        explicit Chain(int staticBall) {
            floorAt(world, 0);
            auto ball = [&](double x, double y, BodyType type) {
                auto b = Body::make(type, {x, y});
                b->addShape(Circle::make(kBallRadius, {}, waterMaterial(), waterBalls()));
                world.add(b);
                return b;
            };
            for (int i = 0; i < 6; ++i)
                balls.push_back(
                    ball(14.0 * i, -kBallRadius - 10.0 * (i % 2), i == staticBall ? BodyType::Static : BodyType::Dynamic));
            for (int i = 0; i + 1 < 6; ++i) joints.push_back(PivotJoint::make(balls[i], balls[i + 1], {7, 0}, {-7, 0}));
            far = PivotJoint::make(ball(1000, -kBallRadius, BodyType::Dynamic), ball(1014, -kBallRadius, BodyType::Dynamic),
                                   {7, 0}, {-7, 0});
            joints.push_back(far);
            joints.push_back(PivotJoint::make(balls[0], balls[1], {0, 3}, {0, 3}));
            for (auto& j : joints) world.add(j);
        }
    };
    struct Case {
        const char* name;
        int staticBall;  // -1: none
        void (*change)(Chain&);
    };
    const Case cases[] = {
        // The last joint moves from the first two balls to the first and the last.
        {"a joint given another body", -1, [](Chain& c) { c.joints.back()->setBody2(c.balls[5]); }},
        // The same through a new joint in the old one's place (and, from the heap, mostly at
        // its address).
        {"a joint replaced by one on other bodies", -1,
         [](Chain& c) {
             c.joints.back()->setWorld(nullptr);
             c.joints.back().reset();
             c.joints.back() = PivotJoint::make(c.balls[0], c.balls[5], {0, 3}, {0, 3});
             c.world.add(c.joints.back());
         }},
        // A static link of the chain turns dynamic: the joints on either side of it, in
        // different waves while it did not count, must now follow each other.
        {"a static ball made dynamic", 3, [](Chain& c) { c.balls[3]->setType(BodyType::Dynamic); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Chain same(k.staticBall), changed(k.staticBall);
        for (int i = 0; i < 10; ++i) {
            gameStep(same.world);
            gameStep(changed.world);
        }
        k.change(same);
        k.change(changed);
        changed.far->setWorld(nullptr);
        changed.world.add(changed.far);
        for (int i = 0; i < 20; ++i) {
            gameStep(same.world);
            gameStep(changed.world);
        }
        for (std::size_t i = 0; i < same.balls.size(); ++i) {
            EXPECT_EQ(same.balls[i]->position().x, changed.balls[i]->position().x) << "ball " << i;
            EXPECT_EQ(same.balls[i]->position().y, changed.balls[i]->position().y) << "ball " << i;
            EXPECT_EQ(same.balls[i]->angularVel(), changed.balls[i]->angularVel()) << "ball " << i;
        }
    }
}

// The solver takes the joints' rows from lists of its own; Chipmunk's loop, solving the joints
// one by one, must give the same results to the bit. Four droplets on a floor with line joints
// to their centres (stiff and soft), and on the way: one freezes (pivots go out of force and
// turn stiff), one pivot stops warm starting, one chord goes out of force, a droplet is thrown,
// a chord with a range and a finite force and a weld join two droplets' balls.
TEST(SolverOrder, JointRowsMoveBodiesAsChipmunksOwnLoopDoes) {
    struct Scene {
        World world{{0, kGameGravity}};
        std::vector<std::unique_ptr<Droplet>> droplets;
        std::vector<std::shared_ptr<Joint>> joints;
        explicit Scene(bool rows) {
            world.setJointRows(rows);
            floorAt(world, 0);
            for (int k = 0; k < 4; ++k) {
                auto d = std::make_unique<Droplet>(Vec2{k * 90.0, -80.0 - 30 * k});
                world.add(d->compound);
                for (int j = 0; j < 12; j += 3) {
                    auto line = LineJoint::make(d->centre, d->balls[j], d->centre->worldPointToLocal(d->balls[j]->position()), {},
                                                Droplet::ringOffset(j) / kRing, -16.5, 5.5);
                    line->setIgnore(true);
                    line->setStiff(k % 2 == 0);
                    d->compound->addJoint(line);
                    joints.push_back(line);
                }
                for (auto& p : d->pivots) joints.push_back(p);
                for (auto& c : d->chords) joints.push_back(c);
                droplets.push_back(std::move(d));
            }
            auto range = DistanceJoint::make(droplets[2]->balls[0], droplets[3]->balls[0], {}, {}, 60, 95);
            range->setMaxForce(40000);
            world.add(range);
            joints.push_back(range);
            auto weld = WeldJoint::make(droplets[0]->balls[3], droplets[1]->balls[9], {}, {});
            world.add(weld);
            joints.push_back(weld);
        }
        void step(int i) {
            if (i == 150) droplets[1]->freeze();
            if (i == 200) droplets[2]->pivots[3]->setWarmStarting(false);
            if (i == 250) droplets[0]->centre->applyImpulse({4000, -9000});
            if (i == 300) droplets[3]->chords[2]->setActive(false);
            gameStep(world);
        }
        std::vector<std::uint64_t> state() const {
            std::vector<std::uint64_t> out;
            auto put = [&](double v) { out.push_back(std::bit_cast<std::uint64_t>(v)); };
            for (auto& d : droplets)
                for (auto* b : {d->centre.get(), d->balls[0].get(), d->balls[3].get(), d->balls[6].get(), d->balls[9].get()}) {
                    put(b->position().x);
                    put(b->position().y);
                    put(b->velocity().x);
                    put(b->velocity().y);
                    put(b->rotation());
                    put(b->angularVel());
                }
            for (auto& j : joints) put(j->impulse());
            return out;
        }
    };
    Scene rows(true), loop(false);
    for (int i = 0; i < 500; ++i) {
        rows.step(i);
        loop.step(i);
        ASSERT_EQ(rows.state(), loop.state()) << "step " << i;
    }
}
