// The level's small services: the pause registry's order and idempotence, and the mode
// rules' clock texts, countdown end, remaining time, night names and firefly counts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Options.h"
#include "managers/GameModeManager.h"
#include "managers/PauseManager.h"

namespace tristate {
namespace {

// Pause and resume both run newest pair first, so resuming does not mirror the pausing order: B
// comes before A each time.
TEST(PauseManager, CallsNewestFirstOnceAndOnlyOnRealChanges) {
    PauseManager registry;
    std::vector<std::string> calls;
    EventCallback pauseA([&] { calls.push_back("pause A"); }), resumeA([&] { calls.push_back("resume A"); });
    EventCallback pauseB([&] { calls.push_back("pause B"); }), resumeB([&] { calls.push_back("resume B"); });
    registry.addToPause(pauseA, resumeA);
    registry.addToPause(pauseB, resumeB);
    registry.addToPause(pauseA, resumeA);  // once only
    registry.resume();                     // running: nothing
    registry.pause();
    registry.pause();
    EXPECT_TRUE(registry.isStop());
    registry.resume();
    EXPECT_EQ(calls, (std::vector<std::string>{"pause B", "pause A", "resume B", "resume A"}));
    // The pair is found by the same two callbacks it was added with, which is why the test keeps
    // them in named variables.
    registry.removeOfPause(pauseB, resumeB);
    calls.clear();
    registry.pause();
    EXPECT_EQ(calls, (std::vector<std::string>{"pause A"}));
}

// A registration's handle ends both of its handlers and nothing else, also from inside a
// pause; the level disposes or destroys its registry before most objects drop their handles.
TEST(PauseManager, HandlesUnregisterTheirPairOnly) {
    // Held by pointer so that the test can destroy the registry while handles to it still exist.
    auto registry = std::make_unique<PauseManager>();
    std::vector<std::string> calls;
    auto record = [&](const char* what) { return EventCallback([&calls, what] { calls.push_back(what); }); };
    // Declared before C's pair, because C's resume handler captures this handle by reference and
    // resets it.
    Subscription a = registry->subscribe(record("pause A"), record("resume A"));
    Subscription c = registry->subscribe(record("pause C"), EventCallback([&] {
                                             calls.push_back("resume C");
                                             a.reset();  // older, so later in this resume: skipped
                                         }));
    Subscription b = registry->subscribe(record("pause B"), record("resume B"));
    registry->pause();
    registry->resume();
    // Pausing runs B, C, A. Resuming runs B, then C, which drops A's handle, so "resume A" is
    // missing although A was registered when the resume began.
    EXPECT_EQ(calls, (std::vector<std::string>{"pause B", "pause C", "pause A", "resume B", "resume C"}));
    c.reset();
    // With A and C gone, B's pair alone keeps the event occupied; dropping it must empty both
    // events, not just "pause".
    EXPECT_TRUE(registry->hasEventListener("pause"));
    b.reset();
    EXPECT_FALSE(registry->hasEventListener("pause"));
    EXPECT_FALSE(registry->hasEventListener("resume"));

    // Dropped after the registry's dispose, then after its end: nothing happens.
    a = registry->subscribe(record("pause A"), record("resume A"));
    b = registry->subscribe(record("pause B"), record("resume B"));
    registry->dispose();
    // Handle A is dropped while the disposed registry still exists, handle B only after the
    // registry is destroyed, so both orders of teardown are covered.
    a.reset();
    registry.reset();
    EXPECT_FALSE(b.active());
    b.reset();
}

TEST(GameModeManager, ClockTextsAndTheCountdownPerMode) {
    struct Case {
        const char* mode;
        double now;
        const char* text;
        bool end;
        int remaining;
    };
    // The elapsed time is cut to whole seconds when counting up (61.9 gives 01:01), and hours
    // appear only once there are some (3725 s is 1 h 2 min 5 s). Counting down from 75, the text
    // rounds up while the remaining time rounds down: at 64.4 there are 10.6 s left, shown as
    // 00:11 and returned as 10. At 74.2 the text still reads 00:01 and the end is not reached,
    // though the remaining time is already 0.
    const Case cases[] = {
        {"NormalGameMode", 0, "00:00", false, 0},         {"NormalGameMode", 61.9, "01:01", false, 0},
        {"NormalGameMode", 3725, "01:02:05", false, 0},   {"SmallLightGameMode", 0, "01:15", false, 75},
        {"SmallLightGameMode", 64.4, "00:11", false, 10}, {"SmallLightGameMode", 74.2, "00:01", false, 0},
        {"SmallLightGameMode", 75.0, "00:00", true, 0},   {"BoostersGameMode", 10, "no", false, 0},
    };
    for (const auto& c : cases) {
        GameModeManager modes(c.mode);
        // Set for each mode, yet only the countdown rows depend on it; the normal clock still
        // starts at 00:00.
        modes.setStartTime(75);
        EXPECT_EQ(modes.getNowTimeText(c.now), c.text) << c.mode << " " << c.now;
        EXPECT_EQ(modes.isEndTime(c.now), c.end) << c.mode << " " << c.now;
        EXPECT_EQ(modes.getRemainingTime(c.now), c.remaining) << c.mode << " " << c.now;
    }
    EXPECT_EQ(GameModeManager("NormalGameMode").startTimeText(), "00:00");
    EXPECT_EQ(GameModeManager("BoostersGameMode").startTimeText(), "no");
    // An empty mode name falls back to the normal mode.
    EXPECT_EQ(GameModeManager("").gameModeType(), "NormalGameMode");
}

TEST(GameModeManager, NightNamesOnlyForFirefliesInTheDefaultAndCaveArt) {
    GameModeManager fireflies("SmallLightGameMode"), normal("NormalGameMode");
    Options::artNameID = "Cave";
    EXPECT_EQ(fireflies.getBgGameTextureName("cave"), "cave_night");
    EXPECT_EQ(fireflies.getFloorBgName("Cave"), "FloorBgNight");
    // An empty art name counts as the default art and gets the night version too.
    EXPECT_EQ(fireflies.getWoodBgName(""), "WoodBgNight");
    EXPECT_EQ(fireflies.getBarkStrokeBgName("LavaStrokeBg", "Cave"), "LavaStrokeBgNight");
    // The art name passed in decides here: "Lab" gets the plain floor although the global art is
    // still "Cave".
    EXPECT_EQ(fireflies.getFloorBgName("Lab"), "FloorBg");
    EXPECT_EQ(normal.getBgGameTextureName("cave"), "cave");
    Options::artNameID = "Lab";
    EXPECT_EQ(fireflies.getBgGameTextureName("lab"), "lab");
    // The art name is global, so it is cleared to keep "Lab" from reaching later tests in the same
    // process.
    Options::artNameID.reset();
}

TEST(GameModeManager, FireflyCountsRaiseTheirEventAndHalveTowardZero) {
    GameModeManager modes("SmallLightGameMode");
    int changes = 0;
    modes.addEventListener(GameModeManager::CHANGE_CMALL_LIGHT_COUNT, [&](engine::display::Event&) { ++changes; });
    modes.setSmallLightMaxCount(15);
    // 15 / 2 gives 7, and -1 / 2 gives 0 rather than -1, as integer division drops the fraction.
    EXPECT_EQ(modes.smallLightMiddleCount(), 7);
    modes.setSmallLightMaxCount(-1);
    EXPECT_EQ(modes.smallLightMiddleCount(), 0);
    modes.setSmallLightCount(0);
    modes.setSmallLightCount(0);  // unchanged: no event
    modes.setSmallLightCount(1);
    // The two events belong to the first 0 and to the 1, so a new manager's count must not already
    // equal 0, and setting the maximum raises nothing.
    EXPECT_EQ(changes, 2);
    modes.dispose();
    // The count does change here, but dispose has dropped the listener.
    modes.setSmallLightCount(2);
    EXPECT_EQ(changes, 2);
}

}  // namespace
}  // namespace tristate
