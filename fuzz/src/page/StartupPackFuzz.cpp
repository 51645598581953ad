// The pack's JSON through the game's start-up: the sample pack with one JSON file
// replaced by the input (first byte even: assets/localization.json, odd: the
// puzzle-chip skeleton file), then Main on a hand-stepped runtime and a fresh data
// folder, through the command chain until the managers are up. Whatever the file
// holds, the start-up goes on: it never crashes and reaches InitManagersCommand.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "Main.h"
#include "ProcessReset.h"
#include "engine/audio/SilentBackend.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"

using namespace tristate;
namespace fs = std::filesystem;
namespace rt = engine::runtime;

namespace {

const char* const kReplaced[] = {"assets/localization.json", "assets/animation/skeleton/puzzle_chip.json"};

// A copy of the sample pack made of links to its files, with the fuzzed files real.
const fs::path& appDir() {
    static const fs::path dir = [] {
        const fs::path pack = TRISTATE_SAMPLE_ASSETS;
        fs::path d = fs::temp_directory_path() / ("tristate_fuzz_startup_" + std::to_string(::getpid()));
        fs::remove_all(d);
        for (const auto& entry : fs::recursive_directory_iterator(pack)) {
            fs::path to = d / fs::relative(entry.path(), pack);
            if (entry.is_directory()) fs::create_directories(to);
            else fs::create_symlink(entry.path(), to);
        }
        for (const char* file : kReplaced) fs::remove(d / file);
        return d;
    }();
    return dir;
}

void write(const fs::path& path, const char* bytes, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes, std::streamsize(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (engine::setLogEcho(false), true);
    (void)quiet;
    if (size == 0) return 0;
    const fs::path& app = appDir();
    static const std::string original[] = {[] {
        std::ifstream in(fs::path(TRISTATE_SAMPLE_ASSETS) / kReplaced[1], std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }()};
    // The other file keeps its sample content.
    const int which = data[0] & 1;
    write(app / kReplaced[which], reinterpret_cast<const char*>(data + 1), size - 1);
    if (which == 0) write(app / kReplaced[1], original[0].data(), original[0].size());
    else write(app / kReplaced[0], "{}", 2);

    const fs::path dataDir = app.parent_path() / (app.filename().string() + "_data");
    fs::remove_all(dataDir);
    {
        rt::RuntimeConfig config;
        config.appDir = app.string();
        config.dataDir = dataDir;
        config.seed = 1;
        config.stageWidth = 1024;
        config.stageHeight = 640;
        auto runtime = std::make_unique<rt::Runtime>(config);
        rt::Runtime::install(runtime.get());
        auto sound = std::make_unique<engine::audio::SoundLibrary>(std::make_unique<engine::audio::SilentBackend>());
        MainSetup setup;
        setup.sound = sound.get();
        auto main = std::make_unique<Main>(*runtime, std::move(setup));
        int frame = 0;
        for (; frame < 400 && Main::logText.find("InitManagersCommand") == std::string::npos; ++frame)
            runtime->stepFrame(1000.0 / 30);
        for (int i = 0; i < 5; ++i) runtime->stepFrame(1000.0 / 30);
        if (Main::logText.find("InitManagersCommand") == std::string::npos) __builtin_trap();
        main.reset();
        sound.reset();
        rt::Runtime::install(nullptr);
        resetProcessState();
    }
    fs::remove_all(dataDir);
    return 0;
}
