// The SDL_mixer backend over SDL's dummy audio driver: no device is needed,
// the mixer still decodes, mixes and reports its channels.
#include "engine/audio/MixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/audio/SoundLibrary.h"
#include "engine/audio/SoundProbe.h"
#include "engine/runtime/Log.h"
#include "tests/engine/audio/SoundFixtures.h"

using namespace engine::audio;

TEST(MixerBackend, PlaysLoopsAndReleasesChannelsOnTheDummyDriver) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::setLogEcho(false);
    std::string error;
    auto opened = MixerBackend::open(error);
    ASSERT_TRUE(opened) << error;
    MixerBackend* mixer = opened.get();
    soundtest::TempDir dir;
    {
        SoundLibrary lib(std::move(opened));
        engine::LogCapture log;
        lib.sounds().load(dir.write("blip.wav", soundtest::wavBytes(400)), "Blip");
        lib.sounds().load(dir.write("bad.mp3", "not an mp3"), "Bad");
        std::string packSound = std::string(TRISTATE_SAMPLE_ASSETS) + "/assets/sounds/Click 1.1.mp3";
        lib.sounds().load(packSound, "Click 1.1");
        lib.waitForLoads();
        ASSERT_TRUE(lib.sounds().isLoaded("Blip"));
        EXPECT_TRUE(lib.sounds().isLoaded("Click 1.1")) << "the generated MP3 decodes";
        EXPECT_FALSE(lib.sounds().isLoaded("Bad"));
        EXPECT_TRUE(log.contains("cannot load"));

        auto fx = lib.sounds().playFx("Blip", 0.5f);
        ASSERT_GE(fx->voice(), 0);
        EXPECT_TRUE(mixer->mixerPlaying(fx->voice()));
        EXPECT_EQ(Mix_Volume(fx->voice(), -1), 64);
        fx->setVolume(3);  // channel at full volume, the rest as gain
        EXPECT_EQ(Mix_Volume(fx->voice(), -1), MIX_MAX_VOLUME);
        EXPECT_NEAR(fx->durationMs(), 400, 1);
        // The silent backend's probe agrees with the decoder on a real MP3 (within the encoder's padding).
        auto click = lib.sounds().playFx("Click 1.1");
        auto probe = probeSoundFile(packSound);
        ASSERT_TRUE(probe.ok) << probe.error;
        EXPECT_NEAR(probe.durationMs, click->durationMs(), 60);
        click->stop();

        // A loop from inside the sound, and more voices than the first channel set.
        auto loop = lib.sounds().playLoop("Blip", 1, 150);
        EXPECT_TRUE(mixer->mixerPlaying(loop->voice()));
        std::vector<SoundInstancePtr> many;
        for (int i = 0; i < MixerBackend::kFirstChannels + 8; ++i) many.push_back(lib.sounds().playFx("Click 1.1", 1, 10));
        EXPECT_GT(mixer->allocatedChannels(), MixerBackend::kFirstChannels);
        EXPECT_EQ(mixer->activeVoices(), MixerBackend::kFirstChannels + 10);

        lib.sounds().pauseAll();
        EXPECT_EQ(Mix_Paused(loop->voice()), 1);
        lib.sounds().resumeAll();
        EXPECT_EQ(Mix_Paused(loop->voice()), 0);
        lib.advance(fx->durationMs());  // every one-shot has ended on the frame clock
        EXPECT_EQ(mixer->activeVoices(), 1);
        loop->stop();
        EXPECT_EQ(mixer->activeVoices(), 0);
        many.front()->restart();  // kept instances still work
        EXPECT_EQ(mixer->activeVoices(), 1);
    }
    engine::setLogEcho(true);
    SDL_Quit();
}
