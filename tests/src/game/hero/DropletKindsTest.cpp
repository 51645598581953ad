// The enemy droplet and its patrol, and the hanging droplet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>

#include <string>
#include <vector>

#include "DropletFixture.h"
#include "constants/CollisionFilterType.h"
#include "constants/EnumCbType.h"
#include "constants/TermometrState.h"
#include "game/collisions/CollisionObject.h"
#include "game/collisions/CollisionWaterVs.h"
#include "game/hero/AngryWaterBoy.h"
#include "game/hero/FaceHero.h"
#include "game/hero/HeroLevel.h"
#include "game/hero/MovingManager.h"
#include "game/hero/SomeWaterBoy.h"
#include "game/tiles/WaterTermometr.h"

namespace tristate {
namespace {

using testing::DropletFixture;
using testing::DropletWorld;

double distance(engine::physics::Vec2 a, engine::physics::Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

TEST(AngryWaterBoy, FlattenedRingOnLineAndPivotJointsInTheWorldAtOnce) {
    DropletWorld world;
    WaterBoy::setDefault();
    auto enemy = AngryWaterBoy::make(300, 200, 2, 1);
    EXPECT_EQ(enemy->thisQuantity(), 1);
    ASSERT_EQ(enemy->ballBodyList.size(), 12u);
    EXPECT_TRUE(enemy->waterDistanceJoint.empty());
    EXPECT_EQ(enemy->ballCompound->world(), &world.world);
    EXPECT_TRUE(enemy->visible());
    // Radius factors of ring balls 0..11; ballBodyList is newest first (index i = ring ball 11 - i).
    const double factors[12] = {1, 1, 1, 0.9625, 0.925, 0.8875, 0.85, 0.8875, 0.925, 0.9625, 1, 1};
    for (int j = 0; j < 12; ++j) {
        EXPECT_DOUBLE_EQ(AngryWaterBoy::ringFactor(j), factors[j]) << j;
        const auto& ball = enemy->ballBodyList[static_cast<std::size_t>(11 - j)];
        EXPECT_NEAR(distance(ball->position(), {300, 200}), 25.25 * factors[j], 1e-9) << j;
        const auto& ud = ball->shapes().front()->userData();
        EXPECT_NEAR(std::hypot(ud.value<double>("startOffsetX", 0), ud.value<double>("startOffsetY", 0)), 25.25 * factors[j],
                    1e-9);
        EXPECT_EQ(ud.value<std::string>("type", ""), "3");
        EXPECT_TRUE(ball->shapes().front()->cbTypes().has(EnumCbType::ANGRY_WATER_TYPE));
        EXPECT_FALSE(ball->shapes().front()->cbTypes().has(EnumCbType::WATER_TYPE));
    }
    // A line and a pivot joint per ball, all in the compound; the pivots tune from 3.5 to 5.5.
    int lines = 0;
    for (const auto& j : enemy->ballCompound->joints())
        if (dynamic_cast<engine::physics::LineJoint*>(j.get())) ++lines;
    EXPECT_EQ(lines, 12);
    EXPECT_EQ(enemy->ballCompound->joints().size(), 24u);
    EXPECT_DOUBLE_EQ(enemy->waterPivotJoint[0]->frequency(), 3.5);
    DropletWorld::advance(0.5);
    EXPECT_DOUBLE_EQ(enemy->waterPivotJoint[0]->frequency(), 5.5);
    // The centre sensor: the enemy's types and its own filter; no lens flare.
    const auto& sensor = enemy->ballSensor->shapes().front();
    EXPECT_TRUE(sensor->cbTypes().has(EnumCbType::ANGRY_WATER_TYPE));
    EXPECT_FALSE(sensor->cbTypes().has(EnumCbType::WATER_TYPE));
    EXPECT_EQ(sensor->filter()->collisionGroup, 1u);
    EXPECT_EQ(enemy->ballSensor->userData().value<std::string>("type", ""), "3");
    EXPECT_FALSE(enemy->ballSensor->userData().has("lensFlare"));
    EXPECT_EQ(enemy->termometr->maxHealth(), 5);
    EXPECT_EQ(enemy->collisionSensor, nullptr);
    // Disposal leaves nothing in the world, the line joints included.
    enemy->dispose();
    EXPECT_TRUE(world.world.bodies().empty());
    EXPECT_TRUE(world.world.joints().empty());
}

// The enemy's own state reaction: black skins and the state sounds, the main loop asked for, the
// gas ceiling tracker on in GAS only, and the balls keep their filter in every state.
TEST(AngryWaterBoy, StateReactionWearsBlackAndKeepsItsFilter) {
    DropletWorld world;
    std::vector<std::string> sounds, loops;
    HeroLevel::playFx = [&](const std::string& s) { sounds.push_back(s); };
    HeroLevel::changeLoop = [&](const std::string& s) { loops.push_back(s); };
    auto enemy = AngryWaterBoy::make(300, 200, 2, 1);
    auto& meter = *enemy->termometr;
    const auto ballFilters = [&] {
        for (const auto& ball : enemy->ballBodyList)
            if (ball->shapes().front()->filter() != CollisionFilterType::WATER_BALLS_FILTER) return false;
        return true;
    };
    struct Step {
        int state;
        const char *skin, *sound;
        bool gasTracker;
    } steps[] = {
        {TermometrState::GAS, "GAS_BLACK", "Into Cloud", true},
        {TermometrState::WATER, "WATER_BLACK", nullptr, false},
        {TermometrState::ICE, "ICE_BLACK", "Into Ice", false},
    };
    for (const auto& st : steps) {
        SCOPED_TRACE(st.skin);
        sounds.clear();
        loops.clear();
        meter.toDefault();
        for (int i = 0; i < 10 && meter.currentState() != st.state; ++i)
            st.state == TermometrState::GAS ? meter.addTick() : meter.removeTick();
        ASSERT_EQ(meter.currentState(), st.state);
        EXPECT_EQ(enemy->liveSkeleton().skin(), st.skin);
        if (st.sound) {
            ASSERT_FALSE(sounds.empty());
            EXPECT_EQ(sounds.back(), st.sound);
            ASSERT_FALSE(loops.empty());
            EXPECT_EQ(loops.back(), "");  // an enemy asks for the level's main loop
        }
        EXPECT_EQ(enemy->collisionGasVsFloor->listening(), st.gasTracker);
        EXPECT_TRUE(ballFilters());
    }
    // The patrol's "stope" makes the face baffled.
    enemy->movingManager()->dispatchEventWith(MovingManager::STOPE);
    EXPECT_EQ(enemy->faceHero()->nowState(), "_baffled");
    enemy->dispose();
}

TEST(AngryWaterBoy, MissingRunTimesGiveNoPatrol) {
    DropletWorld world;
    auto enemy = AngryWaterBoy::make(300, 200, std::nan(""), 0);
    auto* m = enemy->movingManager();
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->needMoving());
    m->dispatchEventWith(MovingManager::BEGIN_TOUCH);
    DropletWorld::advance(5);
    EXPECT_STREQ(m->phase(), "none");
    EXPECT_FALSE(enemy->isMove());
}

// The patrol's phases over time, sampled at the level's tick.
struct PatrolCase {
    const char* name;
    double right, left;
    double relandAt;                                       // a second landing at this time (< 0: none)
    double gasAt;                                          // the enemy turns GAS at this time (< 0: never)
    std::vector<std::pair<double, std::string>> expected;  // (time, phase) samples
};

TEST(MovingManager, PatrolTimingTable) {
    const std::vector<PatrolCase> cases = {
        {"cycle",
         2,
         1,
         -1,
         -1,
         {{0.1, "wait"},
          {1.45, "wait"},
          {1.55, "right"},
          {3.45, "right"},
          {3.55, "wait"},
          {5.05, "left"},
          {6.1, "wait"},
          {7.65, "right"}}},
        {"landing during a wait restarts it", 2, 1, 1.0, -1, {{1.9, "wait"}, {2.45, "wait"}, {2.55, "right"}}},
        {"GAS runs half as long", 2, 1, -1, 1.0, {{1.55, "right"}, {2.45, "right"}, {2.55, "wait"}}},
        {"zero run time", 0, 1, -1, -1, {{1.45, "wait"}, {1.6, "wait"}, {2.95, "wait"}, {3.1, "left"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DropletWorld world;
        auto enemy = AngryWaterBoy::make(300, 200, c.right, c.left);
        auto* m = enemy->movingManager();
        int stopes = 0;
        m->addEventListener(MovingManager::STOPE, [&](auto&) { ++stopes; });
        m->dispatchEventWith(MovingManager::BEGIN_TOUCH);
        EXPECT_FALSE(enemy->isMove());
        double t = 0;
        bool relanded = false, gassed = false;
        for (const auto& [at, phase] : c.expected) {
            while (t < at) {
                if (!relanded && c.relandAt >= 0 && t >= c.relandAt) {
                    relanded = true;
                    m->dispatchEventWith(MovingManager::BEGIN_TOUCH);
                }
                if (!gassed && c.gasAt >= 0 && t >= c.gasAt) {
                    gassed = true;
                    for (int i = 0; i < 10 && !enemy->termometr->isGas(); ++i) enemy->termometr->addTick();
                    ASSERT_TRUE(enemy->termometr->isGas());
                }
                DropletWorld::advance(DropletWorld::kInterval);
                t += DropletWorld::kInterval;
            }
            EXPECT_EQ(m->phase(), phase) << "at " << at;
            EXPECT_EQ(enemy->isMove(), phase != "wait" && phase != "none") << "at " << at;
        }
        // "stope" only for the waits after a run, never for the first one.
        if (std::string(c.name) == "cycle") {
            EXPECT_EQ(stopes, 2);
        }
    }
}

// An enemy dropped onto a floor: its landing starts the patrol, the runs move it right and then
// left, and a pause of the level holds the phase timer.
TEST(MovingManager, AnEnemyOnTheFloorPatrols) {
    DropletWorld world;
    std::function<void()> pause, resume;
    std::vector<std::pair<const void*, std::pair<HeroLevel::Handler, HeroLevel::Handler>>> registry;
    HeroLevel::addToPause = [&](const void* owner, HeroLevel::Handler p, HeroLevel::Handler r) {
        registry.push_back({owner, {std::move(p), std::move(r)}});
    };
    world.staticBox(400, 260, 2000, 20, EnumCbType::FLOOR_TYPE);
    auto enemy = AngryWaterBoy::make(400, 200, 1, 1);
    auto* m = enemy->movingManager();
    for (auto& [owner, hooks] : registry)
        if (owner == m) std::tie(pause, resume) = hooks;
    ASSERT_TRUE(pause && resume);
    double t = 0;
    const auto runTo = [&](double at) {
        for (; t < at; t += DropletWorld::kInterval) {
            world.tick();
            enemy->updateWaterBoy();
        }
    };
    while (!enemy->collisionWaterVsFloor->isCollision && t < 2) runTo(t + DropletWorld::kInterval);
    ASSERT_TRUE(enemy->collisionWaterVsFloor->isCollision);
    const double landed = t;  // the wait before the right run starts here
    EXPECT_STREQ(m->phase(), "wait");
    EXPECT_FALSE(enemy->isMove());
    runTo(landed + 0.5);
    const double x0 = enemy->heroCenterPosition.x;
    // The level pauses for 3 s in the middle of the wait: the timer holds.
    pause();
    DropletWorld::advance(3);
    EXPECT_STREQ(m->phase(), "wait");
    resume();
    runTo(landed + 1.4);
    EXPECT_STREQ(m->phase(), "wait");
    runTo(landed + 1.6);
    EXPECT_STREQ(m->phase(), "right");
    EXPECT_TRUE(enemy->isMove());
    runTo(landed + 2.4);
    EXPECT_GT(enemy->ballSensor->velocity().x, 0);
    EXPECT_GT(enemy->heroCenterPosition.x, x0 + 10);
    runTo(landed + 2.6);
    EXPECT_STREQ(m->phase(), "wait");
    runTo(landed + 4.4);
    EXPECT_STREQ(m->phase(), "left");
    EXPECT_LT(enemy->ballSensor->velocity().x, 0);
    enemy->dispose();
}

// A zero run time: the run lasts no time, yet the enemy on the ground keeps that run's starting
// velocity through the following wait.
TEST(MovingManager, AZeroRunStillGivesItsStartingVelocity) {
    DropletWorld world;
    world.staticBox(400, 260, 2000, 20, EnumCbType::FLOOR_TYPE);
    auto enemy = AngryWaterBoy::make(400, 200, 0, 1);
    auto* m = enemy->movingManager();
    double t = 0, landed = -1, fastest = 0;
    bool waitedAfterRun = false;
    for (; t < 2.5; t += DropletWorld::kInterval) {
        world.tick();
        enemy->updateWaterBoy();
        if (landed < 0 && enemy->collisionWaterVsFloor->isCollision) landed = t;
        if (landed >= 0 && t > landed + 1.55) {
            waitedAfterRun = waitedAfterRun || std::string(m->phase()) == "wait";
            fastest = std::max(fastest, enemy->ballSensor->velocity().x);
        }
    }
    ASSERT_GE(landed, 0);
    EXPECT_TRUE(waitedAfterRun);
    EXPECT_STREQ(m->phase(), "wait");
    EXPECT_GT(fastest, 50) << fastest;
    enemy->dispose();
}

TEST(MovingManager, AGasEnemyIgnoresLandingsAndLeavings) {
    DropletWorld world;
    auto enemy = AngryWaterBoy::make(300, 200, 2, 2);
    for (int i = 0; i < 10 && !enemy->termometr->isGas(); ++i) enemy->termometr->addTick();
    ASSERT_TRUE(enemy->termometr->isGas());
    auto* m = enemy->movingManager();
    m->dispatchEventWith(MovingManager::BEGIN_TOUCH);
    EXPECT_STREQ(m->phase(), "none");
}

TEST(SomeWaterBoy, HoldsAtItsTopBallAndCountsAsFloor) {
    DropletFixture f;
    auto hanging = SomeWaterBoy::make({300, 300});
    EXPECT_EQ(hanging->thisQuantity(), 1);
    ASSERT_EQ(hanging->ballBodyList.size(), 12u);
    EXPECT_EQ(hanging->waterDistanceJoint.size(), 0u);  // the rings are kept by the compound only
    EXPECT_EQ(hanging->ballCompound->joints().size(), 12u * 2 + 36u);
    EXPECT_EQ(hanging->ballCompound->world(), &f.world);
    const auto& top = hanging->ballBodyList[11];  // ring ball 0, newest first
    EXPECT_EQ(top->type(), engine::physics::BodyType::Static);
    const engine::physics::Vec2 topAt = top->position();
    for (const auto& ball : hanging->ballBodyList) {
        const auto& shape = ball->shapes().front();
        EXPECT_TRUE(shape->cbTypes().has(EnumCbType::FLOOR_TYPE));
        EXPECT_FALSE(shape->userData().has("thisQuantity"));
        EXPECT_EQ(shape->userData().value<std::string>("type", ""), "2");
    }
    EXPECT_EQ(hanging->ballSensor->userData().value<std::string>("type", ""), "2");

    // The player falls onto it: the player's floor tracker meets its balls.
    auto& player = f.make(300, 200);
    EXPECT_EQ(player.thisQuantity(), 2);
    bool landed = false;
    for (int i = 0; i < 240; ++i) {
        f.frame();
        hanging->updateWaterBoy();
        landed = landed || player.collisionWaterVsFloor->isCollision;
    }
    EXPECT_TRUE(landed);
    // Under the load the top ball has not moved and the ring holds round its centre.
    EXPECT_EQ(top->position().x, topAt.x);
    EXPECT_EQ(top->position().y, topAt.y);
    for (const auto& ball : hanging->ballBodyList) {
        const double r = distance(ball->position(), hanging->ballSensor->position());
        EXPECT_TRUE(std::isfinite(r));
        EXPECT_GT(r, 5);
        EXPECT_LT(r, 45);
    }
    EXPECT_TRUE(hanging->termometr->isWater());
    hanging->dispose();
    f.droplet->dispose();
    f.droplet.reset();
    EXPECT_TRUE(f.world.bodies().empty());
    EXPECT_TRUE(f.world.joints().empty());
}

}  // namespace
}  // namespace tristate
