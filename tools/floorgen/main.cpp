// floorgen --pack DIR: writes the floor physic file of every level document in the pack
// (DIR/assets/svg/level<id>.svg and level_boosters<id>.svg) to
// DIR/assets/floorAMF/level[_boosters]<id>.amf, traced by the game's own floor code from
// the drawn terrain, so the caches always match the documents.
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>

#include "engine/runtime/Log.h"
#include "game/Objects/floor/Floor.h"
#include "game/LevelGeometry.h"

namespace fs = std::filesystem;
using tristate::LevelGeometry;

namespace {

// Picks the level documents out of the pack's SVG directory by file name, turns each name into a
// level reference and has LevelGeometry trace and write that level's polygons. A level that fails
// is reported and counted, and the loop moves on, so one bad document does not keep the others
// from being written. The exit code is 2 for bad usage, 1 if the directory cannot be listed, holds
// no levels or any level failed, and 0 otherwise.
bool traceLevel(const std::string& pack, const tristate::LevelRef& level) {
    std::string error;
    std::size_t polygons = 0;
    if (!LevelGeometry::writeFloorPhysicFile({pack, level, ""}, error, polygons)) {
        std::fprintf(stderr, "floorgen: level %s: %s\n", level.id().c_str(), error.c_str());
        return false;
    }
    const fs::path out = fs::path(pack) / level.floorCachePath();
    std::printf("floorgen: %s (%zu polygons)\n", out.string().c_str(), polygons);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string pack;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--pack" && i + 1 < argc) pack = argv[++i];
        else {
            std::fprintf(stderr, "floorgen: unknown argument '%s'\nusage: floorgen --pack DIR\n", a.c_str());
            return 2;
        }
    }
    if (pack.empty()) {
        std::fprintf(stderr, "usage: floorgen --pack DIR\n");
        return 2;
    }
    engine::setLogEcho(false);
    // The whole file name must match: level_boosters7.svg sets the first group and yields id 7,
    // level7.svg leaves that group unmatched, and level7_old.svg is skipped.
    const std::regex name("level(_boosters)?([0-9]+)\\.svg");
    const fs::path svg = fs::path(pack) / "assets/svg";
    std::error_code ec;
    int failed = 0;
    int levels = 0;
    // With an error code passed, a directory that cannot be opened gives an empty range instead of
    // an exception.
    for (const auto& entry : fs::directory_iterator(svg, ec)) {
        std::smatch m;
        const std::string file = entry.path().filename().string();
        if (!entry.is_regular_file() || !std::regex_match(file, m, name)) continue;
        ++levels;
        const auto level = tristate::LevelRef::parse(
            m[2].str(), m[1].matched ? tristate::GameModeType::BOOSTERS : tristate::GameModeType::NORMAL);
        // An id that does not parse counts as a failure, and the short circuit keeps it from being
        // dereferenced.
        if (!level || !traceLevel(pack, *level)) ++failed;
    }
    // Checked before the level count, which is also zero when the listing fails.
    if (ec) {
        std::fprintf(stderr, "floorgen: cannot list %s: %s\n", svg.string().c_str(), ec.message().c_str());
        return 1;
    }
    if (!levels) {
        std::fprintf(stderr, "floorgen: no level documents in %s\n", svg.string().c_str());
        return 1;
    }
    if (failed) std::fprintf(stderr, "floorgen: %d of %d levels failed\n", failed, levels);
    return failed ? 1 : 0;
}
