/*
 * Checks how named sounds in two groups play, loop, fade, pause, end and give back their voices,
 * with a silent backend in place of a device. The fixture loads a 100 ms sound into one group and
 * a 250 ms loop under two names into the other, then waits for the decodes. Tests move time
 * themselves by passing milliseconds to advance(), so positions, fades and completions have exact
 * expected values. Many checks look at both the instance and the backend's voice, to see that a
 * change reached the output.
 */
#include "engine/audio/SoundLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>

#include "engine/audio/SilentBackend.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Trace.h"
#include "tests/engine/audio/SoundFixtures.h"

using namespace engine::audio;

namespace {

class SoundLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setLogEcho(false);
        auto b = std::make_unique<SilentBackend>();
        // The library takes over the backend; this plain pointer lets tests look at its voices and
        // is good only while lib lives.
        backend = b.get();
        lib = std::make_unique<SoundLibrary>(std::move(b));
        shortPath = dir.write("short.wav", soundtest::wavBytes(100));
        loopPath = dir.write("loop.wav", soundtest::wavBytes(250));
        lib->sounds().load(shortPath, "Click");
        lib->music().load(loopPath, "Theme");
        lib->music().load(loopPath, "Ice");
        // Loading returns before the file is decoded, so without this wait the first plays would
        // have no voice yet.
        lib->waitForLoads();
    }
    // The echo setting is not part of the fixture, so it is put back for the tests that follow.
    void TearDown() override { engine::setLogEcho(true); }

    float voiceVolume(const SoundInstancePtr& i) const {
        // Volumes do not go below 0, so -1 makes a comparison fail clearly when the instance has
        // no voice.
        const auto* v = backend->voice(i->voice());
        return v ? v->volume : -1;
    }

    // Members are destroyed in reverse order, so the library goes before the folder that holds its
    // files.
    soundtest::TempDir dir;
    std::string shortPath, loopPath;
    SilentBackend* backend = nullptr;
    std::unique_ptr<SoundLibrary> lib;
};

TEST_F(SoundLibraryTest, EffectiveVolumeIsInstanceTimesMasterAndAppliesAtOnce) {
    // The voice gets instance times master: 2 * 0.5 = 1, then 2 * 0.25 = 0.5, then 4 * 0.25 = 1
    // after the instance is raised.
    auto fx = lib->sounds().playFx("Click", 2.0f);
    lib->sounds().setMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(fx->effectiveVolume(), 1.0f);
    EXPECT_FLOAT_EQ(voiceVolume(fx), 1.0f);
    lib->sounds().setMasterVolume(0.25f);
    EXPECT_FLOAT_EQ(voiceVolume(fx), 0.5f);
    fx->setVolume(4.0f);
    EXPECT_FLOAT_EQ(voiceVolume(fx), 1.0f);
    lib->sounds().setMasterVolume(1);
    EXPECT_FLOAT_EQ(voiceVolume(fx), 4.0f);  // above 1 up to the backend's gain range

    struct Case {
        // Negative and NaN requests become 0, and 9 is cut to kMaxVolume; the value inside the
        // range passes unchanged.
        float asked, instance;
    } cases[] = {{-1, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}, {0.7f, 0.7f}, {9, kMaxVolume}};
    for (auto c : cases) {
        fx->setVolume(c.asked);
        EXPECT_FLOAT_EQ(fx->volume(), c.instance) << c.asked;
    }
    // A master stops at 1, while an instance may go above it.
    lib->sounds().setMasterVolume(3);
    EXPECT_FLOAT_EQ(lib->sounds().masterVolume(), 1.0f);
    // The other group keeps its own master.
    EXPECT_FLOAT_EQ(lib->music().masterVolume(), 1.0f);
}

TEST_F(SoundLibraryTest, GroupPausesAndResumesAllItsInstancesOnly) {
    auto a = lib->sounds().playFx("Click");
    auto b = lib->sounds().playFx("Click");
    auto stopped = lib->sounds().playFx("Click");
    stopped->stop();
    auto theme = lib->music().playLoop("Theme");
    lib->advance(10);
    lib->sounds().pauseAll();
    EXPECT_TRUE(a->isPaused());
    EXPECT_TRUE(b->isPaused());
    EXPECT_TRUE(backend->voice(a->voice())->paused);
    EXPECT_TRUE(theme->isPlaying());
    // The paused sound stays at 10 ms while the music runs on to 10 + 50 = 60; after the resume,
    // 20 more milliseconds bring the sound to 30.
    lib->advance(50);
    EXPECT_DOUBLE_EQ(a->position(), 10);
    EXPECT_DOUBLE_EQ(theme->position(), 60);
    lib->sounds().resumeAll();
    EXPECT_TRUE(a->isPlaying());
    EXPECT_FALSE(backend->voice(a->voice())->paused);
    EXPECT_FALSE(stopped->isPlaying());  // a stopped sound is not brought back
    lib->advance(20);
    EXPECT_DOUBLE_EQ(b->position(), 30);
}

TEST_F(SoundLibraryTest, FadesRunOnTheFrameClock) {
    auto theme = lib->music().playLoop("Theme");
    lib->music().setMasterVolume(0.5f);
    theme->fadeFrom(0, 1, 100);
    // A linear fade over 100 ms in steps of 25, with a fifth step to show that it stays at its end
    // value. The voice gets half of each value from the group's master, for example 0.5 * 0.5 =
    // 0.25 at the second step.
    const float expected[] = {0.25f, 0.5f, 0.75f, 1.0f, 1.0f};
    for (float e : expected) {
        lib->advance(25);
        EXPECT_FLOAT_EQ(theme->volume(), e);
        EXPECT_FLOAT_EQ(voiceVolume(theme), e * 0.5f);
    }
    EXPECT_FALSE(theme->isFading());

    // A cross-fade of two loops: the old one stops when its fade to 0 ends.
    auto ice = lib->music().playLoop("Ice", 1, 120);
    ice->fadeFrom(0, 0.8f, 200);
    theme->fadeTo(0, 200);
    // Halfway through both 200 ms fades: the old loop is at 1 - 0.5 = 0.5 and the new one at 0.8 *
    // 0.5 = 0.4.
    lib->advance(100);
    EXPECT_FLOAT_EQ(theme->volume(), 0.5f);
    EXPECT_FLOAT_EQ(ice->volume(), 0.4f);
    lib->advance(100);
    EXPECT_FALSE(theme->isPlaying());
    EXPECT_EQ(theme->voice(), -1);
    EXPECT_TRUE(ice->isPlaying());
    EXPECT_FLOAT_EQ(ice->volume(), 0.8f);

    // Kept alive at 0 on request; a direct volume ends a running fade.
    ice->fadeTo(0, 50, false);
    lib->advance(60);
    EXPECT_TRUE(ice->isPlaying());
    EXPECT_FLOAT_EQ(ice->volume(), 0);
    ice->fadeTo(1, 100);
    lib->advance(50);
    // The fade is halfway here. If it were still running, the next 50 ms would take the volume to
    // 1 instead of leaving it at 0.3.
    ice->setVolume(0.3f);
    lib->advance(50);
    EXPECT_FLOAT_EQ(ice->volume(), 0.3f);
    // A paused sound's fade waits with it.
    ice->fadeTo(1, 100);
    ice->pause();
    lib->advance(100);
    EXPECT_FLOAT_EQ(ice->volume(), 0.3f);
}

TEST_F(SoundLibraryTest, CompletionFiresOnceForAOneShotAndNeverForALoop) {
    int fxDone = 0, loopDone = 0, removedDone = 0;
    auto fx = lib->sounds().playFx("Click");
    fx->addCompletionListener([&](SoundInstance&) { ++fxDone; });
    int removed = fx->addCompletionListener([&](SoundInstance&) { ++removedDone; });
    fx->removeCompletionListener(removed);
    auto theme = lib->music().playLoop("Theme");
    theme->addCompletionListener([&](SoundInstance&) { ++loopDone; });
    // Steps of 40 ms pass the 100 ms end during the third one; the fourth, and the thirty below,
    // must not report it again.
    for (int i = 0; i < 4; ++i) lib->advance(40);
    EXPECT_EQ(fxDone, 1);
    EXPECT_TRUE(fx->hasEnded());
    EXPECT_FALSE(fx->isPlaying());
    EXPECT_EQ(removedDone, 0);
    for (int i = 0; i < 30; ++i) lib->advance(40);
    EXPECT_EQ(fxDone, 1);
    EXPECT_EQ(loopDone, 0);
    // 4 + 30 steps of 40 ms make 1360 ms, which is five rounds of 250 ms and 110 ms into the
    // sixth.
    EXPECT_DOUBLE_EQ(theme->position(), std::fmod(34 * 40.0, 250.0));
    // A stop is no completion; a restart plays (and completes) once more.
    auto stopped = lib->sounds().playFx("Click");
    int stoppedDone = 0;
    stopped->addCompletionListener([&](SoundInstance&) { ++stoppedDone; });
    stopped->stop();
    lib->advance(200);
    EXPECT_EQ(stoppedDone, 0);
    // The listener added at the start survives the restart, so the second ending brings its count
    // to 2.
    fx->restart();
    lib->advance(200);
    EXPECT_EQ(fxDone, 2);
}

TEST_F(SoundLibraryTest, CompletionSubscriptionsEndExactlyTheirListener) {
    int kept = 0, dropped = 0;
    auto fx = lib->sounds().playFx("Click");
    engine::runtime::Subscription first = fx->subscribeCompletion([&](SoundInstance&) { ++kept; });
    // Declared empty first, so that the next listener can capture it by reference before it holds
    // a subscription.
    engine::runtime::Subscription second;
    // This listener runs before the one it drops, within the same completion. The dropped one must
    // not be called any more, so the list has to bear changes while it is being walked.
    engine::runtime::Subscription dropper = fx->subscribeCompletion([&](SoundInstance&) { second.reset(); });
    second = fx->subscribeCompletion([&](SoundInstance&) { ++dropped; });
    lib->advance(200);
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(dropped, 0);
    // The restarted sound ends a second time, but the count stays at 1 because the subscription is
    // over.
    first.reset();
    fx->restart();
    lib->advance(200);
    EXPECT_EQ(kept, 1);
    // A handle outliving its instance does nothing.
    auto gone = lib->sounds().playFx("Click");
    engine::runtime::Subscription late = gone->subscribeCompletion([](SoundInstance&) {});
    EXPECT_TRUE(late.active());
    // The test's handle and the library are both let go, so nothing keeps the instance alive. The
    // backend pointer is stale from here on.
    gone.reset();
    lib.reset();
    EXPECT_FALSE(late.active());
    late.reset();
}

TEST_F(SoundLibraryTest, StartPositionsAndAFollowUpStartedFromACompletionListener) {
    std::string error, tracePath = dir.file("trace.jsonl");
    ASSERT_TRUE(engine::Trace::instance().open(tracePath, error)) << error;
    auto fx = lib->sounds().playFx("Click", 1, 60);
    // Closed before the file is read back, which also keeps the later plays out of the trace.
    engine::Trace::instance().close();
    std::ifstream traced(tracePath);
    std::string line;
    std::getline(traced, line);
    EXPECT_EQ(nlohmann::json::parse(line)["event"], "sound");
    EXPECT_EQ(nlohmann::json::parse(line)["name"], "Click");

    EXPECT_DOUBLE_EQ(backend->voice(fx->voice())->startMs, 60);
    SoundInstancePtr follow;
    int removedByOther = 0;
    fx->addCompletionListener([&](SoundInstance& done) {
        // Clears the whole list from inside a running listener: the one registered after it must
        // be skipped, and this one must still be able to finish and start the follow-up.
        done.removeCompletionListeners();
        follow = lib->music().playLoop("Theme", done.volume(), 200);
    });
    fx->addCompletionListener([&](SoundInstance&) { ++removedByOther; });
    // Started at 60 of 100 ms, the sound has 40 left: 39 ms do not end it and one more does. The
    // follow-up begins in that last step and still stands at its start position of 200 afterwards.
    lib->advance(39);
    EXPECT_FALSE(follow);
    lib->advance(1);
    ASSERT_TRUE(follow);
    EXPECT_EQ(removedByOther, 0);
    EXPECT_DOUBLE_EQ(follow->position(), 200);
    lib->advance(100);
    EXPECT_DOUBLE_EQ(follow->position(), 50);  // wrapped around the 250 ms loop
    EXPECT_EQ(lib->music().getSound("Theme"), follow);
    EXPECT_EQ(lib->music().getSound("Nope"), nullptr);
}

TEST_F(SoundLibraryTest, RemoveByNameStopsItsInstancesAndIgnoresUnknownNames) {
    lib->sounds().remove("Unknown");
    auto a = lib->sounds().playFx("Click");
    auto b = lib->sounds().playFx("Click");
    EXPECT_EQ(backend->activeVoices(), 2);
    lib->sounds().remove("Click");
    EXPECT_FALSE(lib->sounds().has("Click"));
    EXPECT_FALSE(a->isPlaying());
    EXPECT_EQ(backend->activeVoices(), 0);
    engine::LogCapture log;
    // Both plays of the removed name take no voice, and together they log a single line.
    auto again = lib->sounds().playFx("Click");
    lib->sounds().playFx("Click");
    EXPECT_EQ(log.count("'Click' is not loaded in group 'Sounds'"), 1u);
    EXPECT_EQ(backend->activeVoices(), 0);
}

TEST_F(SoundLibraryTest, BrokenOrMissingFilesLogAndStayUnplayable) {
    engine::LogCapture log;
    std::string broken = dir.write("broken.mp3", "this is not a sound at all");
    std::string missing = dir.file("missing.mp3");
    lib->sounds().load(broken, "Broken");
    lib->sounds().load(missing, "Missing");
    lib->waitForLoads();
    EXPECT_TRUE(log.contains("cannot load '" + broken + "' as 'Broken' in group 'Sounds'"));
    EXPECT_TRUE(log.contains("cannot load '" + missing + "' as 'Missing'"));
    EXPECT_FALSE(lib->sounds().isLoaded("Broken"));
    // A failed load keeps the name registered, so has() and isLoaded() differ here.
    EXPECT_TRUE(lib->sounds().has("Broken"));

    // A one-shot of a broken sound still ends, so callers waiting for it go on.
    int done = 0;
    auto fx = lib->sounds().playFx("Broken");
    fx->addCompletionListener([&](SoundInstance&) { ++done; });
    auto loop = lib->sounds().playLoop("Missing");
    // A loop has no completion to wait for, so an unplayable one is simply not playing, whereas
    // the one-shot reports its end on the next frame.
    EXPECT_FALSE(loop->isPlaying());
    lib->advance(16);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(backend->activeVoices(), 0);
    // Loading a good file under the name makes it playable.
    lib->sounds().load(shortPath, "Broken");
    lib->waitForLoads();
    EXPECT_NE(lib->sounds().playFx("Broken")->voice(), -1);
}

TEST_F(SoundLibraryTest, LoadingNeverWaitsAndEarlyPlaysStartWhenTheFileIsReady) {
    lib->holdDecodes(true);  // keep the file decoding until waitForLoads()
    lib->sounds().load(loopPath, "Late");
    EXPECT_TRUE(lib->sounds().isDecoding("Late"));
    auto fx = lib->sounds().playFx("Late", 1, 50);
    auto loop = lib->sounds().playLoop("Late");
    loop->playFrom(30);  // a restart while waiting keeps waiting
    EXPECT_TRUE(fx->isPlaying());
    EXPECT_TRUE(loop->isPlaying());
    EXPECT_EQ(fx->voice(), -1);
    lib->advance(100);  // no position while the file decodes
    EXPECT_DOUBLE_EQ(fx->position(), 50);
    lib->waitForLoads();
    EXPECT_TRUE(lib->sounds().isLoaded("Late"));
    EXPECT_NE(fx->voice(), -1);
    // Each waiting play starts where it was last asked to: the one-shot at 50, and the loop at 30
    // from playFrom() rather than at the start.
    EXPECT_DOUBLE_EQ(backend->voice(fx->voice())->startMs, 50);
    ASSERT_NE(loop->voice(), -1);
    EXPECT_DOUBLE_EQ(backend->voice(loop->voice())->startMs, 30);
    // A removal while decoding drops the late result.
    lib->holdDecodes(true);
    // The hold makes sure the removal comes before the decode has finished; otherwise this would
    // test a plain removal.
    lib->sounds().load(loopPath, "Gone");
    lib->sounds().remove("Gone");
    lib->waitForLoads();
    EXPECT_FALSE(lib->sounds().has("Gone"));
}

TEST_F(SoundLibraryTest, VoicesAreReturnedWhenInstancesEnd) {
    std::vector<SoundInstancePtr> held;
    for (int i = 0; i < 48; ++i) held.push_back(lib->sounds().playFx("Click"));
    auto loop = lib->music().playLoop("Theme");
    EXPECT_EQ(backend->activeVoices(), 49);
    // The 48 one-shots last 100 ms, so 150 ms end them all and only the loop keeps a voice. Their
    // handles are still in held, which shows that a voice goes back when a sound ends, not when
    // its last handle goes.
    lib->advance(150);
    EXPECT_EQ(backend->activeVoices(), 1);
    EXPECT_EQ(lib->sounds().liveCount(), 0u);
    loop->stop();
    EXPECT_EQ(backend->activeVoices(), 0);
    // More voices asked than the device has: the rest play silent, once logged.
    SilentBackend* small = nullptr;
    {
        // A backend with two voices, so four plays leave two without one.
        auto b = std::make_unique<SilentBackend>(2);
        small = b.get();
        SoundLibrary tiny(std::move(b));
        tiny.sounds().load(shortPath, "Click");
        tiny.waitForLoads();
        engine::LogCapture log;
        for (int i = 0; i < 4; ++i) held.push_back(tiny.sounds().playFx("Click"));
        EXPECT_EQ(small->activeVoices(), 2);
        EXPECT_EQ(log.count("no free voice for 'Click'"), 1u);
    }
    // Instances outlive their library harmlessly.
    held.back()->stop();
    // The last held instance came from tiny, which is gone together with its backend. These calls
    // must therefore reach neither, and the restart must not count as playing.
    held.back()->restart();
    held.back()->setVolume(1);
    EXPECT_FALSE(held.back()->isPlaying());
}

TEST_F(SoundLibraryTest, EndedInstancesNobodyHoldsAreReusedFreshAndHeldOnesNeverAre) {
    // A played, ended and released instance comes back for the next play as a new one: its
    // old listener, volume, position and voice are gone.
    int firstDone = 0;
    auto first = lib->sounds().playFx("Click", 0.5f);
    first->addCompletionListener([&](SoundInstance&) { ++firstDone; });
    lib->advance(150);
    ASSERT_EQ(firstDone, 1);
    // Kept only to compare addresses; it is not dereferenced after the handle is released.
    const SoundInstance* released = first.get();
    first.reset();
    auto next = lib->sounds().playFx("Click", 1, 20);
    EXPECT_EQ(next.get(), released);
    EXPECT_TRUE(next->isPlaying());
    EXPECT_FLOAT_EQ(next->volume(), 1);
    EXPECT_DOUBLE_EQ(next->position(), 20);
    ASSERT_GE(next->voice(), 0);
    EXPECT_DOUBLE_EQ(backend->voice(next->voice())->startMs, 20);
    lib->advance(150);
    EXPECT_TRUE(next->hasEnded());
    // The reused instance has just ended as well; had the old listener stayed on it, this count
    // would be 2.
    EXPECT_EQ(firstDone, 1);

    // One its caller still holds is not handed out again: it stays ended and can restart
    // beside the newer play.
    auto other = lib->sounds().playFx("Click");
    // The test still holds next, so the new play needs an instance of its own although next has
    // ended.
    EXPECT_NE(other.get(), next.get());
    EXPECT_TRUE(next->hasEnded());
    next->restart();
    EXPECT_TRUE(next->isPlaying());
    EXPECT_TRUE(other->isPlaying());
    EXPECT_EQ(backend->activeVoices(), 2);

    // Stopping one voice leaves the others as they were.
    auto third = lib->sounds().playFx("Click", 0.25f);
    // The voices get different volumes, so a stop or a change that hit the wrong one would show in
    // the checks below.
    next->setVolume(0.75f);
    other->stop();
    EXPECT_EQ(backend->activeVoices(), 2);
    EXPECT_FLOAT_EQ(voiceVolume(next), 0.75f);
    EXPECT_FLOAT_EQ(voiceVolume(third), 0.25f);
}

TEST_F(SoundLibraryTest, SuspendSilencesBothGroupsAndReturnKeepsASilencedGroupPaused) {
    lib->sounds().setMasterVolume(0);  // the player switched sounds off
    auto fx = lib->sounds().playLoop("Click");
    auto theme = lib->music().playLoop("Theme", 0.5f);
    lib->suspend();
    // The second call must not remember the already silenced master of 0 in place of 1, or the
    // resume below would leave the music silent.
    lib->suspend();
    EXPECT_FLOAT_EQ(lib->music().masterVolume(), 0);
    EXPECT_TRUE(theme->isPaused());
    EXPECT_TRUE(fx->isPaused());
    // The music gets its master of 1 back and plays at 0.5 * 1. The sounds group had a master of 0
    // before the suspend, so its loop stays paused.
    lib->resume();
    EXPECT_FLOAT_EQ(lib->music().masterVolume(), 1);
    EXPECT_TRUE(theme->isPlaying());
    EXPECT_FLOAT_EQ(voiceVolume(theme), 0.5f);
    EXPECT_TRUE(fx->isPaused());
    EXPECT_FLOAT_EQ(lib->sounds().masterVolume(), 0);
    lib->resume();  // nothing remembered: no change
    EXPECT_TRUE(fx->isPaused());
}

}  // namespace
