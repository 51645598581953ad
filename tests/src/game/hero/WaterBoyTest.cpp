// The droplet's build contract, its states, growth and death, its contacts and
// its frame update.
#include <gtest/gtest.h>

#include <cmath>

#include <algorithm>
#include <map>

#include "DropletFixture.h"
#include "UIControls/joystick/Joystick.h"
#include "events/Listener.h"
#include "game/collisions/CollisionWaterVs.h"
#include "game/hero/FaceHero.h"
#include "managers/EventStatisticManager.h"
#include "utils/P.h"

namespace tristate {
namespace {

using testing::DropletFixture;

TEST(WaterBoy, BuildContract) {
    DropletFixture f;
    auto& w = f.make(200, 180, false);
    EXPECT_EQ(w.thisQuantity(), 1);
    ASSERT_EQ(w.ballBodyList.size(), 12u);
    ASSERT_EQ(w.waterPivotJoint.size(), 12u);
    ASSERT_EQ(w.waterDistanceJoint.size(), 36u);
    // Outside the world until shown.
    EXPECT_EQ(w.ballCompound->world(), nullptr);
    // Newest first: list index 0 is ring ball 11 (upper left), index 11 ball 0 (top).
    const auto top = w.ballBodyList[11]->position();
    EXPECT_NEAR(top.x, 200, 1e-9);
    EXPECT_NEAR(top.y, 180 - 25.25, 1e-9);
    // Distance entries 0, 12 and 24 join ring ball 11 with 10, 9 and 7.
    auto ringOf = [&](engine::physics::Body* b) {
        for (int i = 0; i < 12; ++i)
            if (w.ballBodyList[static_cast<std::size_t>(i)].get() == b) return 11 - i;
        return -1;
    };
    EXPECT_EQ(ringOf(w.waterDistanceJoint[0]->body1()), 11);
    EXPECT_EQ(ringOf(w.waterDistanceJoint[0]->body2()), 10);
    EXPECT_EQ(ringOf(w.waterDistanceJoint[12]->body2()), 9);
    EXPECT_EQ(ringOf(w.waterDistanceJoint[24]->body2()), 7);
    EXPECT_NEAR(w.waterDistanceJoint[0]->jointMax(), 13.0704, 1e-4);
    EXPECT_NEAR(w.waterDistanceJoint[24]->jointMax(), 43.7343, 1e-4);
    // Rest weights at rotation 0: ball 5 x 4.5, balls 4 and 6 x 12, balls 3 and 7 x 7.5, others x 1.
    const double g = w.defaultGravMass();
    const double expected[12] = {1, 1, 1, 7.5, 12, 4.5, 12, 7.5, 1, 1, 1, 1};
    for (int j = 0; j < 12; ++j)
        EXPECT_NEAR(w.ballBodyList[static_cast<std::size_t>(11 - j)]->gravMass(), g * expected[j], 1e-9) << j;
    // The angle cache is keyed by repeated addition; ball 3's sine there is not exactly 0.
    const double a3 = WaterBoy::ringAngle(3);
    ASSERT_TRUE(WaterBoy::angleSinCosArr().count(a3));
    EXPECT_NE(WaterBoy::angleSinCosArr().at(a3).cos, 0.0);
    // User data of a ball and the centre.
    const auto& ud = w.ballBodyList[0]->shapes()[0]->userData();
    EXPECT_EQ(ud.value<int>("thisQuantity", 0), 1);
    EXPECT_EQ(WaterBoy::fromUserData(ud), &w);
    EXPECT_EQ(ud.value<int>("webJump", -1), 0);
    EXPECT_TRUE(ud.value<bool>("canUse", false));
    EXPECT_EQ(w.ballSensor->userData().value<std::string>("type", ""), "1");
    EXPECT_TRUE(w.ballSensor->userData().has("lensFlare"));
    // The next droplet of the level takes the next id.
    auto second = WaterBoy::make({500, 180});
    EXPECT_EQ(second->thisQuantity(), 2);
    second->dispose();
}

}  // namespace
}  // namespace tristate

namespace tristate {
namespace {

// Records what the droplet asks of the level.
struct LevelLog {
    std::vector<std::string> sounds, loops, talks, bus;
    int endInit = 0, steps = 0, bigWater = 0, windows = 0;
    std::shared_ptr<EventStatisticManager> events = std::make_shared<EventStatisticManager>();
    LevelLog() {
        HeroLevel::playFx = [this](const std::string& s) { sounds.push_back(s); };
        HeroLevel::changeLoop = [this](const std::string& s) { loops.push_back(s); };
        HeroLevel::talkSound = [this](const std::string& s) { talks.push_back(s); };
        HeroLevel::endInit = [this] { ++endInit; };
        HeroLevel::startFirstSteps = [this] { ++steps; };
        HeroLevel::initAllBigWaterItem = [this] { ++bigWater; };
        HeroLevel::initWinLoseWindow = [this](bool, std::optional<std::string>, bool) { ++windows; };
        events->addDispatcherFunction(EventCallback([this](const EventArgs& a) {
            if (a.empty()) return;
            if (auto* s = std::any_cast<std::string>(&a[0])) bus.push_back(*s);
        }));
        Options::eventStatisticManager = events;
    }
    ~LevelLog() { Options::eventStatisticManager.reset(); }
};

void toState(WaterTermometr& m, int state) {
    m.toDefault();
    for (int i = 0; i < 6; ++i) state == TermometrState::GAS ? m.addTick() : m.removeTick();
    if (state == TermometrState::WATER) m.toDefault();
}

TEST(WaterBoyStates, TheStateTable) {
    DropletFixture f;
    LevelLog level;
    auto& w = f.make(400, 300);
    Joystick joystick;
    Options::mainJoystick = &joystick;
    joystick.initListener();
    struct Row {
        int state;
        const char* event;
        const char* skin;
        const char* anim;
        const char* loop;
        const char* sound;
        bool noWaterFilter;
        double frequency, damping, radius;
        double endLength;
    };
    const Row rows[] = {
        {TermometrState::ICE, "isIce", "ICE", "animation", "Ice Idle", "Into Ice", true, 50, 1, 25.25, 150},
        {TermometrState::WATER, "isWater", "WATER", "animation", "", "", false, 5.5, 0.3, 25.25, 75},
        {TermometrState::GAS, "isGas", "GAS", "animation_GAS", "Cloud Idle", "Into Cloud", true, 50, 1, 11.875, 75},
    };
    for (const auto& r : rows) {
        level.sounds.clear();
        toState(*w.termometr, r.state);
        ASSERT_EQ(w.termometr->currentState(), r.state);
        EXPECT_EQ(level.bus.back(), r.event);
        EXPECT_EQ(w.liveSkeleton().skin(), r.skin);
        EXPECT_EQ(w.liveSkeleton().animation(), r.anim);
        EXPECT_EQ(w.dieSkeleton().skin(), std::string(r.skin) + "_BLACK");
        EXPECT_EQ(level.loops.back(), r.loop);
        if (*r.sound) {
            EXPECT_EQ(level.sounds.back(), r.sound);
        }
        const auto& filter = w.ballBodyList[0]->shapes()[0]->filter();
        EXPECT_EQ(filter,
                  r.noWaterFilter ? CollisionFilterType::WATER_BALLS_FILTER_NO_WATER : CollisionFilterType::WATER_BALLS_FILTER);
        // In ICE the odd balls' pivots are out of force at once.
        for (int j = 0; j < 12; ++j)
            EXPECT_EQ(w.waterPivotJoint[static_cast<std::size_t>(j)]->active(), r.state != TermometrState::ICE || j % 2 == 0)
                << j;
        EXPECT_EQ(w.rising(), r.state == TermometrState::GAS);
        EXPECT_DOUBLE_EQ(joystick.swipeListener()->endLength, r.endLength);
        f.frames(50);  // past the 0.4 s tween and the 1 s to-water delay
        for (int j = 0; j < 12; ++j) {
            const auto& joint = *w.waterPivotJoint[static_cast<std::size_t>(j)];
            EXPECT_NEAR(joint.frequency(), r.frequency, 1e-9);
            EXPECT_NEAR(joint.damping(), r.damping, 1e-9);
            EXPECT_EQ(joint.stiff(), r.state == TermometrState::ICE && j % 2 == 1) << j;
            EXPECT_NEAR(joint.anchor1().length(), r.radius, 1e-6) << j;
        }
        const auto& material = w.ballBodyList[3]->shapes()[0]->material();
        EXPECT_DOUBLE_EQ(material->density(), r.state == TermometrState::GAS ? 15 : 1);
        EXPECT_DOUBLE_EQ(material->rollingFriction(), 100);
        // Back to water the permission to return is cleared; after ICE or GAS it comes 1 s later.
        EXPECT_EQ(joystick.canToWater, r.state != TermometrState::WATER);
    }
    // A liquid droplet warmed one step: boiling loop; back at neutral the whole WATER reaction again.
    std::vector<std::string> loops;
    HeroLevel::playLoop = [&](const std::string& s) {
        loops.push_back(s);
        return nullptr;
    };
    w.termometr->toDefault();
    const auto events = level.bus.size();
    w.termometr->addTick();
    w.termometr->addTick();
    EXPECT_EQ(loops, std::vector<std::string>{"Boiling"});  // one loop for two steps
    EXPECT_EQ(w.stateLoopSoundName(), "Boiling");
    w.termometr->toDefault();
    EXPECT_EQ(w.stateLoopSoundName(), "");
    EXPECT_EQ(level.bus.size(), events + 1);
    EXPECT_EQ(level.bus.back(), "isWater");
    Options::mainJoystick = nullptr;
    joystick.dispose();
}

TEST(WaterBoyStates, GrowthByFiveQuickDropsAndBack) {
    DropletFixture f;
    auto& w = f.make(400, 300);
    // Drops 0.6 s apart never reach five.
    for (int i = 0; i < 8; ++i) {
        w.tickBigWater();
        testing::DropletWorld::advance(0.6);
    }
    EXPECT_FALSE(w.isBig());
    testing::DropletWorld::advance(5);
    // Five drops 0.4 s apart: big once the 0.4 s growth ends.
    for (int i = 0; i < 5; ++i) {
        w.tickBigWater();
        if (i < 4) testing::DropletWorld::advance(0.4);
    }
    EXPECT_TRUE(w.isBig());
    w.tickBigWater();  // ignored during the growth
    EXPECT_EQ(w.bigWaterTermometr->nowHealth, 0);
    testing::DropletWorld::advance(0.41);
    EXPECT_NEAR(w.waterDistanceJoint[0]->jointMax(), WaterBoy::JOINT_DISTANCE_BIG, 1e-9);
    EXPECT_NEAR(w.waterDistanceJoint[30]->jointMin(), WaterBoy::JOINT_DISTANCE_4_BIG, 1e-9);
    EXPECT_NEAR(w.ballSensor->shapes()[0]->asCircle()->radius(), 39.375, 1e-9);
    EXPECT_NEAR(w.ballSensor->gravMass(), w.ballSensorGravMass * 2.5, 1e-6);
    const auto box = [&] { return w.collisionSensor->shapes()[0]->worldBounds().height(); };
    EXPECT_NEAR(box(), 60, 1e-6);
    // Freezing makes it normal at once.
    toState(*w.termometr, TermometrState::ICE);
    EXPECT_FALSE(w.isBig());
    EXPECT_NEAR(w.waterDistanceJoint[0]->jointMax(), WaterBoy::JOINT_DISTANCE, 1e-9);
    EXPECT_NEAR(w.ballSensor->shapes()[0]->asCircle()->radius(), 22.5, 1e-9);
    EXPECT_NEAR(box(), 40, 1e-6);
    // Leaving the big state during the growth, again and again, keeps the normal box.
    for (int round = 0; round < 3; ++round) {
        w.termometr->toDefault();
        testing::DropletWorld::advance(1);
        for (int i = 0; i < 5; ++i) w.tickBigWater();
        ASSERT_TRUE(w.isBig()) << round;
        testing::DropletWorld::advance(0.2);
        toState(*w.termometr, TermometrState::GAS);
        testing::DropletWorld::advance(0.5);
        EXPECT_FALSE(w.isBig());
        EXPECT_NEAR(box(), 40, 1e-6) << round;
        EXPECT_NEAR(w.ballSensor->shapes()[0]->asCircle()->radius(), 22.5, 1e-9);
        EXPECT_NEAR(w.waterDistanceJoint[12]->jointMax(), WaterBoy::JOINT_DISTANCE_2, 1e-9);
    }
}

TEST(WaterBoyStates, DeathOnceAndNoWindowAfterDisposal) {
    {
        DropletFixture f;
        LevelLog level;
        auto& w = f.make(400, 300);
        w.doDie();
        w.doDie();
        EXPECT_TRUE(w.isDie());
        EXPECT_TRUE(Options::isEnd);
        EXPECT_EQ(level.talks, std::vector<std::string>{"Drop Level Fail 1.1"});
        const double t = w.faceHero()->timeToDie + 0.5;
        testing::DropletWorld::advance(t - 0.05);
        EXPECT_EQ(level.windows, 0);
        testing::DropletWorld::advance(0.1);
        EXPECT_EQ(level.windows, 1);
        testing::DropletWorld::advance(5);
        EXPECT_EQ(level.windows, 1);
        // The state reactions still run after death, with no ice or cloud loop asked for.
        toState(*w.termometr, TermometrState::ICE);
        EXPECT_EQ(level.loops.back(), "");
    }
    {
        DropletFixture f;
        LevelLog level;
        auto& w = f.make(400, 300);
        Options::isEnd = true;  // a death after a win changes nothing
        w.doDie();
        EXPECT_FALSE(w.isDie());
        Options::isEnd = false;
        w.doDie();
        f.droplet->dispose();  // the level goes before the lose window opens
        testing::DropletWorld::advance(5);
        EXPECT_EQ(level.windows, 0);
    }
}

TEST(WaterBoyShow, AppearsOnceHoweverOftenTheSeedCompletes) {
    DropletFixture f;
    LevelLog level;
    auto& w = f.make(400, 300, false);
    EXPECT_FALSE(w.visible());
    w.show();
    testing::DropletWorld::advance(0.3);
    EXPECT_EQ(w.ballCompound->world(), nullptr);  // still growing in
    testing::DropletWorld::advance(0.25);
    EXPECT_EQ(w.ballCompound->world(), &f.world);
    w.show();
    testing::DropletWorld::advance(0.6);
    EXPECT_EQ(level.endInit, 1);
    EXPECT_EQ(level.steps, 1);
    EXPECT_EQ(level.bigWater, 1);
    EXPECT_DOUBLE_EQ(w.liveSkeleton().scale(), WaterBoy::WATER_SCALE);
    // The firefly mode's countdown makes input ready instead.
    DropletFixture g;
    HeroLevel::gameModeType = [] { return std::string("SmallLightGameMode"); };
    HeroLevel::endInit = [&] { ++level.endInit; };
    g.make(400, 300);
    EXPECT_EQ(level.endInit, 1);
}

TEST(WaterBoyFrame, BonesFollowTheRing) {
    DropletFixture f;
    auto& w = f.make(400, 300, false);
    w.updateHeroCenterPosition();
    w.updateWaterBoy();
    const auto& s = w.liveSkeleton();
    EXPECT_NEAR(s.bone(1).x, 0, 1e-9);
    EXPECT_NEAR(s.bone(1).y, 101, 1e-9);
    EXPECT_NEAR(s.bone(4).x, 101, 1e-9);
    EXPECT_NEAR(s.bone(7).y, -101, 1e-9);
    EXPECT_NEAR(s.bone(10).x, -101, 1e-9);
    EXPECT_NEAR(w.dieSkeleton().bone(4).x, 101, 1e-9);
    // A quarter turn clockwise with the ring turned along: root -90, same local bones.
    const auto c = w.ballSensor->position();
    w.ballSensor->setRotation(M_PI / 2);
    for (const auto& b : w.ballBodyList) {
        const auto d = b->position() - c;
        b->setPosition(c + engine::physics::Vec2{-d.y, d.x});
    }
    w.updateHeroCenterPosition();
    w.updateWaterBoy();
    EXPECT_NEAR(s.bone(0).rotation, -90, 1e-9);
    EXPECT_NEAR(s.bone(1).y, 101, 1e-9);
    EXPECT_NEAR(s.bone(4).x, 101, 1e-9);
    // The ground sensor sits at the ring's mean point, the gas sensor 5 above it.
    EXPECT_NEAR(w.collisionSensor->position().x, c.x, 1e-9);
    EXPECT_NEAR(w.collisionGasSensor->position().y, c.y - 5, 1e-9);
    // A cloud keeps its root at 0 and leaves the ring bones to its animation.
    toState(*w.termometr, TermometrState::GAS);
    w.updateWaterBoy();
    EXPECT_NEAR(s.bone(0).rotation, 0, 1e-12);
}

TEST(WaterBoyFrame, RestWeightsLastUntilTheFirstMove) {
    DropletFixture f;
    f.floorBox(400, 400, 2000, 100);
    auto& w = f.make(400, 300);
    f.frames(48);
    EXPECT_TRUE(w.isStopBody());
    Options::isTurnDo = true;
    f.frame();
    Options::isTurnDo = false;
    EXPECT_FALSE(w.isStopBody());
    for (const auto& b : w.ballBodyList) EXPECT_DOUBLE_EQ(b->gravMass(), w.defaultGravMass());
    f.frames(96);
    for (const auto& b : w.ballBodyList) EXPECT_DOUBLE_EQ(b->gravMass(), w.defaultGravMass());
}

TEST(WaterBoyContacts, BorderResetsLandingSoundsAndTheCloudCeiling) {
    DropletFixture f;
    LevelLog level;
    auto border = f.staticBox(400, 400, 2000, 100, EnumCbType::LEVEL_BORDER_TYPE);
    border->shapes()[0]->setFilter(CollisionFilterType::BORDER_FLOOR_COLLISION_FILTER);
    f.floorBox(400, 340, 100, 20);  // a floor step on the border
    auto& w = f.make(400, 280);
    toState(*w.termometr, TermometrState::ICE);
    f.frames(48);
    EXPECT_TRUE(w.collisionWaterVsFloor->isCollision);
    // The first landing is silent.
    EXPECT_TRUE(std::count(level.sounds.begin(), level.sounds.end(), "Bounce 1.3") == 0);
    // Pushed off the step onto the border: back to water.
    Options::applyVelocityToWaterBoy(&w, {400, -300});
    f.frames(48);
    EXPECT_TRUE(w.termometr->isWater());
    // A jump of more than 0.2 s lands with a sound.
    Options::applyVelocityToWaterBoy(&w, {-400, -700});
    f.frames(72);
    const auto bounces =
        std::count_if(level.sounds.begin(), level.sounds.end(), [](const std::string& s) { return s.rfind("Bounce", 0) == 0; });
    EXPECT_GE(bounces, 1);
}

TEST(WaterBoyContacts, ACloudStopsAtACeilingAndDriftsOnWhenFree) {
    DropletFixture f;
    auto& w = f.make(400, 300);
    toState(*w.termometr, TermometrState::GAS);
    f.frames(24);
    EXPECT_LE(w.ballSensor->velocity().y, -250 + 1e-9);
    // Floor reaching the gas-ceiling sensor (a small piece inside the ring touches nothing else).
    f.frame();
    const auto at = w.collisionGasSensor->position();
    auto ceiling = f.floorBox(at.x, at.y, 4, 4);
    f.frame();
    EXPECT_FALSE(w.rising());  // its speed is set to 0 inside the step; nothing holds it up
    // Freed, it drifts up again: the held speed grows from 0 to 250 over 1 s.
    ceiling->setWorld(nullptr);
    f.frames(2);
    ASSERT_TRUE(w.rising());
    EXPECT_GT(w.riseSpeed(), -250);
    EXPECT_LT(w.riseSpeed(), 0);
    f.frames(48);
    EXPECT_NEAR(w.riseSpeed(), -250, 1e-9);
}

TEST(WaterBoyFrame, EndGameCopiesThePointBeforeGivingItBack) {
    DropletFixture f;
    auto& w = f.make(400, 300);
    P* target = P::getP(640, 120);
    w.endGameTo(target);
    P* reused = P::getP(0, 0);  // the pool hands the same point out again
    EXPECT_EQ(reused, target);
    EXPECT_EQ(w.ballCompound->world(), nullptr);
    testing::DropletWorld::advance(0.41);
    EXPECT_NEAR(w.x(), 640, 1e-3);
    EXPECT_NEAR(w.y(), 120, 1e-3);
    EXPECT_NEAR(w.scaleX(), 0, 1e-6);
    reused->dispose();
}

TEST(WaterBoyLifetime, DisposeReleasesEverything) {
    DropletFixture f;
    std::map<const void*, int> registry;
    HeroLevel::addToPause = [&](const void* o, auto, auto) { ++registry[o]; };
    HeroLevel::removeOfPause = [&](const void* o) { registry.erase(o); };
    auto& w = f.make(400, 300);
    EXPECT_GE(registry.size(), 3u);  // droplet, face, meters
    const auto listeners = f.world.listenerCount();
    EXPECT_GT(listeners, 0u);
    w.dispose();
    w.dispose();
    EXPECT_TRUE(registry.empty());
    EXPECT_EQ(f.world.listenerCount(), 0u);
    EXPECT_TRUE(f.world.bodies().empty());
    EXPECT_TRUE(f.world.joints().empty());
}

}  // namespace
}  // namespace tristate

namespace tristate {
namespace {

// A second droplet dressed as an enemy: its balls carry the enemy's callback type and
// collide with the player's.
std::shared_ptr<WaterBoy> enemyAt(double x, double y) {
    auto e = WaterBoy::make({x, y});
    for (const auto& b : e->ballBodyList)
        for (const auto& s : b->shapes()) {
            s->cbTypes().remove(EnumCbType::WATER_TYPE);
            s->cbTypes().add(EnumCbType::ANGRY_WATER_TYPE);
            s->setFilter(engine::physics::InteractionFilter::make());
        }
    e->show();
    testing::DropletWorld::advance(0.51);
    return e;
}

TEST(WaterBoyContacts, AnEnemyKillsWaterAndIsPushedByIce) {
    {
        DropletFixture f;
        LevelLog level;
        f.floorBox(400, 400, 2000, 100);
        auto& w = f.make(300, 300);
        auto enemy = enemyAt(372, 300);
        Joystick joystick;
        Options::mainJoystick = &joystick;
        std::vector<std::string> raised;
        joystick.addEventListener(Joystick::NONE, [&](auto&) { raised.push_back("none"); });
        Options::isShowWindow = false;
        f.frames(24);
        Options::applyVelocityToWaterBoy(&w, {400, 0});
        for (int i = 0; i < 48 && !w.isDie(); ++i) {
            f.frame();
            enemy->updateHeroCenterPosition();
        }
        EXPECT_TRUE(w.isDie());
        EXPECT_TRUE(Options::isEnd);
        EXPECT_TRUE(Options::isShowWindow);
        EXPECT_EQ(raised, std::vector<std::string>{"none"});  // the controls drop the current move
        EXPECT_EQ(level.talks.size(), 1u);
        Options::mainJoystick = nullptr;
        enemy->dispose();
    }
    {
        DropletFixture f;
        f.floorBox(400, 400, 2000, 100);
        auto& w = f.make(300, 300);
        auto enemy = enemyAt(372, 300);
        toState(*w.termometr, TermometrState::ICE);
        f.frames(24);
        enemy->updateHeroCenterPosition();
        Options::applyVelocityToWaterBoy(&w, {400, 0});
        bool pushed = false;
        for (int i = 0; i < 48 && !pushed; ++i) {
            f.frame();
            enemy->updateHeroCenterPosition();
            pushed = enemy->ballSensor->velocity().x > 200;
        }
        EXPECT_TRUE(pushed);
        EXPECT_LT(enemy->ballSensor->velocity().y, 0);  // away to the right and up
        EXPECT_LT(w.ballSensor->velocity().x, 0);       // the ice droplet itself goes left
        EXPECT_FALSE(w.isDie());
        enemy->dispose();
    }
}

}  // namespace
}  // namespace tristate

#include "engine/display/Quad.h"
#include "game/Objects/floor/InGameObject.h"

namespace tristate {
namespace {

// A breakable placed object: a picture and a sensor naming the object.
struct Bulb {
    InGameObject object;
    std::shared_ptr<engine::physics::Body> sensor;
    Bulb(testing::DropletWorld& w, int i, double x, double y) {
        object.i = i;
        object.image = std::make_shared<engine::display::Image>(nullptr);
        sensor = engine::physics::Body::make(engine::physics::BodyType::Static, {x, y});
        auto shape = engine::physics::Polygon::box(40, 40);
        shape->setSensorEnabled(true);
        shape->cbTypes().add(EnumCbType::IN_GAME_OBJECT_TYPE);
        shape->userData().set("inGameObject", &object);
        sensor->addShape(shape);
        w.world.add(sensor);
    }
};

TEST(WaterBoyContacts, IceBreaksTheGlassItTouchedWhileNotFrozen) {
    DropletFixture f;
    f.floorBox(400, 400, 2000, 100);
    std::vector<int> broken;
    HeroLevel::addBulb = [&](InGameObject& o) { broken.push_back(o.i); };
    Bulb touched(f, 7, 400, 330), never(f, 8, 520, 330);
    auto& w = f.make(400, 300);
    f.frames(24);
    EXPECT_TRUE(broken.empty());  // liquid: remembered only
    toState(*w.termometr, TermometrState::ICE);
    f.frames(2);
    EXPECT_EQ(broken, std::vector<int>{7});
    EXPECT_TRUE(touched.object.isDisposed());
    // A droplet that froze elsewhere leaves a bulb it never touched before whole.
    Options::applyVelocityToWaterBoy(&w, {600, -200});
    bool reached = false;
    for (int i = 0; i < 96 && !reached; ++i) {
        f.frame();
        reached = std::abs(w.heroCenterPosition.x - 520) < 15;
    }
    ASSERT_TRUE(reached);
    f.frames(2);
    EXPECT_EQ(broken, std::vector<int>{7});
    EXPECT_FALSE(never.object.isDisposed());
}

}  // namespace
}  // namespace tristate

namespace tristate {
namespace {

// The enemy kind as a subclass declares it.
class EnemyKind : public WaterBoy {
public:
    static std::shared_ptr<EnemyKind> make(engine::physics::Vec2 start) {
        std::shared_ptr<EnemyKind> e(new EnemyKind());
        e->construct(start);
        return e;
    }

protected:
    const char* typeId() const override { return ANGRY_WATER_BOY; }
};

TEST(WaterBoyKinds, AnEnemyKindWearsBlackAndTellsNobody) {
    DropletFixture f;
    LevelLog level;
    auto e = EnemyKind::make({400, 300});
    EXPECT_FALSE(e->isHero());
    EXPECT_EQ(e->ballSensor->userData().value<std::string>("type", ""), "3");
    EXPECT_EQ(e->ballBodyList[0]->shapes()[0]->userData().value<std::string>("type", ""), "3");
    toState(*e->termometr, TermometrState::ICE);
    EXPECT_EQ(e->liveSkeleton().skin(), "ICE_BLACK");
    EXPECT_EQ(level.sounds.back(), "Into Ice");  // every droplet plays its state sound
    EXPECT_EQ(level.loops.back(), "");           // only the player asks for the ice loop
    EXPECT_TRUE(level.bus.empty());              // and only the player tells the bus
    EXPECT_EQ(e->faceHero()->animState(), "WATER_ANGRY");
    e->dispose();
}

}  // namespace
}  // namespace tristate
