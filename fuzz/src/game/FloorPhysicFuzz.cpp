// The floor physic file reader on arbitrary bytes: the bytes are the level's floor
// physic file (AMF3, an object of polygon arrays under "floor", "sponge" and
// "dirtyDeath"), read by the floor while it is built. Whatever the file holds, the floor
// finishes: it calls back once, holds its border and disposes cleanly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/physics/Body.h"
#include "engine/physics/World.h"
#include "engine/runtime/Log.h"
#include "game/Objects/LevelPhysics.h"
#include "game/Objects/floor/Floor.h"
#include "svgUtil/svgParser/SVGFormat.h"

using namespace tristate;
namespace fs = std::filesystem;

namespace {

const fs::path& appDir() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("tristate_fuzz_floor_" + std::to_string(::getpid()));
        fs::create_directories(d / "assets/floorAMF");
        return d;
    }();
    return dir;
}

const SVGFormat& document() {
    static const auto doc = SVGFormat::fromText(R"(<svg width="200" height="100"/>)").format;
    return *doc;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::setLogEcho(false);
    {
        std::ofstream out(appDir() / LevelRef{1}.floorCachePath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    engine::physics::World world;
    LevelPhysics::setSpace(&world);
    FloorContext context;
    context.appDir = appDir().string();
    context.document = &document();
    int callbacks = 0;
    auto floor = BaseObject::create<Floor>(context, [&callbacks] { ++callbacks; });
    if (callbacks != 1 || !floor->border() || floor->border()->shapes().size() != 4) std::abort();
    floor->dispose();
    world.clear();
    LevelPhysics::resetStatics();
    return 0;
}
