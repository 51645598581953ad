// The tick meters: relax timing per owner, the droplet meter's states with
// hysteresis, the web hold, and the pause hooks.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <ostream>
#include <string>

#include "DropletWorld.h"
#include "engine/runtime/Log.h"
#include "game/tiles/WaterTermometr.h"

namespace tristate {
namespace {

using testing::DropletWorld;
constexpr double kDt = 1.0 / 96.0;

// Advances the tweening clock until the meter's count is 0; answers the time taken.
double timeToZero(BaseTermometr& m, double limit = 30) {
    double t = 0;
    while (m.nowHealth != 0 && t < limit) {
        DropletWorld::advance(kDt);
        t += kDt;
    }
    return t;
}

struct RelaxCase {
    const char* owner;
    int max;
    double up, down, upMax, downMax;
    int ticks;  // positive: heat, negative: cold
    double expected;
};
// A failing case names its owner rather than printing its bytes.
void PrintTo(const RelaxCase& c, std::ostream* os) { *os << c.owner; }

class RelaxTiming : public ::testing::TestWithParam<RelaxCase> {};

TEST_P(RelaxTiming, ReachesZeroAfterTheTableTime) {
    DropletWorld w;
    const auto& c = GetParam();
    BaseTermometr m(c.max, c.up, c.down, c.upMax, c.downMax);
    for (int i = 0; i < std::abs(c.ticks); ++i) c.ticks > 0 ? m.addTick() : m.removeTick();
    // Each new step starts at the clock's next advance: up to one advance late per step.
    EXPECT_NEAR(timeToZero(m), c.expected + std::abs(c.ticks) * kDt / 2, std::abs(c.ticks) * kDt / 2 + 0.01) << c.owner;
    EXPECT_FALSE(m.stepRunning());
}

INSTANTIATE_TEST_SUITE_P(Owners, RelaxTiming,
                         ::testing::Values(RelaxCase{"player full gas", 6, 3, 1, 8.0 / 6, 1, 6, 8},
                                           RelaxCase{"player full ice", 6, 3, 1, 8.0 / 6, 1, -6, 6},
                                           RelaxCase{"player heated twice", 6, 3, 1, 8.0 / 6, 1, 2, 6},
                                           RelaxCase{"player cooled twice", 6, 3, 1, 8.0 / 6, 1, -2, 2},
                                           RelaxCase{"enemy full gas", 5, 3.6, 1.2, 1.6, 1.2, 5, 8},
                                           RelaxCase{"enemy full ice", 5, 3.6, 1.2, 1.6, 1.2, -5, 6},
                                           RelaxCase{"enemy heated once", 5, 3.6, 1.2, 1.6, 1.2, 1, 3.6},
                                           RelaxCase{"big-water meter", 5, 0.5, 0.5, 0.5, 0.5, 3, 1.5},
                                           RelaxCase{"tile keep-alive heat", 1, 1.6, 0.4, 0.5, 0.5, 1, 0.5},
                                           RelaxCase{"tile keep-alive cold", 1, 1.6, 0.4, 0.5, 0.5, -1, 0.5}),
                         [](const ::testing::TestParamInfo<RelaxCase>& c) {
                             std::string name;  // "player full gas" -> "player_full_gas"
                             for (const char* p = c.param.owner; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

WaterTermometr playerMeter() { return WaterTermometr(6, 3, 1, 8.0 / 6, 1); }

TEST(WaterTermometr, StatesWithHysteresisAndAnEventPerEvaluation) {
    DropletWorld w;
    auto m = playerMeter();
    std::vector<int> states;
    m.addEventListener(WaterTermometr::CHANGE_STATE, [&](auto&) { states.push_back(m.currentState()); });
    for (int i = 0; i < 5; ++i) m.addTick();
    EXPECT_EQ(states, std::vector<int>(5, TermometrState::WATER));  // heating, still liquid
    EXPECT_TRUE(m.isToGas());
    m.addTick();
    EXPECT_EQ(m.currentState(), TermometrState::GAS);
    EXPECT_TRUE(m.valueIsGas());
    // At +max a further tick only restarts the timer.
    m.addTick();
    EXPECT_EQ(states.size(), 6u);
    // Relaxing from +6: GAS until the count is 0, then WATER, about 8 s later.
    const double t = timeToZero(m);
    EXPECT_NEAR(t, 8, 6 * kDt + 0.01);
    EXPECT_EQ(m.currentState(), TermometrState::WATER);
    ASSERT_EQ(states.size(), 12u);
    for (std::size_t i = 6; i < 11; ++i) EXPECT_EQ(states[i], TermometrState::GAS) << i;
    // Cooling: ICE only at -max.
    for (int i = 0; i < 5; ++i) m.removeTick();
    EXPECT_EQ(m.currentState(), TermometrState::WATER);
    m.removeTick();
    EXPECT_TRUE(m.valueIsIce());
    // toDefault at 0 still dispatches.
    m.toDefault();
    const auto before = states.size();
    m.toDefault();
    EXPECT_EQ(states.size(), before + 1);
    EXPECT_EQ(m.currentState(), TermometrState::WATER);
}

TEST(WaterTermometr, ACoolingTickOnTheHotSideShortensTheRemainingSteps) {
    DropletWorld w;
    auto m = playerMeter();
    for (int i = 0; i < 6; ++i) m.addTick();
    m.removeTick();  // 5, down duration 1 s per step from now on
    EXPECT_NEAR(timeToZero(m), 5, 5 * kDt + 0.01);
}

TEST(WaterTermometr, TraceLinesAndTheLastBuiltThreshold) {
    DropletWorld w;
    engine::LogCapture log;
    auto m = playerMeter();
    m.debugTrace = true;
    for (int i = 0; i < 6; ++i) m.addTick();
    EXPECT_TRUE(log.contains("changeHealth: 6"));
    EXPECT_TRUE(log.contains("[WaterTermometr]: changeState 2 2 = GAS"));
    EXPECT_DOUBLE_EQ(WaterTermometr::TO_WATER, 6.0 / 7);
    WaterTermometr enemy(5);
    EXPECT_DOUBLE_EQ(WaterTermometr::TO_WATER, 5.0 / 6);
    // The first step update after reaching +6 reads the pre-tick value 5: relaxing from gas.
    EXPECT_FALSE(m.isGasToWater());
    DropletWorld::advance(kDt);
    EXPECT_TRUE(m.isGasToWater());
}

TEST(WaterTermometr, AWebHoldsTheChangeBackUntilRelease) {
    DropletWorld w;
    {
        auto m = playerMeter();
        for (int i = 0; i < 6; ++i) m.addTick();
        m.inSpiderNet = true;
        int events = 0;
        m.addEventListener(WaterTermometr::CHANGE_STATE, [&](auto&) { ++events; });
        timeToZero(m);
        EXPECT_EQ(m.currentState(), TermometrState::GAS);
        EXPECT_EQ(m.nextState(), TermometrState::WATER);
        EXPECT_EQ(events, 0);
        m.inSpiderNet = false;
        m.changeHealth();
        EXPECT_EQ(m.currentState(), TermometrState::WATER);
        EXPECT_EQ(events, 1);
    }
    {
        auto m = playerMeter();
        for (int i = 0; i < 6; ++i) m.addTick();
        m.inSpiderNet = true;
        for (int i = 0; i < 12; ++i) m.removeTick();
        EXPECT_EQ(m.currentState(), TermometrState::GAS);
        EXPECT_EQ(m.nextState(), TermometrState::ICE);
        m.inSpiderNet = false;
        m.changeHealth();
        EXPECT_EQ(m.currentState(), TermometrState::ICE);  // straight from GAS
    }
    {
        auto m = playerMeter();
        for (int i = 0; i < 6; ++i) m.addTick();
        m.inSpiderNet = true;
        timeToZero(m);
        EXPECT_EQ(m.nextState(), TermometrState::WATER);
        m.toDefault();  // forced: the held state applies at once
        EXPECT_EQ(m.currentState(), TermometrState::WATER);
        EXPECT_EQ(m.nextState(), -1);
    }
}

TEST(BaseTermometr, FiveQuickTicksReachTheEndAndAListenerMayReset) {
    DropletWorld w;
    BaseTermometr m(5);
    int seen = 0;
    m.addEventListener(BaseTermometr::TICK, [&](auto&) {
        seen = std::max(seen, m.nowHealth);
        if (m.nowHealth == 5) m.toDefault();
    });
    for (int i = 0; i < 5; ++i) {
        m.addTick();
        DropletWorld::advance(0.4);
    }
    EXPECT_EQ(seen, 5);
    EXPECT_EQ(m.nowHealth, 0);
    EXPECT_FALSE(m.stepRunning());
}

TEST(BaseTermometr, KeepAliveRestartsTheStepAndPausesHoldIt) {
    DropletWorld w;
    std::map<const void*, std::pair<HeroLevel::Handler, HeroLevel::Handler>> registry;
    HeroLevel::addToPause = [&](const void* o, auto p, auto r) { registry[o] = {p, r}; };
    HeroLevel::removeOfPause = [&](const void* o) { registry.erase(o); };
    {
        BaseTermometr tile(1, 1.6, 0.4, 0.5, 0.5);
        EXPECT_EQ(registry.size(), 1u);
        tile.addTick();
        DropletWorld::advance(0.4);
        tile.updateTick();
        DropletWorld::advance(0.4);
        EXPECT_EQ(tile.nowHealth, 1);      // 0.8 s after the tick, 0.4 s after the keep-alive
        registry.begin()->second.first();  // pause
        DropletWorld::advance(1);
        EXPECT_EQ(tile.nowHealth, 1);
        registry.begin()->second.second();  // resume
        DropletWorld::advance(0.11);
        EXPECT_EQ(tile.nowHealth, 0);
        // A step started during a pause waits for the resume.
        Options::inPause = true;
        tile.addTick();
        DropletWorld::advance(1);
        EXPECT_EQ(tile.nowHealth, 1);
        Options::inPause = false;
        registry.begin()->second.second();
        DropletWorld::advance(0.51);
        EXPECT_EQ(tile.nowHealth, 0);
        tile.dispose();
        tile.dispose();
        EXPECT_TRUE(registry.empty());
    }
}

}  // namespace
}  // namespace tristate
