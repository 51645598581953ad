/*
 * Drives a runtime without a window, through direct calls, a headless frame loop and a parsed
 * script, and checks what listeners, the touch sink, the log and the trace receive. The runtime
 * tests share a fixture that installs a fresh runtime seeded with 5 and routes its touches to a
 * recording sink. Input enters through calls such as touch and keyDown, or through a driver inside
 * runFrameLoop, and comes out as strings compared as whole lists, so order counts as much as
 * content. The final test needs no runtime and checks device facts alone.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include <string>
#include <vector>

#include "tests/common/TempDir.h"
#include "engine/runtime/FrameDriver.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Trace.h"

using testsupport::slurp;
using testsupport::spit;
using testsupport::TempDir;

namespace rt = engine::runtime;
using rt::TouchPhase;

namespace {

// Coordinates are cut to whole numbers so that an event compares as a short string such as "began
// 10,20".
struct RecordingSink : rt::TouchSink {
    std::vector<std::string> events;
    void onTouch(TouchPhase phase, float x, float y) override {
        events.push_back(std::string(rt::touchPhaseName(phase)) + " " + std::to_string(static_cast<int>(x)) + "," +
                         std::to_string(static_cast<int>(y)));
    }
};

struct Fixture : ::testing::Test {
    // The declaration order is needed: scope is initialized from config(), which reads dir, and
    // runtime is bound to what scope holds. Destruction runs in reverse, so the runtime is gone
    // before the directory object is.
    TempDir dir;
    rt::RuntimeScope scope{config()};
    rt::Runtime& runtime = scope.runtime();
    RecordingSink sink;
    // Runs while the fixture is still under construction, when dir is the only member ready, so it
    // must not read the members declared after it.
    rt::RuntimeConfig config() {
        rt::RuntimeConfig c;
        c.dataDir = dir.path / "data";
        c.appDir = dir.path;
        c.seed = 5;
        return c;
    }
    void SetUp() override {
        // The echo switch is not fixture state and would stay off for later tests, so TearDown
        // turns it back on.
        engine::setLogEcho(false);
        runtime.stage().setTouchSink(&sink);
    }
    void TearDown() override { engine::setLogEcho(true); }
};

}  // namespace

using RuntimeTest = Fixture;

TEST_F(RuntimeTest, InstalledAsCurrentForTheScope) {
    EXPECT_EQ(&rt::Runtime::current(), &runtime);
    // Both sides are the first value of a sequence seeded with 5. A random draw from this runtime
    // before this line would shift the left side and fail the check.
    EXPECT_EQ(rt::randomUnit(), rt::Random(5).next());
    EXPECT_EQ(rt::device().platformCode(), std::string("LNX"));
    {
        // Scopes nest: the inner runtime takes over as current, and its destructor puts the
        // fixture's runtime back.
        rt::RuntimeScope inner;
        EXPECT_EQ(&rt::Runtime::current(), &inner.runtime());
    }
    EXPECT_EQ(&rt::Runtime::current(), &runtime);
}

TEST_F(RuntimeTest, FrameEventsCarryTimeStageAndRate) {
    std::vector<rt::FrameEvent> seen;
    runtime.stage().frame.add([&](const rt::FrameEvent& e) { seen.push_back(e); });
    runtime.stage().setSize(800, 0);
    rt::HeadlessDriver driver;
    int frames = 0;
    // The counter reaches 2 during the second frame, whose event has already been recorded with
    // the old rate. The change therefore first shows in seen[2], as a step of 1000 / 24 ms.
    runtime.stage().frame.add([&](const rt::FrameEvent&) {
        if (++frames == 2) runtime.stage().setFrameRate(24);  // the loading overlay's rate
    });
    rt::FrameLoopOptions loop;
    loop.maxFrames = 4;
    EXPECT_EQ(rt::runFrameLoop(runtime, driver, loop), 4);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].frame, 0);
    EXPECT_NEAR(seen[0].deltaMs, 1000.0 / 30, 1e-9);
    // Two steps of 33.33 ms make 66.67, reported as 66, so the time is cut and not rounded. The
    // first frame already lies one step after zero.
    EXPECT_EQ(seen[1].timeMs, 66);
    EXPECT_NEAR(seen[2].deltaMs, 1000.0 / 24, 1e-9);
    EXPECT_NEAR(seen[3].timeMs, 150, 1);  // 2 * 33.3 + 2 * 41.7
    EXPECT_EQ(seen[3].frameRate, 24);
    EXPECT_EQ(seen[0].stageWidth, 800);
    EXPECT_EQ(seen[0].stageHeight, 0);
    // One zero dimension is enough for the stage to count as having no size, even with a width of
    // 800.
    EXPECT_FALSE(runtime.stage().hasSize());
}

TEST_F(RuntimeTest, BackKeyExitsUnlessPrevented) {
    std::vector<int> codes;
    // The two calls do separate jobs: preventDefault keeps the runtime from exiting, and
    // stopPropagation hides the key from listeners added later.
    int handle = runtime.stage().key.add([&](rt::KeyEvent& e) {
        codes.push_back(e.keyCode);
        if (e.keyCode == rt::keys::Back) {
            e.preventDefault();
            e.stopPropagation();
        }
    });
    bool laterSawBack = false;
    runtime.stage().key.add([&](rt::KeyEvent& e) { laterSawBack |= e.keyCode == rt::keys::Back; });

    // The result of keyDown tells whether a listener prevented the default. It is false for A,
    // true for Back while the first listener is in place, and false for Back once that listener is
    // removed.
    EXPECT_FALSE(runtime.keyDown(rt::keys::A, true));
    EXPECT_TRUE(runtime.keyDown(rt::keys::Back));
    EXPECT_FALSE(laterSawBack);
    EXPECT_FALSE(runtime.exitRequested());
    EXPECT_EQ(codes, (std::vector<int>{65, 16777238}));

    // The listener that remains prevents nothing, so from here a Back key-down takes its default
    // action and requests the exit.
    runtime.stage().key.remove(handle);
    EXPECT_FALSE(runtime.keyUp(rt::keys::Back));  // key-up has no default action
    EXPECT_FALSE(runtime.exitRequested());
    EXPECT_FALSE(runtime.keyDown(rt::keys::Back));
    EXPECT_TRUE(runtime.exitRequested());
}

TEST_F(RuntimeTest, ListenersChangingDuringDispatch) {
    std::vector<std::string> calls;
    auto& frame = runtime.stage().frame;
    int second = 0;
    // Both handles are captured by reference and read only during a dispatch, when each add has
    // returned and stored its handle. Captured by value, they would hold what the variables
    // contained before that.
    int first = frame.add([&](const rt::FrameEvent&) {
        calls.push_back("first");
        frame.remove(first);                                                  // removes itself
        frame.remove(second);                                                 // and a later one: not called any more
        frame.add([&](const rt::FrameEvent&) { calls.push_back("added"); });  // called from the next dispatch
    });
    second = frame.add([&](const rt::FrameEvent&) { calls.push_back("second"); });
    runtime.stepFrame(10);
    runtime.stepFrame(10);
    // The first step calls only "first", which removes both listeners and adds a new one. The
    // second step finds just that new one.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
}

// A listener that throws (say, level content naming a sound the volume table lacks)
// is logged; the other listeners and the next frames still run.
TEST_F(RuntimeTest, AThrowingFrameListenerIsLoggedAndTheFrameGoesOn) {
    engine::LogCapture log;
    int after = 0;
    runtime.stage().frame.add([](const rt::FrameEvent&) { throw std::runtime_error("No sound vlolume for bogus"); });
    // Added after the throwing listener, so it counts up only if the exception does not end the
    // dispatch.
    runtime.stage().frame.add([&](const rt::FrameEvent&) { ++after; });
    runtime.stepFrame(10);
    runtime.stepFrame(10);
    EXPECT_EQ(after, 2);
    // Two steps give two log lines: a listener that threw stays subscribed and is called again on
    // the next frame.
    EXPECT_EQ(log.count("[Runtime] a listener failed: No sound vlolume for bogus"), 2u);
}

TEST_F(RuntimeTest, SingleTouchStreamReachesTheSink) {
    // The runtime picks the phase from its own pressed state, not only from the phase passed in.
    // These seven calls give five events, since the second Began and the second Ended are dropped.
    runtime.touch(TouchPhase::Hover, 1, 1);
    runtime.touch(TouchPhase::Began, 10, 20);
    runtime.touch(TouchPhase::Began, 99, 99);  // a second finger is no touch
    runtime.touch(TouchPhase::Hover, 11, 21);  // motion while pressed is a move
    runtime.touch(TouchPhase::Ended, 12, 22);
    runtime.touch(TouchPhase::Ended, 12, 22);  // nothing pressed any more
    runtime.touch(TouchPhase::Moved, 13, 23);  // motion without a press is hover
    EXPECT_EQ(sink.events, (std::vector<std::string>{"hover 1,1", "began 10,20", "moved 11,21", "ended 12,22", "hover 13,23"}));
    runtime.stage().setTouchSink(nullptr);
    runtime.touch(TouchPhase::Began, 1, 1);  // dropped, no crash
}

// A second subscriber sees the same stream after the sink, "out" included; an
// "out" while pressed leaves the press standing, so its release still arrives.
TEST_F(RuntimeTest, TouchSubscribersAndThePointerLeavingTheStage) {
    std::vector<std::string> seen;
    // The suffix records how many events the sink held at that moment. The first event reads
    // "after 1", which shows that the sink is served before the subscribers.
    const int handle = runtime.stage().touches.add([&](TouchPhase p, float x, float y) {
        seen.push_back(std::string(rt::touchPhaseName(p)) + " " + std::to_string(static_cast<int>(x)) + "," +
                       std::to_string(static_cast<int>(y)) + " after " + std::to_string(sink.events.size()));
    });
    runtime.touch(TouchPhase::Hover, 4, 5);
    // No position is passed in, so the event repeats the last touch position: 4,5 here, and 10,20
    // after the press below.
    runtime.pointerOut();
    runtime.touch(TouchPhase::Began, 10, 20);
    runtime.pointerOut();
    EXPECT_TRUE(runtime.touchDown());
    runtime.touch(TouchPhase::Ended, 12, 22);
    EXPECT_EQ(sink.events, (std::vector<std::string>{"hover 4,5", "out 4,5", "began 10,20", "out 10,20", "ended 12,22"}));
    EXPECT_EQ(seen, (std::vector<std::string>{"hover 4,5 after 1", "out 4,5 after 2", "began 10,20 after 3", "out 10,20 after 4",
                                              "ended 12,22 after 5"}));
    runtime.stage().touches.remove(handle);
    runtime.touch(TouchPhase::Began, 1, 1);
    EXPECT_EQ(seen.size(), 5u);
}

TEST_F(RuntimeTest, AppEventsAreDedupedAndExitIsSentOnce) {
    std::vector<std::string> events;
    runtime.stage().app.add([&](rt::AppEvent e) { events.push_back(rt::appEventName(e)); });
    runtime.activate();  // already active
    runtime.deactivate();
    runtime.deactivate();
    runtime.activate();
    runtime.exit();
    rt::HeadlessDriver driver;
    // The loop tests for an exit request before its first frame, so it returns a count of 0.
    EXPECT_EQ(rt::runFrameLoop(runtime, driver, {}), 0);  // exit already asked: no frame runs
    // The calls to exit, runFrameLoop and dispatchExit together must yield a single exit event, or
    // listeners would do their closing work twice.
    runtime.dispatchExit();
    EXPECT_EQ(events, (std::vector<std::string>{"deactivate", "activate", "exit"}));
}

TEST_F(RuntimeTest, ServicesLinksGcAccelerometer) {
    engine::LogCapture log;
    // No opener is set yet, and the link still counts as opened: it is logged and added to
    // openedLinks().
    EXPECT_TRUE(runtime.openLink("https://example.org/rate"));
    EXPECT_TRUE(log.contains("open link https://example.org/rate"));
    // Refused are the file and javascript schemes, an empty string, a scheme with nothing after
    // it, and a bare path. None of them may appear in openedLinks() either.
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "", "https://", "/usr/bin/xterm"})
        EXPECT_FALSE(runtime.openLink(bad)) << bad;
    EXPECT_EQ(runtime.openedLinks(), (std::vector<std::string>{"https://example.org/rate"}));
    std::string handed;
    // Once set, the opener is handed the accepted link unchanged.
    runtime.setLinkOpener([&](const std::string& url) {
        handed = url;
        return true;
    });
    EXPECT_TRUE(runtime.openLink("mailto:team@example.org"));
    EXPECT_EQ(handed, "mailto:team@example.org");
    runtime.gcHint();
    EXPECT_EQ(runtime.gcHintCount(), 1);
    EXPECT_FALSE(runtime.accelerometerSupported());
}

TEST_F(RuntimeTest, ScriptPlayerDrivesTouchesKeysAndFocus) {
    auto parsed = engine::parseScript(
        "0 tap 5 6\n"
        "1 swipe 0 0 90 30 100\n"  // 100 ms at 30 fps: moves on frames 2, 3, 4 (ends)
        "2 keydown A ctrl\n"
        "3 suspend\n"
        "4 resume\n"
        "5 screenshot a.png\n"
        "5 out\n"
        "6 back\n"
        "9 keydown D\n");
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    rt::ScriptPlayer player(parsed.commands);
    // The driver is given a pointer to the player, so the player is declared first and outlives
    // it.
    rt::HeadlessDriver driver(&player);
    std::vector<std::string> other;
    runtime.stage().key.add([&](rt::KeyEvent& e) {
        other.push_back((e.phase == rt::KeyPhase::Down ? "down " : "up ") + std::to_string(e.keyCode) + (e.ctrl ? " ctrl" : ""));
    });
    runtime.stage().app.add([&](rt::AppEvent e) { other.push_back(rt::appEventName(e)); });
    std::vector<std::string> shots;
    rt::FrameLoopOptions loop;
    // A bound above the expected 7 frames, so that the loop still ends, and the test fails instead
    // of hanging, if the back key does not stop it.
    loop.maxFrames = 20;
    loop.render = [&](const rt::FrameEvent&) {
        // Taking the screenshots also empties the player's list. The callback runs on every
        // rendered frame, yet a.png is collected once.
        for (auto& s : player.takeScreenshots()) shots.push_back(s);
    };
    EXPECT_EQ(rt::runFrameLoop(runtime, driver, loop), 7);  // the unprevented back key ends the run after frame 6
    // The swipe covers 90,30 in three steps of about 33.3 ms, each adding 30,10. Its release comes
    // at the final point, and the later "out" repeats that position.
    EXPECT_EQ(sink.events, (std::vector<std::string>{"began 5,6", "ended 5,6", "began 0,0", "moved 30,10", "moved 60,20",
                                                     "moved 90,30", "ended 90,30", "out 90,30"}));
    // The back command sends a key-down and a key-up. The exit requested by the key-down does not
    // suppress the key-up, and the exit event follows both.
    EXPECT_EQ(other,
              (std::vector<std::string>{"down 65 ctrl", "deactivate", "activate", "down 16777238", "up 16777238", "exit"}));
    EXPECT_EQ(shots, (std::vector<std::string>{"a.png"}));
    EXPECT_FALSE(player.finished());  // frame 9 never came
}

TEST_F(RuntimeTest, KeysAndBackAppearInTheTrace) {
    std::string error;
    auto path = (dir.path / "trace.jsonl").string();
    ASSERT_TRUE(engine::Trace::instance().open(path, error)) << error;
    runtime.keyDown(rt::keys::Space);
    runtime.keyDown(rt::keys::Back);
    // The trace is one shared instance. Closing it completes the file before it is read and keeps
    // later tests from writing to it.
    engine::Trace::instance().close();
    std::string text = slurp(path);
    EXPECT_NE(text.find(R"("event":"keyDown","keyCode":32)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("event":"keyDown","keyCode":16777238,"ctrl":false,"repeat":false})"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("event":"backKey","prevented":false})"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("event":"exitRequested")"), std::string::npos) << text;
    // Every line: the frame, then the wall-clock milliseconds since the trace opened.
    std::istringstream lines(text);
    double lastMs = 0;
    for (std::string line; std::getline(lines, line);) {
        auto j = nlohmann::json::parse(line);
        ASSERT_TRUE(j["ms"].is_number()) << line;
        // Equal values are allowed, because two lines can be written within the same clock
        // reading.
        EXPECT_GE(j["ms"].get<double>(), lastMs);
        lastMs = j["ms"].get<double>();
    }
    // A bound of one minute tells time since opening apart from a clock time counted from a
    // distant epoch.
    EXPECT_LT(lastMs, 60000);
    // Searching backwards from position 0 can match only at the very start of the text. The frame
    // is 0 because this test steps none.
    EXPECT_EQ(text.rfind(R"({"frame":0,"ms":)", 0), 0u) << text;
}

TEST(Device, PlatformTestsAgreeWithEachOther) {
    struct Case {
        rt::Platform platform;
        const char* code;
        bool desktop, ios, android;
    } cases[] = {
        {rt::Platform::Windows, "WIN", true, false, false}, {rt::Platform::MacOS, "MAC", true, false, false},
        {rt::Platform::Linux, "LNX", true, false, false},   {rt::Platform::IOS, "IOS", false, true, false},
        {rt::Platform::Android, "AND", false, false, true},
    };
    for (const auto& c : cases) {
        auto f = rt::deviceFactsFor(c.platform, "1.0.0.0");
        // Names the platform in a failure message, since all rows share the same checks.
        SCOPED_TRACE(c.code);
        EXPECT_STREQ(f.platformCode(), c.code);
        EXPECT_EQ(f.isDesktop(), c.desktop);
        EXPECT_EQ(f.isIOS(), c.ios);
        EXPECT_EQ(f.isAndroid(), c.android);
        // The manufacturer text names the phone platforms, as the analytics rule reads it.
        EXPECT_EQ(f.manufacturer.find("iOS") != std::string::npos, c.ios);
        EXPECT_EQ(f.manufacturer.find("Android") != std::string::npos, c.android);
    }
    // The language is the part before the underscore, while C, POSIX and an empty locale all give
    // "en".
    for (auto [locale, code] : std::vector<std::pair<const char*, const char*>>{
             {"de_DE.UTF-8", "de"}, {"ru_RU", "ru"}, {"C", "en"}, {"POSIX", "en"}, {"", "en"}, {"EN", "en"}}) {
        EXPECT_EQ(rt::languageFromLocale(locale), code) << locale;
    }
    // The last argument is a dpi of 0, which is replaced by 96, while the label and screen size
    // pass through unchanged.
    auto here = rt::detectDeviceFacts("2.0", 1920, 1080, 0);
    EXPECT_EQ(here.resolution(), "1920x1080");
    EXPECT_EQ(here.dpi, 96);
    EXPECT_EQ(here.versionLabel, "2.0");
}
