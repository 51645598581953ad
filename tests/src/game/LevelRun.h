#pragma once
// One run of the program on the sample pack that opens a level once the start-up chain
// is done (the --level path), on a hand-stepped runtime with silent sound: the level
// tests step frames of the framework clock and look at the level, its stores and windows.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Main.h"
#include "UIControls/window/LoadingScreen.h"
#include "engine/audio/SilentBackend.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/display/Framework.h"
#include "engine/runtime/Runtime.h"
#include "game/Game.h"
#include "page/StartClass.h"
#include "tests/common/TempDir.h"

namespace testsupport {

struct LevelFolder : TempDir {
    LevelFolder() : TempDir("tristate-game") { std::filesystem::create_directories(path / "Tovrel/offline"); }
};

// One run of the program that opens a level once the start-up chain is done.
struct LevelRun {
    std::unique_ptr<engine::runtime::Runtime> runtime;
    std::unique_ptr<engine::audio::SoundLibrary> sound;
    std::unique_ptr<tristate::Main> main;

    LevelRun(const std::filesystem::path& data, const std::string& level, const std::string& mode,
             const std::filesystem::path& pack = TRISTATE_SAMPLE_ASSETS, const std::string& progress = "4", int width = 1024,
             int height = 640) {
        // The progress frontier lies at level 4 by default, so the sample levels are open.
        std::ofstream(data / "Tovrel/offline/progress.json") << R"({"currentLevel": ")" << progress << R"("})";
        engine::runtime::RuntimeConfig config;
        config.appDir = pack;
        config.dataDir = data;
        config.seed = 1;
        config.stageWidth = width;
        config.stageHeight = height;
        runtime = std::make_unique<engine::runtime::Runtime>(config);
        engine::runtime::Runtime::install(runtime.get());
        sound = std::make_unique<engine::audio::SoundLibrary>(std::make_unique<engine::audio::SilentBackend>());
        tristate::StartClass::setDirectLevel(tristate::LevelRef::parse(level, mode).value());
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
    }
    void frames(int n, double ms = 1000.0 / 30) {
        for (int i = 0; i < n; ++i) runtime->stepFrame(ms);
    }
    template <class P>
    bool until(P pred, int n = 900) {
        for (int i = 0; i < n && !pred(); ++i) frames(1);
        return pred();
    }
    bool untilBuilt() {
        return until(
            [] { return tristate::Game::inst() && tristate::Game::inst()->built() && !tristate::LoadingScreen::isShown(); });
    }
    static double clock() { return engine::display::Framework::current()->juggler().elapsedTime(); }
};

}  // namespace testsupport
