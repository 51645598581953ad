/*
 * Puts pushable objects and a stone wheel into a small physics world and checks what contact does
 * to them. The fixture lends its world to LevelPhysics, adds a static ground, and offers helpers
 * that place an object, drop a ball on it and step time. Results are read back as material
 * density, body type or the number of animation runs. The skeleton animator is tested apart, by
 * advancing an animation by hand with no world.
 */
#include <gtest/gtest.h>

#include "constants/EnumCbType.h"
#include "constants/MaterialType.h"
#include "engine/physics/Body.h"
#include "engine/physics/Shape.h"
#include "engine/physics/World.h"
#include "game/Objects/LevelPhysics.h"
#include "game/Objects/gameObjects/SampleObj.h"
#include "game/Objects/gameObjects/StoneWheel.h"
#include "game/Objects/gameObjects/SkeletonWheelAnimator.h"
#include "engine/skeleton/SkeletonJson.h"

namespace tristate {
namespace {

using engine::formats::Value;
using engine::physics::Body;
using engine::physics::BodyType;
using engine::physics::Circle;
using engine::physics::Polygon;

struct Droplet : PushingDroplet {
    bool big = false;
    bool isBig() const override { return big; }
};

class Pushable : public ::testing::Test {
protected:
    void SetUp() override {
        LevelPhysics::setSpace(&world);
        SampleObj::setDefault();
        auto ground = Body::make(BodyType::Static);
        ground->addShape(Polygon::rect(-500, 0, 1000, 50));
        world.add(ground);
    }
    // Objects are disposed while the world still holds its bodies. The statics are reset because
    // LevelPhysics was handed the address of a member that dies with the fixture.
    void TearDown() override {
        for (auto& o : objects) o->dispose();
        objects.clear();
        world.clear();
        LevelPhysics::resetStatics();
    }
    // The square reaches 20 units from its centre, so at y = -20 it rests on the ground's top at y
    // = 0, with y growing downwards. Shapes must go in before updateAfterCreate, which leaves an
    // object without shapes with no body.
    template <class T = SampleObj, class... Args>
    std::shared_ptr<T> place(double x, Args&&... args) {
        auto o = BaseObject::create<T>(std::forward<Args>(args)...);
        o->addShapesToBodyWithAmf(Value::parse(R"([[[-20,-20],[20,-20],[20,20],[-20,20]]])"));
        o->body()->setPosition({x, -20});
        o->updateAfterCreate();
        objects.push_back(o);
        return o;
    }
    // The ball's lowest point starts at -60 + 8 = -52, 12 units above the object's top at -40.
    // Under gravity 600 that fall takes about 0.2 s, or 12 steps, well within run(40). The shape
    // is given a raw pointer, so d must outlive the contact.
    std::shared_ptr<Body> dropOn(double x, Droplet& d, bool water = true) {
        auto ball = Body::make(BodyType::Dynamic, {x, -60});
        auto* shape = ball->addShape(Circle::make(8));
        if (water) shape->cbTypes().add(EnumCbType::WATER_TYPE);
        shape->userData().set("waterBoy", static_cast<PushingDroplet*>(&d));
        world.add(ball);
        return ball;
    }
    void run(int steps) {
        for (int i = 0; i < steps; ++i) world.step(1.0 / 60);
    }
    static double density(const SampleObj& o) { return o.body()->shapes().front()->material()->density(); }

    engine::physics::World world{{0, 600}};
    std::vector<std::shared_ptr<SampleObj>> objects;
};

TEST_F(Pushable, MaterialTurnsLightWhileTouchedAndHeavyAfter) {
    struct Case {
        const char* what;
        bool onlyBig, big, water;
        double touched;
    };
    // The last droplet is big but lacks the water type, and that alone keeps the density at 10.
    const Case cases[] = {
        {"droplet pushes", false, false, true, 1},
        {"only-big object, small droplet", true, false, true, 10},
        {"only-big object, big droplet", true, true, true, 1},
        {"enemy droplet (no water type)", false, true, false, 10},
    };
    for (const Case& c : cases) {
        auto obj = place(0);
        auto other = place(200);
        obj->isOnlyBig = c.onlyBig;
        Droplet d;
        d.big = c.big;
        auto ball = dropOn(0, d, c.water);
        run(40);
        EXPECT_DOUBLE_EQ(density(*obj), c.touched) << c.what;
        EXPECT_DOUBLE_EQ(density(*other), 10) << c.what << ": materials are per object";
        EXPECT_DOUBLE_EQ(MaterialType::DYNAMIC_SMALL_WATER_MATERIAL->density(), 10) << c.what;
        ball->setWorld(nullptr);
        run(2);
        EXPECT_DOUBLE_EQ(density(*obj), 10) << c.what << ": heavy after the contact";
        // Gives the next case a fresh world while d is still alive. The framework calls TearDown
        // once more after the body, which pairs with the last SetUp.
        TearDown();
        SetUp();
    }
}

TEST_F(Pushable, ObjectWithoutShapesGetsNoBody) {
    auto obj = BaseObject::create<SampleObj>();
    objects.push_back(obj);
    EXPECT_EQ(obj->thisQuantity(), 1);
    obj->updateAfterCreate();
    EXPECT_EQ(obj->body(), nullptr);
    // The ground is static, so a dynamic body found here would be one the object left behind.
    for (auto& b : world.bodies()) EXPECT_FALSE(b->isDynamic());
    run(5);
}

TEST_F(Pushable, RotatingObjectTurnsAtOneRadianPerSecond) {
    // Both 5 and -1 end at an angular velocity of 1: neither the size nor the sign of rotateSpeed
    // carries over.
    for (double speed : {5.0, -1.0}) {
        auto obj = place(0);
        obj->rotateSpeed = speed;
        obj->initRotate();
        EXPECT_TRUE(obj->body()->isKinematic());
        EXPECT_DOUBLE_EQ(obj->body()->angularVel(), 1);
    }
    auto still = place(300);
    still->initRotate();
    EXPECT_TRUE(still->body()->isDynamic());
}

struct FakeAnimator : WheelAnimator {
    int runs = 0;
    std::function<void()> pending;
    void playRun(std::function<void()> done) override {
        ++runs;
        pending = std::move(done);
    }
    void clear() override { pending = nullptr; }
    void complete() {
        // pending is emptied before the call, because done may start another run and store a new
        // callback, which clearing afterwards would lose.
        auto done = std::move(pending);
        pending = nullptr;
        if (done) done();
    }
};

TEST_F(Pushable, StoneWheelRollsWhileTouchedAndFinishesTheRunningRun) {
    auto anim = std::make_shared<FakeAnimator>();
    auto wheel = place<StoneWheel>(0, anim);
    EXPECT_EQ(anim->runs, 1);  // one run when made
    anim->complete();
    EXPECT_EQ(anim->runs, 1);  // not touched: no repeat
    EXPECT_TRUE(wheel->body()->cbTypes().has(EnumCbType::STONE_WHEEL));

    Droplet d;
    auto ball = dropOn(0, d);
    run(40);
    EXPECT_TRUE(wheel->isRun());
    EXPECT_EQ(anim->runs, 2);
    anim->complete();
    EXPECT_EQ(anim->runs, 3);  // rolls on while touched
    ball->setWorld(nullptr);
    run(2);
    EXPECT_FALSE(wheel->isRun());
    anim->complete();  // the running run ends and does not repeat
    EXPECT_EQ(anim->runs, 3);
}

}  // namespace
}  // namespace tristate

namespace tristate {
namespace {

TEST(SkeletonWheelAnimator, RunsOnceThenRepeatsOnlyWhileAsked) {
    const char* json = R"({"bones": [{"name": "root"}], "animations": {
        "run": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.5, "angle": 180}]}}},
        "stop": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.2, "angle": 0}]}}}}})";
    engine::skeleton::SkeletonJson reader(nullptr);
    auto read = reader.readText(json, "StoneWheel");
    ASSERT_TRUE(read.ok()) << read.error;
    auto animation =
        std::make_shared<engine::skeleton::SkeletonAnimation>(read.data, SkeletonWheelAnimator::stateData(read.data));
    auto animator = std::make_shared<SkeletonWheelAnimator>(animation);
    int completed = 0;
    bool again = true;
    std::function<void()> run = [&] {
        ++completed;
        if (again) animator->playRun(run);
    };
    animator->playRun(run);
    // A run lasts 0.5 s, or 30 frames. The six extra frames absorb rounding and leave the second
    // run barely begun when again turns false.
    for (int i = 0; i < 36; ++i) animation->advanceTime(1.0f / 60);  // 0.6 s: one run done
    EXPECT_EQ(completed, 1);
    again = false;
    for (int i = 0; i < 60; ++i) animation->advanceTime(1.0f / 60);  // the second run ends, no third
    EXPECT_EQ(completed, 2);
    for (int i = 0; i < 60; ++i) animation->advanceTime(1.0f / 60);
    EXPECT_EQ(completed, 2);
    // The callback refers to locals that are destroyed before animator, so the animator is cleared
    // while they still exist.
    animator->clear();
}

}  // namespace
}  // namespace tristate
