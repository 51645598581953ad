// A whole level built from any document bytes: the first byte picks the level of the
// sample pack (its floor physic file, art set and configuration) and the game mode,
// the rest is that level's document. One run of the program stays up for the whole
// fuzzing process; each input goes through the player's road to a level (changeLevel
// from the map or from the level before, with every asset group released and loaded
// again), the level controller's build with every layer reader, and the physics steps
// of the first frames. Whatever the document holds, within a bounded number of frames
// either the level is built and has stepped, or the level map is open.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "Main.h"
#include "ProcessReset.h"
#include "UIControls/window/LoadingScreen.h"
#include "engine/audio/SilentBackend.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "game/Game.h"
#include "page/StartClass.h"

using namespace tristate;
namespace fs = std::filesystem;
namespace rt = engine::runtime;

namespace {

constexpr int kLevels = 22;
const char* const kModes[] = {"NormalGameMode", "SmallLightGameMode", "BoostersGameMode"};

// A copy of the sample pack made of links to its files, with its level documents left out
// (the fuzzed document is a real file there), and a data folder whose progress opens
// every level.
struct Folders {
    fs::path app, data;
    Folders() {
        const fs::path pack = TRISTATE_SAMPLE_ASSETS;
        const fs::path root = fs::temp_directory_path() / ("tristate_fuzz_level_" + std::to_string(::getpid()));
        fs::remove_all(root);
        app = root / "pack";
        data = root / "data";
        for (const auto& entry : fs::recursive_directory_iterator(pack)) {
            fs::path to = app / fs::relative(entry.path(), pack);
            if (entry.is_directory()) fs::create_directories(to);
            else if (entry.path().parent_path().filename() != "svg") fs::create_symlink(entry.path(), to);
        }
        fs::create_directories(data / "Tovrel/offline");
        std::ofstream(data / "Tovrel/offline/progress.json") << R"({"currentLevel": "80"})";
    }
};

struct Program {
    std::unique_ptr<rt::Runtime> runtime;
    std::unique_ptr<engine::audio::SoundLibrary> sound;
    std::unique_ptr<Main> main;
};

bool levelStepped() {
    Game* game = Game::inst();
    return game && game->built() && game->buildTimes().contains("firstStep") && !LoadingScreen::isShown();
}

bool mapOpen() { return StartClass::menu() && !Game::inst() && !LoadingScreen::isShown(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (engine::setLogEcho(false), true);
    (void)quiet;
    if (size == 0) return 0;
    static const Folders folders;
    static Program program;

    const int level = 1 + data[0] % kLevels;
    std::string mode = kModes[(data[0] / kLevels) % 3];
    // Only the first sample level has a boosters section.
    if (mode == "BoostersGameMode" && level != 1) mode = kModes[0];
    const std::string id = std::to_string(level);
    const fs::path document =
        folders.app / "assets/svg" / ("level" + std::string(mode == "BoostersGameMode" ? "_boosters" : "") + id + ".svg");
    {
        std::ofstream out(document, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), std::streamsize(size - 1));
    }

    if (!program.main) {
        rt::RuntimeConfig config;
        config.appDir = folders.app.string();
        config.dataDir = folders.data;
        config.seed = 1;
        config.stageWidth = 1024;
        config.stageHeight = 640;
        program.runtime = std::make_unique<rt::Runtime>(config);
        rt::Runtime::install(program.runtime.get());
        program.sound = std::make_unique<engine::audio::SoundLibrary>(std::make_unique<engine::audio::SilentBackend>());
        StartClass::setDirectLevel(id, mode);
        MainSetup setup;
        setup.sound = program.sound.get();
        program.main = std::make_unique<Main>(*program.runtime, std::move(setup));
    } else {
        // As a tap on the map or the level window's way on: whatever was open closes.
        StartClass::changeLevel(id, mode, true, true, true, true);
        program.runtime->stepFrame(1000.0 / 30);
    }
    int frame = 0;
    for (; frame < 1200 && !levelStepped() && !mapOpen(); ++frame) program.runtime->stepFrame(1000.0 / 30);
    if (!levelStepped() && !mapOpen()) __builtin_trap();
    // A few frames of play: the droplet released, the world stepped again.
    for (int i = 0; i < 4; ++i) program.runtime->stepFrame(1000.0 / 30);
    std::error_code ec;
    fs::remove(document, ec);
    // At exit the run ends as the program's own teardown ends it, before the statics it
    // uses. The game makes some statics on first use, so the teardown is registered again
    // after every input: the last one registered runs first, after every static made so far.
    std::atexit([] {
        if (!program.main) return;
        program.main.reset();
        program.sound.reset();
        rt::Runtime::install(nullptr);
        resetProcessState();
        program.runtime.reset();
    });
    return 0;
}
