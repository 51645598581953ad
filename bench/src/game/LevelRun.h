#pragma once
// The game run headless for the level benchmarks: Main on a hand-stepped runtime with a
// silent sound library, on a temporary data folder whose progress frontier is level 4 (or the given one),
// opening one level straight after the start-up chain (the --level path).
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Main.h"
#include "UIControls/window/LoadingScreen.h"
#include "engine/audio/SilentBackend.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "game/Game.h"
#include "page/StartClass.h"

namespace benchlevel {

struct LevelRun {
    std::filesystem::path data;
    std::unique_ptr<engine::runtime::Runtime> runtime;
    std::unique_ptr<engine::audio::SoundLibrary> sound;
    std::unique_ptr<tristate::Main> main;

    LevelRun(const std::string& level, const std::string& mode, const std::string& progress = "4") {
        engine::setLogEcho(false);
        data = std::filesystem::temp_directory_path() / ("tristate-bench-level-" + std::to_string(::getpid()));
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data / "Tovrel/offline");
        std::ofstream(data / "Tovrel/offline/progress.json") << R"({"currentLevel": ")" << progress << R"("})";
        engine::runtime::RuntimeConfig config;
        config.appDir = TRISTATE_SAMPLE_ASSETS;
        config.dataDir = data;
        config.seed = 1;
        config.stageWidth = 1024;
        config.stageHeight = 640;
        runtime = std::make_unique<engine::runtime::Runtime>(config);
        engine::runtime::Runtime::install(runtime.get());
        sound = std::make_unique<engine::audio::SoundLibrary>(std::make_unique<engine::audio::SilentBackend>());
        tristate::StartClass::setDirectLevel(level, mode);
        tristate::MainSetup setup;
        setup.sound = sound.get();
        main = std::make_unique<tristate::Main>(*runtime, std::move(setup));
    }
    ~LevelRun() {
        main.reset();
        sound.reset();
        tristate::LoadingScreen::resetStatics();
        tristate::Main::resetStatics();
        engine::runtime::Runtime::install(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }
    void frame() { runtime->stepFrame(1000.0 / 30); }
    template <class P>
    bool until(P pred, int n = 900) {
        for (int i = 0; i < n && !pred(); ++i) frame();
        return pred();
    }
    bool untilBuilt() {
        return until(
            [] { return tristate::Game::inst() && tristate::Game::inst()->built() && !tristate::LoadingScreen::isShown(); });
    }
};

}  // namespace benchlevel
