// Geysers in a level-like world: a floor with a vent, the player's droplet, the input
// controller, and the physics step, the tweening library and the framework clock
// advanced together by 1/48 s.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "DropletFixture.h"
#include "Options.h"
#include "UIControls/joystick/Joystick.h"
#include "engine/display/Framework.h"
#include "engine/physics/Body.h"
#include "engine/physics/Shape.h"
#include "game/Objects/geyser/GeyserGas.h"
#include "game/Objects/geyser/GeyserObj.h"
#include "game/hero/WaterBoy.h"
#include "game/tiles/WaterTermometr.h"
#include "managers/PauseManager.h"
#include "storage/AssetsStorage.h"

namespace tristate {
namespace {

struct GeyserWorld : testing::DropletFixture {
    engine::display::Framework fw{nullptr, 1024, 640};
    Joystick joystick;
    PauseManager pauses;
    std::vector<std::unique_ptr<GeyserObj>> geysers;
    double time = 0;
    GeyserWorld() {
        floorBox(500, 540, 1000, 40);
        joystick.initListener();
        Options::mainJoystick = &joystick;
        Options::pauseManager = &pauses;
    }
    ~GeyserWorld() {
        for (auto& g : geysers) g->dispose();
        Options::mainJoystick = nullptr;
        Options::pauseManager = nullptr;
        Options::waterBoy = nullptr;
    }
    // A vent of 56 x 20 whose bottom edge lies on the floor at y 520.
    GeyserObj& geyser(double x, double speed = 1000, double autoDelay = 0) {
        geysers.push_back(std::make_unique<GeyserObj>(GeyserObj::Vent{x, 510, 56, 20, 0}, speed, autoDelay));
        geysers.back()->init();
        return *geysers.back();
    }
    WaterBoy& hero(double x, double y) {
        auto& d = make(x, y);
        Options::waterBoy = &d;
        return d;
    }
    void step() {
        tick();
        fw.juggler().advanceTime(kInterval);
        time += kInterval;
        if (droplet) {
            droplet->updateHeroCenterPosition();
            droplet->updateWaterBoy();
        }
    }
    // Steps until the condition holds (at most `seconds`); the time it took, or -1.
    template <class F>
    double until(F&& done, double seconds) {
        const double t0 = time;
        for (int i = 0; i < int(seconds / kInterval); ++i) {
            if (done()) return time - t0;
            step();
        }
        return done() ? time - t0 : -1;
    }
};

TEST(GeyserTest, StartDelayFallsLinearlyWithTheDropletsHeightInTheVent) {
    struct Case {
        double dy, delay;
    } cases[] = {{-10, 0.2}, {29, 0.2}, {74.5, 0.1}, {120, 0}, {300, 0}};
    for (const auto& c : cases) EXPECT_NEAR(GeyserGas::startDelay(c.dy), c.delay, 1e-12) << c.dy;
}

TEST(GeyserTest, ADropletOverBothColumnsIsLaunchedOnceWithTheInputOffUntilTheColumnEnds) {
    GeyserWorld w;
    auto& g = w.geyser(500);
    auto& d = w.hero(500, 440);
    ASSERT_GE(w.until([&] { return !g.geyserGasArr().empty(); }, 2), 0);
    auto gas = g.geyserGasArr().front();
    EXPECT_EQ(gas->waterBoy(), &d);
    EXPECT_DOUBLE_EQ(gas->coefY(), -1000);
    EXPECT_FALSE(w.joystick.isJoystickOn());
    EXPECT_LT(d.ballSensor->velocity().y, -500);  // on its way up
    EXPECT_FALSE(g.isReady());
    // The column ends when the marker has slowed to 400: (1000 - 400) / 1300 of world time.
    ASSERT_GE(w.until([&] { return gas->started(); }, 0.5), 0);
    const double end = w.until([&] { return !gas->columnLive(); }, 3);
    EXPECT_NEAR(end, 600.0 / 1300 / 0.625, 2 * testing::DropletWorld::kInterval);
    EXPECT_TRUE(w.joystick.isJoystickOn());
    EXPECT_EQ(GeyserObj::inputHolds(), 0);
    // One burst per visit: no second one while balls stay in a column.
    EXPECT_EQ(g.geyserGasArr().size() <= 1, true);
}

TEST(GeyserTest, BallsInOneColumnOnlyNeverFireIt) {
    GeyserWorld w;
    auto& g = w.geyser(500);
    w.hero(560, 470);  // over the right column and beside the vent
    w.until([] { return false; }, 2);
    EXPECT_TRUE(g.geyserGasArr().empty());
    EXPECT_TRUE(w.joystick.isJoystickOn());
}

TEST(GeyserTest, ABigDropletGetsTheSlowLaunchAndItsColumnEndsAtOnce) {
    GeyserWorld w;
    auto& g = w.geyser(500);
    auto& d = w.hero(500, 300);
    d.termometr->isBig = true;
    g.addGeyserGas(&d);
    auto gas = g.geyserGasArr().front();
    EXPECT_DOUBLE_EQ(gas->coefY(), -111.375);
    EXPECT_FALSE(w.joystick.isJoystickOn());
    EXPECT_NEAR(gas->delay(), 0, 1e-12);  // 210 above the vent's centre: at once
    w.step();
    EXPECT_FALSE(gas->columnLive());
    EXPECT_TRUE(w.joystick.isJoystickOn());
}

// A geyser disposed while its burst waits out the start delay: the burst goes with it
// and its delay never calls into it; the input is back at once and stays.
TEST(GeyserTest, ABurstDisposedDuringItsStartDelayNeverStarts) {
    GeyserWorld w;
    auto& g = w.geyser(500);
    auto& d = w.hero(500, 500);
    g.addGeyserGas(&d);
    ASSERT_EQ(g.geyserGasArr().size(), 1u);
    auto held = g.geyserGasArr().front();
    ASSERT_GT(held->delay(), 0);
    ASSERT_FALSE(held->started());
    std::weak_ptr<GeyserGas> gas = held;
    held.reset();
    EXPECT_FALSE(w.joystick.isJoystickOn());
    g.dispose();
    EXPECT_TRUE(gas.expired());
    EXPECT_TRUE(w.joystick.isJoystickOn());
    w.until([] { return false; }, 0.5);
    EXPECT_TRUE(w.joystick.isJoystickOn());
    EXPECT_EQ(GeyserObj::inputHolds(), 0);
}

TEST(GeyserTest, AnInertOrAutomaticGeyserHasNoColumns) {
    GeyserWorld w;
    for (double speed : {0.0, -5.0, std::nan("")}) {
        auto& g = w.geyser(500, speed);
        EXPECT_TRUE(g.inert()) << speed;
        EXPECT_EQ(g.leftCollider(), nullptr);
        g.addGeyserGas(nullptr);
        EXPECT_TRUE(g.geyserGasArr().empty());
    }
    auto& a = w.geyser(300, 1000, 1.5);
    EXPECT_EQ(a.leftCollider(), nullptr);
}

// The automatic mode has no droplet: bursts come every autoDelay seconds, launch nobody,
// start at once and never switch the input.
TEST(GeyserTest, AutomaticBurstsNeedNoDropletAndLeaveTheInputAlone) {
    GeyserWorld w;
    auto& d = w.hero(800, 480);
    auto& g = w.geyser(300, 1000, 1.0);
    w.until([] { return false; }, 0.98);
    EXPECT_TRUE(g.geyserGasArr().empty());
    const double first = w.until([&] { return !g.geyserGasArr().empty(); }, 0.2);
    ASSERT_GE(first, 0);
    auto gas = g.geyserGasArr().front();
    EXPECT_EQ(gas->waterBoy(), nullptr);
    EXPECT_TRUE(gas->started());
    EXPECT_DOUBLE_EQ(gas->delay(), 0);
    EXPECT_FALSE(gas->holdsInput());
    EXPECT_TRUE(w.joystick.isJoystickOn());
    EXPECT_LT(gas->marker()->velocity().y, -900);
    EXPECT_GT(d.ballSensor->velocity().y, -50);  // the droplet stays where it was
    // The next burst one period later; the column of the first has ended meanwhile.
    w.until([&] { return g.geyserGasArr().size() > 1 || g.geyserGasArr().front() != gas; }, 1.1);
    EXPECT_FALSE(gas->columnLive());
    EXPECT_TRUE(w.joystick.isJoystickOn());
    // The steam's skeleton is the geyser's: one reference across its bursts, given back with it.
    const auto held = [] {
        auto it = AssetsStorage::skeletonJsonCountDictionary.find(GeyserObj::STEAM_SKELETON);
        return it == AssetsStorage::skeletonJsonCountDictionary.end() ? 0 : it->second;
    };
    EXPECT_EQ(held(), 1);
    g.dispose();
    EXPECT_EQ(held(), 0);
}

// An automatic period far below the least one bursts no more often than that least period
// (a tiny "auto" once fired a burst every step and kept about twenty alive).
TEST(GeyserTest, ATinyAutomaticPeriodIsRaisedToTheLeastOne) {
    GeyserWorld w;
    auto& g = w.geyser(300, 1000, 0.0001);
    EXPECT_DOUBLE_EQ(g.autoDelay(), GeyserObj::MIN_AUTO_DELAY);
    const double first = w.until([&] { return !g.geyserGasArr().empty(); }, 1.0);
    EXPECT_NEAR(first, GeyserObj::MIN_AUTO_DELAY, 0.05);
    std::size_t most = 0;
    w.until(
        [&] {
            most = std::max(most, g.geyserGasArr().size());
            return false;
        },
        3.0);
    EXPECT_GE(most, 1u);
    EXPECT_LE(most, 4u);
}

// An automatic geyser runs its ended bursts again: a reused burst starts as a new one (the
// marker thrown up from the vent's top at the full speed, the column empty) and its column
// lasts as long as the first one's.
TEST(GeyserTest, AnAutomaticGeyserRunsItsEndedBurstsAgainAsNewOnes) {
    GeyserWorld w;
    w.hero(800, 480);
    auto& g = w.geyser(300, 1000, 1.5);
    const auto liveBurst = [&]() -> GeyserGas* {
        for (const auto& b : g.geyserGasArr())
            if (b->columnLive()) return b.get();
        return nullptr;
    };
    std::vector<const GeyserGas*> seen;
    bool reused = false;
    for (int burst = 0; burst < 5; ++burst) {
        SCOPED_TRACE(burst);
        ASSERT_GE(w.until([&] { return liveBurst() == nullptr; }, 2), 0);
        ASSERT_GE(w.until([&] { return liveBurst() != nullptr; }, 2), 0);
        GeyserGas* gas = liveBurst();
        reused = reused || std::find(seen.begin(), seen.end(), gas) != seen.end();
        seen.push_back(gas);
        EXPECT_EQ(gas->nowState(), "steam_start");
        EXPECT_NEAR(gas->marker()->position().y, 500, 30);
        EXPECT_LT(gas->marker()->velocity().y, -900);
        EXPECT_LT(gas->columnScale(), 0.2);
        const double column = w.until([&] { return !gas->columnLive(); }, 3);
        EXPECT_NEAR(column, 600.0 / 1300 / 0.625, 2 * testing::DropletWorld::kInterval);
    }
    EXPECT_TRUE(reused);
    EXPECT_TRUE(w.joystick.isJoystickOn());
}

// Two geysers fire close together: the first column to end must not give the input back
// while the other burst still carries the droplet.
TEST(GeyserTest, InputComesBackOnlyWhenNoBurstOfAnyGeyserHoldsIt) {
    GeyserWorld w;
    auto& d = w.hero(500, 300);
    auto& a = w.geyser(200, 1000);
    auto& b = w.geyser(800, 1600);
    a.addGeyserGas(&d);
    w.step();
    b.addGeyserGas(&d);
    auto ga = a.geyserGasArr().front(), gb = b.geyserGasArr().front();
    EXPECT_EQ(GeyserObj::inputHolds(), 2);
    w.until([&] { return !ga->columnLive(); }, 2);
    EXPECT_TRUE(gb->columnLive());
    EXPECT_FALSE(w.joystick.isJoystickOn());
    w.until([&] { return !gb->columnLive(); }, 2);
    EXPECT_TRUE(w.joystick.isJoystickOn());
    // The same holds for two bursts of one geyser, and for a burst removed before its end.
    a.addGeyserGas(&d);
    a.addGeyserGas(&d);
    EXPECT_FALSE(w.joystick.isJoystickOn());
    a.dispose();
    EXPECT_TRUE(w.joystick.isJoystickOn());
    EXPECT_EQ(GeyserObj::inputHolds(), 0);
}

TEST(GeyserTest, APushableObjectAcrossBothColumnsBlocksTheGeyser) {
    GeyserWorld w;
    auto& g = w.geyser(500);
    auto plank = engine::physics::Body::make(engine::physics::BodyType::Kinematic, {500, 480});
    plank->addShape(engine::physics::Polygon::box(80, 10));
    plank->cbTypes().add(EnumCbType::DYNAMIC_OBJ_TYPE);
    w.world.add(plank);
    w.step();
    EXPECT_FALSE(g.isCanGeyserGasRun());
    w.hero(500, 420);
    w.until([] { return false; }, 1);
    EXPECT_TRUE(g.geyserGasArr().empty());
    EXPECT_TRUE(g.needGeyserGasRun());  // the request waits for the block to lift
    plank->setPosition({500, 100});
    w.step();
    EXPECT_TRUE(g.isCanGeyserGasRun());
}

}  // namespace
}  // namespace tristate
