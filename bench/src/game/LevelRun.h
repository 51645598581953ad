#pragma once
// The game run headless for the level benchmarks: the level tests' run of the program (the
// --level path on a hand-stepped runtime with silent sound) on a temporary data folder of its
// own, with the log echo off so that the figures are not drowned.
#include <filesystem>
#include <string>

#include "engine/runtime/Log.h"
#include "tests/src/game/LevelRun.h"

namespace benchlevel {

// Made before the run and removed after it: the data folder and the quiet log.
struct QuietFolder {
    QuietFolder() { engine::setLogEcho(false); }
    testsupport::LevelFolder folder;
};

struct LevelRun : QuietFolder, testsupport::LevelRun {
    LevelRun(const std::string& level, const std::string& mode, const std::string& progress = "4",
             const std::filesystem::path& pack = TRISTATE_SAMPLE_ASSETS)
        : QuietFolder(), testsupport::LevelRun(folder.path, level, mode, pack, progress) {}
    void frame() { frames(1); }
};

}  // namespace benchlevel
