#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Filters.h"
#include "engine/runtime/Log.h"

using namespace engine::physics;
using namespace physics_test;

namespace {
const char* kindName(InteractionType t) {
    return t == InteractionType::Collision ? "collision" : t == InteractionType::Sensor ? "sensor" : "fluid";
}
const char* eventName(CbEvent e) { return e == CbEvent::Begin ? "begin" : e == CbEvent::Ongoing ? "ongoing" : "end"; }

struct Scene {
    World world{{0, 1300}};
    CbType ballType = CbType::create();
    CbType floorType = CbType::create();
    CbType sensorType = CbType::create();
    std::shared_ptr<Body> floor = Body::make(BodyType::Static);
    std::shared_ptr<Body> sensor = Body::make(BodyType::Static);
    std::shared_ptr<Body> ball = Body::make(BodyType::Dynamic, {0, -100});
    std::vector<std::string> log;
    int ongoing = 0;

    Scene() {
        floor->addShape(Polygon::rect(-100, 0, 200, 20))->cbTypes().add(floorType);
        auto& s = *sensor->addShape(Polygon::rect(-100, -60, 200, 20));
        s.setSensorEnabled(true);
        s.cbTypes().add(sensorType);
        ball->addShape(Circle::make(5))->cbTypes().add(ballType);
        world.add(floor);
        world.add(sensor);
        world.add(ball);
        for (CbEvent e : {CbEvent::Begin, CbEvent::Ongoing, CbEvent::End}) {
            world.addListener(InteractionListener::make(
                e, InteractionType::Any, {ballType}, {floorType, sensorType}, [this](const InteractionCallback& cb) {
                    if (cb.event == CbEvent::Ongoing) {
                        ++ongoing;
                        return;
                    }
                    std::string entry = std::string(eventName(cb.event)) + " " + kindName(cb.type);
                    if (log.empty() || log.back() != entry) log.push_back(entry);
                }));
        }
    }
};
}  // namespace

TEST(Events, FallThroughSensorRestOnFloorThenRemoval) {
    Scene s;
    for (int i = 0; i < 200; ++i) s.world.step(kStep);
    EXPECT_EQ(s.log, (std::vector<std::string>{"begin sensor", "end sensor", "begin collision"}));
    EXPECT_GT(s.ongoing, 10);
    EXPECT_NEAR(s.ball->position().y, -5, 1.0);
    // Removal outside a step reports the end before the call returns.
    s.ball->setWorld(nullptr);
    EXPECT_EQ(s.log.back(), "end collision");
    EXPECT_EQ(s.world.bodies().size(), 2u);
    int before = s.ongoing;
    s.world.step(kStep);
    EXPECT_EQ(s.ongoing, before);
}

TEST(Events, PreContactIgnoreLastsOrHoldsForOneStep) {
    for (PreFlag flag : {PreFlag::Ignore, PreFlag::IgnoreOnce}) {
        Scene s;
        s.ball->setPosition({0, -4});  // resting on the floor, below the sensor
        int asked = 0;
        s.world.addListener(PreListener::make(InteractionType::Collision, {s.ballType}, {s.floorType},
                                              [&](const PreCallback& cb) -> std::optional<PreFlag> {
                                                  EXPECT_TRUE(cb.int1.isShape());
                                                  ++asked;
                                                  return asked == 1 ? std::optional<PreFlag>(flag) : std::nullopt;
                                              }));
        for (int i = 0; i < 30; ++i) s.world.step(kStep);
        if (flag == PreFlag::Ignore) {
            // Asked once; the ball falls through the floor, and begin and end are still reported.
            EXPECT_EQ(asked, 1);
            EXPECT_GT(s.ball->position().y, 30);
            EXPECT_EQ(s.log, (std::vector<std::string>{"begin collision", "end collision"}));
        } else {
            // Asked every step; only the first step was ignored, so the ball stays on the floor.
            EXPECT_EQ(asked, 30);
            EXPECT_LT(s.ball->position().y, 0);
            EXPECT_EQ(s.log, (std::vector<std::string>{"begin collision"}));
        }
    }
}

TEST(Events, CallbacksMayRemoveBodiesAndAddListeners) {
    Scene s;
    auto second = Body::make(BodyType::Dynamic, {50, -100});
    second->addShape(Circle::make(5))->cbTypes().add(s.ballType);
    s.world.add(second);
    int lateBegins = 0;
    bool removed = false;
    s.world.addListener(InteractionListener::make(
        CbEvent::Begin, InteractionType::Sensor, {s.ballType}, {s.sensorType}, [&](const InteractionCallback& cb) {
            if (removed) return;
            removed = true;
            // Remove the other ball and this ball's shape's body from the world; add a listener.
            cb.int1.body->setWorld(nullptr);
            EXPECT_EQ(cb.int1.body->world(), nullptr);
            s.world.addListener(InteractionListener::make(CbEvent::Begin, InteractionType::Collision, {s.ballType}, {s.floorType},
                                                          [&](const InteractionCallback&) { ++lateBegins; }));
            throw std::runtime_error("handler failure");
        }));
    engine::setLogEcho(false);
    engine::LogCapture capture;
    for (int i = 0; i < 200; ++i) s.world.step(kStep);
    EXPECT_TRUE(capture.contains("handler failure"));
    EXPECT_TRUE(removed);
    EXPECT_EQ(s.world.bodies().size(), 3u);
    // Exactly one ball is left; it passed the sensor and landed, heard by the new listener.
    EXPECT_EQ(lateBegins, 1);
    EXPECT_EQ(s.log, (std::vector<std::string>{"begin sensor", "end sensor", "begin collision"}));
}

TEST(Events, CompoundLeavesAsOneAndEndsItsPairs) {
    Scene s;
    s.ball->setWorld(nullptr);
    auto compound = Compound::make();
    auto a = Body::make(BodyType::Dynamic, {-20, -5});
    auto b = Body::make(BodyType::Dynamic, {20, -5});
    a->addShape(Circle::make(5))->cbTypes().add(s.ballType);
    b->addShape(Circle::make(5))->cbTypes().add(s.ballType);
    compound->addBody(a);
    compound->addBody(b);
    auto joint = DistanceJoint::make(a, b, {}, {}, 40, 40);
    compound->addJoint(joint);
    s.world.add(compound);
    EXPECT_EQ(a->world(), &s.world);
    EXPECT_EQ(joint->world(), &s.world);
    EXPECT_EQ(a->compound(), compound.get());
    for (int i = 0; i < 10; ++i) s.world.step(kStep);
    EXPECT_EQ(s.log, (std::vector<std::string>{"begin collision"}));
    s.log.clear();
    int ends = 0;
    s.world.addListener(InteractionListener::make(CbEvent::End, InteractionType::Collision, {s.ballType}, {s.floorType},
                                                  [&](const InteractionCallback&) { ++ends; }));
    compound->setWorld(nullptr);
    EXPECT_EQ(ends, 2);
    EXPECT_EQ(a->world(), nullptr);
    EXPECT_EQ(joint->world(), nullptr);
    EXPECT_TRUE(s.world.compounds().empty());
    // Taking a body out of its compound also takes it out of the compound's world.
    s.world.add(compound);
    compound->removeBody(*b);
    EXPECT_EQ(b->world(), nullptr);
    EXPECT_EQ(b->compound(), nullptr);
    EXPECT_EQ(a->world(), &s.world);
    compound->clearJoints();
    EXPECT_EQ(joint->world(), nullptr);
    EXPECT_TRUE(compound->joints().empty());
}

TEST(Events, KinematicSensorPlacedByHandSensesStaticFloor) {
    Scene s;
    s.ball->setWorld(nullptr);
    auto probe = Body::make(BodyType::Kinematic, {0, -300});
    auto& box = *probe->addShape(Polygon::rect(-10, -7.5, 20, 40));
    box.setSensorEnabled(true);
    box.cbTypes().add(s.ballType);
    s.world.add(probe);
    s.world.step(kStep);
    EXPECT_TRUE(s.log.empty());
    probe->setPosition({0, -20});  // placed every frame, as the droplet's ground sensor is
    for (int i = 0; i < 5; ++i) s.world.step(kStep);
    EXPECT_EQ(s.log, (std::vector<std::string>{"begin sensor"}));
    EXPECT_EQ(s.ongoing, 4);
    probe->setPosition({0, -300});
    s.world.step(kStep);
    EXPECT_EQ(s.log, (std::vector<std::string>{"begin sensor", "end sensor"}));
}

// Handles from subscribe(): dropping one removes exactly its listener (also from inside a
// step), and a handle whose listener left the world another way, or whose world is gone,
// does nothing when it is dropped.
TEST(Events, SubscriptionsEndExactlyTheirListener) {
    auto s = std::make_unique<Scene>();
    int kept = 0, dropped = 0, pre = 0;
    engine::runtime::Subscription droppedSub, preSub;
    auto keptSub = s->world.subscribe(InteractionListener::make(
        CbEvent::Begin, InteractionType::Collision, {s->ballType}, {s->floorType}, [&](const InteractionCallback&) {
            ++kept;
            droppedSub.reset();  // heard in the same step after this one: no longer called
        }));
    droppedSub = s->world.subscribe(InteractionListener::make(CbEvent::Begin, InteractionType::Collision, {s->ballType},
                                                              {s->floorType}, [&](const InteractionCallback&) { ++dropped; }));
    preSub = s->world.subscribe(PreListener::make(InteractionType::Collision, {s->ballType}, {s->floorType},
                                                  [&](const PreCallback&) -> std::optional<PreFlag> {
                                                      ++pre;
                                                      return std::nullopt;
                                                  }));
    const std::size_t before = s->world.listenerCount();
    for (int i = 0; i < 200; ++i) s->world.step(kStep);
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(dropped, 0);
    EXPECT_GT(pre, 0);
    EXPECT_EQ(s->world.listenerCount(), before - 1);
    EXPECT_EQ(s->log.size(), 3u);  // the scene's own listeners still hear everything

    // A listener moved to another world stays there when its old handle goes.
    World other;
    std::shared_ptr<InteractionListener> moving = InteractionListener::make(CbEvent::End, InteractionType::Any, {s->ballType},
                                                                            {s->floorType}, [](const InteractionCallback&) {});
    auto movingSub = s->world.subscribe(moving);
    other.addListener(moving);
    movingSub.reset();
    EXPECT_EQ(moving->world(), &other);

    // The world goes first: the handles dropped afterwards touch nothing (ASan sees any touch).
    s.reset();
    keptSub.reset();
    preSub.reset();
}
