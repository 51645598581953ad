#pragma once
// One run of the game on a data folder, stepped by hand: a runtime on the sample
// pack (or another application folder), a silent sound library and Main. Game
// tests step frames until a condition holds.
#include <filesystem>
#include <memory>

#include "Main.h"
#include "UIControls/window/LoadingScreen.h"
#include "engine/audio/SilentBackend.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/runtime/Runtime.h"
#include "page/StartClass.h"

namespace testsupport {

struct GameRun {
    std::unique_ptr<engine::runtime::Runtime> runtime;
    std::unique_ptr<engine::audio::SoundLibrary> sound;
    std::unique_ptr<tristate::Main> main;

    GameRun(const std::filesystem::path& data, int w = 1024, int h = 640,
            const std::filesystem::path& app = TRISTATE_SAMPLE_ASSETS,
            engine::runtime::DeviceFacts device = engine::runtime::deviceFactsFor(engine::runtime::Platform::Linux)) {
        engine::runtime::RuntimeConfig config;
        config.appDir = app;
        config.dataDir = data;
        config.seed = 1;
        config.stageWidth = w;
        config.stageHeight = h;
        config.device = std::move(device);
        runtime = std::make_unique<engine::runtime::Runtime>(config);
        engine::runtime::Runtime::install(runtime.get());
        sound = std::make_unique<engine::audio::SoundLibrary>(std::make_unique<engine::audio::SilentBackend>());
        tristate::MainSetup setup;
        setup.sound = sound.get();
        main = std::make_unique<tristate::Main>(*runtime, std::move(setup));
    }
    ~GameRun() {
        main.reset();
        sound.reset();
        tristate::LoadingScreen::resetStatics();
        tristate::Main::resetStatics();
        engine::runtime::Runtime::install(nullptr);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) runtime->stepFrame(1000.0 / 30);
    }
    // Steps until pred holds (at most n frames); true when it did.
    template <class P>
    bool until(P pred, int n = 600) {
        for (int i = 0; i < n && !pred(); ++i) frames(1);
        return pred();
    }
    tristate::StartClass& root() { return *tristate::StartClass::inst(); }
};

}  // namespace testsupport
