/*
 * Runs small physics scenes for a fixed number of steps and checks where bodies end up: floating
 * or sinking in a fluid, hanging from joints, or held together as a soft ring. Expected values
 * come from hand-worked physics, so gravity, start positions and step counts belong together, and
 * changing one means reworking the limits. Gravity is positive y, so y grows downwards and a
 * smaller y is higher. The last test needs no world and checks the overlap geometry directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "Filters.h"
#include "engine/physics/Fluid.h"

using namespace engine::physics;
using namespace physics_test;

namespace {
// The pool spans x from -200 to 200 and y from 0 to 400, so its surface is at y = 0 and bodies
// must stay within those bounds to remain under water.
std::shared_ptr<Body> fluidPool(World& world, double density, double viscosity) {
    auto pool = Body::make(BodyType::Static);
    auto& water = *pool->addShape(Polygon::rect(-200, 0, 400, 400));
    water.setFluidEnabled(true);
    water.setFluidDensity(density);
    water.setViscosity(viscosity);
    world.add(pool);
    return pool;
}
}  // namespace

TEST(Fluid, HalfDenseBoxFloatsHalfSubmerged) {
    World world({0, 1300});
    fluidPool(world, 1.0, 2.0);
    auto box = Body::make(BodyType::Dynamic, {0, -40});
    // The fourth material value is the density: 0.5 against the fluid's 1.0 balances the weight
    // when half the box is under.
    box->addShape(Polygon::box(40, 40, Material::make(0, 1, 2, 0.5, 0)));
    world.add(box);
    // About 19.5 simulated seconds, time for the bobbing to die down.
    for (int i = 0; i < 1500; ++i) world.step(kStep);
    // Surface at y = 0: the box's centre sits on it when half of its 40 units are under.
    double submerged = std::clamp(box->position().y + 20.0, 0.0, 40.0) / 40.0;
    EXPECT_NEAR(submerged, 0.5, 0.05);
    EXPECT_NEAR(box->velocity().length(), 0.0, 1.0);
}

TEST(Fluid, DragSlowsAFallingCircleAndIgnoredFluidDoesNothing) {
    // The fluid's density is 0, so there is no buoyancy and only drag can change the fall. The
    // ball starts just fully under, its top at y = 0, and even undragged it ends near y = 130,
    // well above the pool's bottom.
    auto fallSpeed = [](double viscosity, bool ignore) {
        World world({0, 1300});
        fluidPool(world, 0.0, viscosity);
        auto ball = Body::make(BodyType::Dynamic, {0, 10});
        ball->addShape(Circle::make(10));
        ball->setVelocity({0, 300});
        world.add(ball);
        if (ignore)
            world.addListener(PreListener::make(InteractionType::Fluid, {CbType::ANY_SHAPE}, {CbType::ANY_SHAPE},
                                                [](const PreCallback&) { return PreFlag::Ignore; }));
        for (int i = 0; i < 20; ++i) world.step(kStep);
        return ball->velocity().y;
    };
    double free = fallSpeed(0.0, false);
    double slowed = fallSpeed(2.0, false);
    double heavy = fallSpeed(50.0, false);
    // 20 steps last about 0.26 s, so gravity adds about 339 and the free speed is about 639.
    EXPECT_NEAR(free, 300 + 1300 * 20 * kStep, 1e-6);
    EXPECT_LT(slowed, free * 0.8);
    EXPECT_GE(heavy, 0.0);  // implicit drag never reverses the motion
    EXPECT_LT(heavy, slowed);
    // Ignoring the fluid must give back the free fall, even at the highest viscosity.
    EXPECT_NEAR(fallSpeed(50.0, true), free, 1e-6);
}

TEST(Joints, SoftPivotOscillatesAtItsFrequencyAndSettles) {
    World world({0, 0});
    auto anchor = Body::make(BodyType::Static);
    auto bob = Body::make(BodyType::Dynamic, {10, 0});
    bob->addShape(Circle::make(5));
    // Both anchors are the bodies' origins, so the spring's rest position puts the bob at (0, 0),
    // 10 units from where it starts.
    auto joint = PivotJoint::make(anchor, bob, {}, {});
    joint->setStiff(false);
    joint->setFrequency(2.0);
    joint->setDamping(0.0);
    world.add(anchor);
    world.add(bob);
    world.add(joint);
    std::vector<double> crossings;
    double prev = bob->position().x;
    for (int i = 1; i <= 400; ++i) {
        world.step(kStep);
        double x = bob->position().x;
        // Only crossings from positive to negative count, which puts neighbours a whole period
        // apart rather than half of one.
        if (prev > 0 && x <= 0) crossings.push_back(i * kStep);
        prev = x;
    }
    // Stops here with too few crossings, since front(), back() and the division below need at
    // least two.
    ASSERT_GE(crossings.size(), 3u);
    double period = (crossings.back() - crossings.front()) / static_cast<double>(crossings.size() - 1);
    // 2 Hz means a period of 0.5 s. Averaging over all the crossings spreads out the error of
    // timing each to a whole step.
    EXPECT_NEAR(period, 0.5, 0.05);
    joint->setDamping(0.3);
    for (int i = 0; i < 600; ++i) world.step(kStep);
    EXPECT_NEAR(bob->position().length(), 0.0, 0.05);
}

namespace {
// The droplet: a centre sensor and 12 ring balls on soft pivots, ring chords on distance joints.
struct Ring {
    std::shared_ptr<Compound> compound = Compound::make();
    std::shared_ptr<Body> centre;
    // In order of angle, so that neighbouring indices are neighbours on the ring.
    std::vector<std::shared_ptr<Body>> balls;
    std::vector<std::shared_ptr<PivotJoint>> pivots;
};

Ring makeRing(Vec2 at, double pivotHz) {
    Ring r;
    r.centre = Body::make(BodyType::Dynamic, at);
    auto& s = *r.centre->addShape(Circle::make(22.5, {}, nullptr, waterSensor()));
    s.setSensorEnabled(true);
    r.compound->addBody(r.centre);
    // Starts at the top of the ring, as y points down, and goes round in steps of 30 degrees.
    double a = -std::numbers::pi / 2;
    for (int j = 0; j < 12; ++j, a += std::numbers::pi / 6) {
        Vec2 off{25.25 * std::cos(a), 25.25 * std::sin(a)};
        auto ball = Body::make(BodyType::Dynamic, at + off);
        ball->addShape(Circle::make(5.5, {}, Material::make(0, 1, 2, 1, 100), waterBalls()));
        r.compound->addBody(ball);
        r.balls.push_back(ball);
        // Anchored at the ball's own place on the ring, so the pivot starts unstretched.
        auto p = PivotJoint::make(r.centre, ball, off, {});
        p->setStiff(false);
        p->setFrequency(pivotHz);
        p->setDamping(0.3);
        // The ball reaches in to 25.25 - 5.5 = 19.75, inside the sensor's radius of 22.5, so the
        // two would otherwise interact.
        p->setIgnore(true);
        r.pivots.push_back(p);
        r.compound->addJoint(p);
    }
    // Chords to the 1st, 2nd and 4th neighbour, about 13.1, 25.3 and 43.7 long, with softer
    // springs for the longer ones.
    const int steps[3] = {1, 2, 4};
    const double hz[3] = {10, 8.5, 6};
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 12; ++i) {
            auto& b1 = r.balls[i];
            auto& b2 = r.balls[(i + steps[k]) % 12];
            double len = (b1->position() - b2->position()).length();
            // Equal minimum and maximum make the joint hold one length, taken from the starting
            // positions so that the ring begins without strain.
            auto d = DistanceJoint::make(b1, b2, {}, {}, len, len);
            d->setStiff(false);
            d->setFrequency(hz[k]);
            d->setDamping(0.3);
            d->setIgnore(true);
            r.compound->addJoint(d);
        }
    return r;
}
}  // namespace

TEST(Joints, DropletRingDroppedFromHighStaysFiniteAndRests) {
    for (double hz : {5.5, 50.0}) {
        World world({0, 1300});
        auto floor = Body::make(BodyType::Static);
        floor->addShape(Polygon::rect(-1000, 0, 2000, 100, nullptr, floorFilter()));
        world.add(floor);
        Ring ring = makeRing({0, -1500}, hz);
        world.add(ring.compound);
        // The fall takes about 1.5 s of these 14, and the rest is for settling.
        for (int i = 0; i < 1100; ++i) world.step(kStep);
        std::vector<Vec2> before;
        for (auto& b : ring.balls) before.push_back(b->position());
        for (int i = 0; i < 100; ++i) world.step(kStep);
        // At rest: in place over the last 100 steps, on the floor, the ring still round.
        // (At 50 Hz the solver's 10 iterations leave a small velocity jitter, as with stiff
        // pivots, but nothing moves.)
        for (std::size_t k = 0; k < ring.balls.size(); ++k) {
            auto& b = ring.balls[k];
            ASSERT_TRUE(b->position().finite()) << hz;
            EXPECT_LT((b->position() - before[k]).length(), 3.0) << hz;
            EXPECT_LT(b->velocity().length(), 35.0) << hz;
            EXPECT_LT(b->position().y, 0.5) << hz;
            EXPECT_NEAR((b->position() - ring.centre->position()).length(), 25.25, 10.0) << hz;
        }
        EXPECT_NEAR(ring.centre->position().x, 0.0, 50.0) << hz;
        EXPECT_GT(ring.centre->position().y, -60.0) << hz;
    }
}

TEST(Joints, ParametersDistanceLimitsLineAndWeld) {
    World world({0, 1300});
    auto anchor = Body::make(BodyType::Static);
    world.add(anchor);
    auto hang = [&](Vec2 at) {
        auto b = Body::make(BodyType::Dynamic, at);
        b->addShape(Circle::make(3));
        world.add(b);
        return b;
    };
    auto rope = hang({0, 30});
    // Slack between 10 and 50: the body falls freely from 30 until the upper limit catches it at
    // 50.
    auto dist = DistanceJoint::make(anchor, rope, {}, {}, 10, 50);
    world.add(dist);
    auto slider = hang({100, 0});
    // Slides along (0, 1) from the anchor point, so the limit of 20 stops it at y = 20.
    auto line = LineJoint::make(anchor, slider, {100, 0}, {}, {0, 1}, -5, 20);
    world.add(line);
    auto welded = hang({200, 0});
    auto weld = WeldJoint::make(anchor, welded, {200, 0}, {});
    world.add(weld);
    auto off = hang({300, 0});
    auto inactive = PivotJoint::make(anchor, off, {300, 0}, {});
    // A joint switched off must not hold its body, which drops far past 100.
    inactive->setActive(false);
    world.add(inactive);
    for (int i = 0; i < 200; ++i) world.step(kStep);
    EXPECT_NEAR(rope->position().y, 50, 1.0);
    EXPECT_NEAR(slider->position().x, 100, 0.5);
    EXPECT_NEAR(slider->position().y, 20, 1.0);
    EXPECT_NEAR(welded->position().y, 0, 1.0);
    EXPECT_NEAR(welded->rotation(), 0, 0.01);
    EXPECT_GT(off->position().y, 100);
    // Shortening the limit has to pull the hanging body up from 50 to 20.
    dist->setJointMax(20);  // settable every frame
    for (int i = 0; i < 100; ++i) world.step(kStep);
    EXPECT_NEAR(rope->position().y, 20, 1.0);
    // Removal clears bodies, compound and world.
    dist->setWorld(nullptr);
    dist->setBody1(nullptr);
    dist->setBody2(nullptr);
    EXPECT_EQ(dist->body1(), nullptr);
    for (int i = 0; i < 10; ++i) world.step(kStep);
    // Free again, it falls about 11 units from 20 in 10 steps.
    EXPECT_GT(rope->position().y, 25);
}

TEST(Joints, WaitForBothBodiesAndFollowThemInAndOut) {
    World world({0, 1300});
    auto anchor = Body::make(BodyType::Static);
    auto bob = Body::make(BodyType::Dynamic, {0, 10});
    bob->addShape(Circle::make(2));
    // The bob starts right at the maximum of 10, so any sag shows that the joint is not acting.
    auto joint = DistanceJoint::make(anchor, bob, {}, {}, 0, 10);
    world.add(joint);  // before its bodies
    world.add(anchor);
    world.add(bob);
    for (int i = 0; i < 50; ++i) world.step(kStep);
    EXPECT_NEAR(bob->position().y, 10, 0.5);
    anchor->setWorld(nullptr);  // the joint cannot act without it
    for (int i = 0; i < 20; ++i) world.step(kStep);
    EXPECT_GT(bob->position().y, 20);
    world.add(anchor);
    // Put back at the limit and at rest, so the check sees the joint holding again rather than
    // recovering from a long stretch.
    bob->setPosition({0, 10});
    bob->setVelocity({});
    for (int i = 0; i < 50; ++i) world.step(kStep);
    EXPECT_NEAR(bob->position().y, 10, 0.5);
}

TEST(Fluid, CircleOverlapIsExact) {
    auto pool = Body::make(BodyType::Static);
    auto water = Polygon::rect(-100, 0, 200, 100);
    pool->addShape(water);
    struct Case {
        Vec2 centre;
        double area;
        double centroidY;
    };
    const double r = 10, full = std::numbers::pi * r * r;
    const Case cases[] = {
        {{0, 50}, full, 50},                                   // fully under
        {{0, 0}, full / 2, 4 * r / (3 * std::numbers::pi)},    // half: the half-disc centroid
        {{0, -20}, 0.0, 0.0},                                  // above the surface
        {{100, 50}, full / 2, 50},                             // half across the side wall
        {{100, 0}, full / 4, 4 * r / (3 * std::numbers::pi)},  // a quarter at the corner
    };
    for (const Case& c : cases) {
        // The body only places the circle; neither body joins a world.
        auto ball = Body::make(BodyType::Dynamic, c.centre);
        auto circle = Circle::make(r);
        ball->addShape(circle);
        Vec2 centroid;
        double area = overlapArea(*circle, *water, &centroid);
        EXPECT_NEAR(area, c.area, 1e-9) << c.centre.x << "," << c.centre.y;
        // With no overlap there is no centroid to compare, and the 0 in that case is just a
        // filler.
        if (c.area > 0) {
            EXPECT_NEAR(centroid.y, c.centroidY, 1e-9) << c.centre.x << "," << c.centre.y;
        }
    }
}
