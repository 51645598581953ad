#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Filters.h"
#include "engine/runtime/Log.h"

using namespace engine::physics;
using namespace physics_test;

TEST(Body, MassGravMassAndForces) {
    World world({0, 1300});
    auto b = Body::make(BodyType::Dynamic, {0, 0});
    b->addShape(Polygon::box(10, 10, Material::make(0, 1, 2, 2, 0)));
    EXPECT_NEAR(b->mass(), 200, 1e-9);
    EXPECT_TRUE(b->gravMassIsDefault());
    EXPECT_NEAR(b->gravMass(), 200, 1e-9);
    auto& c = *b->addShape(Circle::make(1, {20, 0}));
    EXPECT_GT(b->localCOM().x, 0.0);
    b->removeShape(c);
    EXPECT_NEAR(b->localCOM().x, 0.0, 1e-12);
    // Material density is shared by reference and re-masses the body.
    b->shapes()[0]->material()->setDensity(1);
    EXPECT_NEAR(b->mass(), 100, 1e-9);
    b->setGravMass(0);
    world.add(b);
    for (int i = 0; i < 10; ++i) world.step(kStep);
    EXPECT_NEAR(b->position().y, 0, 1e-9);
    b->setForce({100 * 50, 0});  // persistent: 50 units/s^2 for the 100-unit mass
    for (int i = 0; i < 10; ++i) world.step(kStep);
    EXPECT_NEAR(b->velocity().x, 50 * 10 * kStep, 1e-6);
    b->resetGravMass();
    b->setForce({});
    world.step(kStep);
    EXPECT_NEAR(b->velocity().y, 1300 * kStep, 1e-6);
    // A body left without force, torque or gravitational mass of its own for some steps
    // still takes each of them when it is set again.
    for (int i = 0; i < 5; ++i) world.step(kStep);
    Vec2 v = b->velocity();
    b->setForce({100 * 50, 0});
    world.step(kStep);
    EXPECT_NEAR(b->velocity().x - v.x, 50 * kStep, 1e-6);
    b->setForce({});
    b->setTorque(b->inertia() * 10);
    world.step(kStep);
    EXPECT_NEAR(b->angularVel(), 10 * kStep, 1e-6);
    b->setTorque(0);
    for (int i = 0; i < 5; ++i) world.step(kStep);
    v = b->velocity();
    b->setGravMass(0);
    world.step(kStep);
    EXPECT_NEAR(b->velocity().y, v.y, 1e-9);
    b->setAllowRotation(false);
    EXPECT_TRUE(std::isinf(b->inertia()));
}

TEST(Body, SleepImpulseTypeChangeAndTransforms) {
    World world({0, 1300});
    auto floor = Body::make(BodyType::Static);
    floor->addShape(Polygon::rect(-100, 0, 200, 20));
    auto b = Body::make(BodyType::Dynamic, {0, -5});
    b->addShape(Circle::make(5));
    world.add(floor);
    world.add(b);
    for (int i = 0; i < 200 && !b->isSleeping(); ++i) world.step(kStep);
    ASSERT_TRUE(b->isSleeping());
    EXPECT_EQ(world.liveBodies().size(), 0u);
    b->applyImpulse({0, -10}, true);
    EXPECT_TRUE(b->isSleeping());
    b->applyImpulse({0, -1000});
    EXPECT_FALSE(b->isSleeping());
    EXPECT_EQ(world.liveBodies().size(), 1u);
    b->setType(BodyType::Kinematic);
    b->setVelocity({10, 0});
    world.step(kStep);
    EXPECT_NEAR(b->velocity().x, 10, 1e-9);
    b->setType(BodyType::Dynamic);
    EXPECT_NEAR(b->mass(), std::numbers::pi * 25, 1e-9);
    b->setPosition({10, 20});
    b->setRotation(std::numbers::pi / 2);
    Vec2 w = b->localPointToWorld({1, 0});
    EXPECT_NEAR(w.x, 10, 1e-9);
    EXPECT_NEAR(w.y, 21, 1e-9);
    Vec2 l = b->worldPointToLocal(w);
    EXPECT_NEAR(l.x, 1, 1e-9);
    EXPECT_NEAR(l.y, 0, 1e-9);
    Bounds bb = b->bounds();
    EXPECT_NEAR(bb.minX, 5, 1e-9);
    EXPECT_NEAR(bb.maxY, 25, 1e-9);
}

TEST(Body, ChangesFromCallbacksAreDeferredSafely) {
    World world({0, 1300});
    CbType ballType = CbType::create();
    auto floor = Body::make(BodyType::Static);
    floor->addShape(Polygon::rect(-100, 0, 200, 20));
    auto ball = Body::make(BodyType::Dynamic, {0, -4});
    auto circle = Circle::make(5);
    ball->addShape(circle)->cbTypes().add(ballType);
    world.add(floor);
    world.add(ball);
    std::shared_ptr<Body> spawned;
    world.addListener(InteractionListener::make(CbEvent::Begin, InteractionType::Collision, {ballType}, {CbType::ANY_SHAPE},
                                                [&](const InteractionCallback& cb) {
                                                    auto* c = cb.int1.shape->asCircle();
                                                    c->setRadius(10);
                                                    EXPECT_EQ(c->radius(), 10);
                                                    cb.int2.body->setType(BodyType::Kinematic);
                                                    cb.int2.shape->setMaterial(Material::make(0.5, 1, 2, 3, 0));
                                                    spawned = Body::make(BodyType::Dynamic, {0, -100});
                                                    spawned->addShape(Polygon::box(4, 4));
                                                    world.add(spawned);
                                                    floor->addShape(Polygon::rect(-100, 20, 200, 20));
                                                    world.add(Compound::make());
                                                }));
    world.step(kStep);
    ASSERT_TRUE(spawned);
    EXPECT_EQ(floor->type(), BodyType::Kinematic);
    EXPECT_EQ(floor->shapes().size(), 2u);
    EXPECT_EQ(world.bodies().size(), 3u);
    EXPECT_EQ(world.compounds().size(), 1u);
    for (int i = 0; i < 100; ++i) world.step(kStep);
    EXPECT_NEAR(ball->position().y, -10, 1.0);  // rests on the floor with its new radius
    // The removal helper's result: no compound, no world, no shapes, no types, empty user data.
    ball->userData().set("graphic", 3);
    ball->setWorld(nullptr);
    ball->clearShapes();
    ball->cbTypes().clear();
    ball->userData().clear();
    EXPECT_TRUE(ball->shapes().empty());
    EXPECT_EQ(circle->body(), nullptr);
    world.clear();
    EXPECT_TRUE(world.bodies().empty());
    EXPECT_EQ(world.listenerCount(), 0u);
}

TEST(Body, RefusesNonFiniteValuesAndBadShapes) {
    engine::setLogEcho(false);
    engine::LogCapture capture;
    World world({0, 1300});
    auto b = Body::make(BodyType::Dynamic, {1, 2});
    b->addShape(Circle::make(1));
    world.add(b);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    b->setPosition({nan, 0});
    b->setVelocity({0, inf});
    b->setAngularVel(nan);
    b->applyImpulse({nan, nan});
    b->setForce({inf, 0});
    b->setGravMass(nan);
    b->shapes()[0]->material()->setDensity(nan);
    world.setGravity({nan, 0});
    world.step(nan);
    world.step(kStep);
    EXPECT_TRUE(b->position().finite());
    EXPECT_NEAR(b->position().x, 1, 1e-9);
    EXPECT_GE(capture.count("physics: refused"), 9u);
    EXPECT_EQ(Circle::make(0), nullptr);
    EXPECT_EQ(Circle::make(nan), nullptr);
    EXPECT_EQ(Polygon::make({{0, 0}, {1, 1}}), nullptr);
    EXPECT_EQ(Polygon::make({{0, 0}, {1, 1}, {2, 2}}), nullptr);
    EXPECT_NE(Circle::make(0.001), nullptr);
    EXPECT_EQ(b->addShape(Polygon::make({})), nullptr);
    EXPECT_EQ(b->shapes().size(), 1u);
}

TEST(Shape, GeometryEditsAndDebugDrawing) {
    auto box = Polygon::rect(0, 0, 10, 20);
    ASSERT_EQ(box->localVerts().size(), 4u);
    EXPECT_NEAR(box->area(), 200, 1e-9);
    box->translate({5, 0});
    box->scale(2, 1);
    EXPECT_NEAR(box->area(), 400, 1e-9);
    EXPECT_NEAR(box->localCentroid().x, 20, 1e-9);
    auto b = Body::make(BodyType::Static, {100, 0});
    b->addShape(box);
    EXPECT_NEAR(box->worldVerts()[0].x - box->localVerts()[0].x, 100, 1e-9);
    auto c = Circle::make(2, {1, 1});
    c->scale(3, 3);
    EXPECT_NEAR(c->radius(), 6, 1e-12);
    EXPECT_EQ(c->offset(), (Vec2{3, 3}));
    b->addShape(c);
    World world;
    world.add(b);
    int lines = 0;
    world.debugDraw([&](Vec2, Vec2, std::uint32_t colour) {
        ++lines;
        EXPECT_EQ(colour, DebugColours{}.staticShape);
    });
    EXPECT_EQ(lines, 4 + 17);
}

TEST(Body, StaticBodyTurnedDynamicKeepsItsShapes) {
    World world({0, 1300});
    auto floor = Body::make(BodyType::Static);
    floor->addShape(Polygon::rect(-100, 0, 200, 20));
    world.add(floor);
    auto crate = Body::make(BodyType::Static, {0, -50});
    world.add(crate);
    crate->addShape(Polygon::box(10, 10));
    crate->setType(BodyType::Dynamic);
    for (int i = 0; i < 100; ++i) world.step(kStep);
    EXPECT_NEAR(crate->position().y, -5, 0.5);
    EXPECT_NEAR(crate->mass(), 100, 1e-9);
}

// A world torn down cuts its bodies, shapes and joints loose at once (touching, sleeping and
// jointed ones included); they work in the next world as new.
TEST(Body, OutlivesItsWorldAndWorksInTheNext) {
    auto floor = Body::make(BodyType::Static);
    for (int i = 0; i < 50; ++i) floor->addShape(Polygon::rect(-500 + i * 20.0, 0, 20, 20));
    auto sleeper = Body::make(BodyType::Dynamic, {-200, -5});
    sleeper->addShape(Circle::make(5));
    auto a = Body::make(BodyType::Dynamic, {100, -5});
    a->addShape(Circle::make(5));
    auto b = Body::make(BodyType::Dynamic, {130, -5});
    b->addShape(Circle::make(5));
    auto link = DistanceJoint::make(a, b, {}, {}, 30, 30);
    {
        World first({0, 1300});
        for (auto& body : {floor, sleeper, a, b}) first.add(body);
        first.add(link);
        for (int i = 0; i < 200 && !sleeper->isSleeping(); ++i) first.step(kStep);
        ASSERT_TRUE(sleeper->isSleeping());
    }
    EXPECT_EQ(floor->world(), nullptr);
    EXPECT_EQ(link->world(), nullptr);
    EXPECT_EQ(floor->shapes().size(), 50u);
    World second({0, 1300});
    CbType any = CbType::ANY_SHAPE;
    int begins = 0;
    second.addListener(InteractionListener::make(CbEvent::Begin, InteractionType::Collision, {any}, {any},
                                                 [&](const InteractionCallback&) { ++begins; }));
    for (auto& body : {floor, sleeper, a, b}) second.add(body);
    second.add(link);
    b->setVelocity({0, -300});  // the joint holds it at 30 from the other
    for (int i = 0; i < 10; ++i) second.step(kStep);
    EXPECT_GE(begins, 3);
    EXPECT_LT(b->position().y, -10.0);
    EXPECT_NEAR((b->position() - a->position()).length(), 30, 2.0);
    EXPECT_NEAR(sleeper->position().y, -5, 0.5);
    floor->clearShapes();
    second.step(kStep);
    EXPECT_GT(a->velocity().y, 0.0);  // nothing holds it up any more
}

// Names of one length and of different lengths are told apart; a value is replaced in
// place, read only as its own type, and erased alone.
TEST(Body, UserDataKeepsEachNamedValue) {
    UserData d;
    const std::vector<std::string> names = {"type", "tipe", "graphic", "sensor", "sensors", "", "withRotation", "graphicUpdate"};
    for (std::size_t i = 0; i < names.size(); ++i) d.set(names[i], int(i));
    d.set(std::string("type"), 10);
    EXPECT_EQ(d.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const int want = i == 0 ? 10 : int(i);
        ASSERT_NE(d.get<int>(names[i]), nullptr) << names[i];
        EXPECT_EQ(*d.get<int>(names[i]), want) << names[i];
    }
    EXPECT_EQ(d.get<double>("graphic"), nullptr);
    EXPECT_EQ(d.value<int>("graphi", -1), -1);
    EXPECT_FALSE(d.has("Type"));
    d.erase("sensor");
    d.erase("not there");
    EXPECT_FALSE(d.has("sensor"));
    EXPECT_TRUE(d.has("sensors"));
    EXPECT_EQ(d.size(), names.size() - 1);
}

// The entries that lookups remember never answer for what changed since: an erased or
// cleared name is gone, a value replaced (by another type too) is the new one, and a copy,
// an assigned or a moved-to holder answers from its own entries, also once the other one
// changes or is gone.
TEST(Body, UserDataLookupsFollowEveryChange) {
    const std::vector<std::string> names = {"graphic", "withRotation", "graphicUpdate", "type"};
    const auto read = [](const UserData& u, std::string_view key) {
        const auto* v = u.get<std::string>(key);
        return v ? *v : std::string("-");
    };
    UserData d;
    for (const auto& n : names) d.set(n, n);
    for (int twice = 0; twice < 2; ++twice)
        for (const auto& n : names) EXPECT_EQ(read(d, n), n);
    d.erase("withRotation");
    EXPECT_EQ(read(d, "withRotation"), "-");
    EXPECT_FALSE(d.has("withRotation"));
    d.set("withRotation", std::string("again"));
    EXPECT_EQ(read(d, "withRotation"), "again");
    d.set("graphic", 5);
    EXPECT_EQ(d.get<std::string>("graphic"), nullptr);
    EXPECT_EQ(d.value<int>("graphic", 0), 5);

    auto copy = std::make_unique<UserData>(d);
    copy->set("type", std::string("copied"));
    EXPECT_EQ(read(d, "type"), "type");
    EXPECT_EQ(read(*copy, "type"), "copied");
    UserData moved(std::move(*copy));
    copy.reset();
    EXPECT_EQ(read(moved, "type"), "copied");

    UserData assigned;
    assigned.set("graphic", 1);
    EXPECT_EQ(assigned.value<int>("graphic", 0), 1);
    assigned = d;
    EXPECT_EQ(read(assigned, "graphicUpdate"), "graphicUpdate");
    UserData movedInto;
    movedInto.set("type", std::string("own"));
    EXPECT_EQ(read(movedInto, "type"), "own");
    movedInto = std::move(moved);
    d.clear();
    EXPECT_FALSE(d.has("graphic"));
    EXPECT_EQ(read(d, "type"), "-");
    EXPECT_EQ(assigned.value<int>("graphic", 0), 5);
    EXPECT_EQ(read(assigned, "type"), "type");
    EXPECT_EQ(read(movedInto, "type"), "copied");
}

// The world's list keeps the order of arrival through removals: each row takes members out
// (by their letter) and puts new ones in, and the list read after it must match. Reading the
// list between rows closes the holes, after which a later removal must still take out exactly
// its member.
TEST(Body, TheWorldsListKeepsItsOrderThroughRemovals) {
    World world({0, 0});
    std::map<char, std::shared_ptr<Body>> made;
    const auto body = [&](char name) -> std::shared_ptr<Body>& {
        auto& b = made[name];
        if (!b) b = Body::make(BodyType::Dynamic, {double(name), 0});
        return b;
    };
    struct Row {
        std::string out, in, want;
    };
    const std::vector<Row> rows = {
        {"", "abcdef", "abcdef"}, {"be", "", "acdf"},  // holes in the middle
        {"f", "g", "acdg"},                            // the last member, then a new one behind
        {"a", "b", "cdgb"},                            // the first member; a member that left comes back at the end
        {"dgb", "", "c"},                              // all but one, in an order other than the list's
        {"c", "xy", "xy"},
    };
    for (const auto& row : rows) {
        for (char c : row.out) body(c)->setWorld(nullptr);
        for (char c : row.in) world.add(body(c));
        std::string got;
        for (const auto& b : world.bodies()) got += char(b->position().x);
        EXPECT_EQ(got, row.want) << "after taking out '" << row.out << "' and adding '" << row.in << "'";
        for (char c : row.want) EXPECT_EQ(body(c)->world(), &world) << c;
    }
}

// The walk of the awake bodies lists the moving members that are awake and nothing else: not
// a static body, not a sleeper, not a body that left the world.
TEST(Body, TheAwakeWalkSkipsStaticSleepingAndLeftBodies) {
    World world({0, 1300});
    auto floor = Body::make(BodyType::Static);
    floor->addShape(Polygon::rect(-100, 0, 200, 20));
    auto sleeper = Body::make(BodyType::Dynamic, {0, -5});
    sleeper->addShape(Circle::make(5));
    auto slab = Body::make(BodyType::Kinematic, {300, -50});
    slab->addShape(Polygon::box(10, 10));
    auto falling = Body::make(BodyType::Dynamic, {600, -5000});
    falling->addShape(Circle::make(5));
    auto gone = Body::make(BodyType::Dynamic, {900, -5000});
    gone->addShape(Circle::make(5));
    for (auto* b : {&floor, &sleeper, &slab, &falling, &gone}) world.add(*b);
    for (int i = 0; i < 200 && !sleeper->isSleeping(); ++i) world.step(kStep);
    ASSERT_TRUE(sleeper->isSleeping());
    gone->setWorld(nullptr);
    std::set<Body*> walked;
    for (std::size_t i = 0; i < world.awakeBodyCount(); ++i)
        if (Body* b = world.awakeBody(i)) walked.insert(b);
    EXPECT_EQ(walked, (std::set<Body*>{slab.get(), falling.get()}));
    EXPECT_EQ(world.awakeBody(world.awakeBodyCount()), nullptr);
    sleeper->applyImpulse({0, -1000});
    EXPECT_EQ(world.liveBodies().size(), 3u);
}

// A body that leaves and joins again many times while nobody reads the world's list (the frame
// walks the awake bodies, not the list) neither grows the list nor reorders its members.
TEST(Body, BodiesComingAndGoingUnreadDoNotGrowTheWorldsList) {
    World world({0, 0});
    std::vector<std::shared_ptr<Body>> bodies;
    for (int i = 0; i < 4; ++i) {
        bodies.push_back(Body::make(BodyType::Dynamic, {double(i), 0}));
        world.add(bodies.back());
    }
    for (int i = 0; i < 1000; ++i) {
        bodies[2]->setWorld(nullptr);
        world.add(bodies[2]);
    }
    const auto& list = world.bodies();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_LT(list.capacity(), 64u);
    std::vector<double> order;
    for (const auto& b : list) order.push_back(b->position().x);
    EXPECT_EQ(order, (std::vector<double>{0, 1, 3, 2}));
}
