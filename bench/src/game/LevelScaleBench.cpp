// The game logic of one frame as a level's content grows: the heaviest sample level (22)
// laid side by side 1, 4 and 16 times in one level document, made at start-up in a pack of
// its own (the sample pack's files linked, the tiled document and its floor cache written).
// The cache is the floor tracer's for the sample level, repeated at each copy's offset.
// Counters, in thread CPU time: mean and p99 milliseconds per frame once the start is over,
// the world's bodies, and for the larger levels the ratio of their mean to the single
// level's (the average of its repetitions) measured in the same process. Goals: 16 copies mean <= 4 ms, p99 <= 6 ms, and a
// 16x / 1x mean ratio <= 20 (the frame grows with the content, not faster). Also the level
// build plus first step of the single and the 16-copy level.
#include <benchmark/benchmark.h>
#include <pugixml.hpp>
#include <time.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Options.h"
#include "bench/src/game/GameBuild.h"
#include "bench/src/game/LevelRun.h"
#include "engine/formats/Amf3.h"
#include "engine/physics/World.h"
#include "game/LevelGeometry.h"
#include "game/Objects/floor/Floor.h"
#include "managers/FileManager.h"
#include "tests/common/TempDir.h"

namespace fs = std::filesystem;

namespace {

const tristate::LevelRef kLevel{22};

double threadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// The sample pack with the level's document and floor cache replaced by `copies` copies
// side by side; every other file is a link to the sample pack's.
class TiledPack {
public:
    explicit TiledPack(int copies) : dir_("tristate-level-scale") {
        const fs::path from = TRISTATE_SAMPLE_ASSETS;
        const std::string document = kLevel.documentPath();
        const std::string cache = kLevel.floorCachePath();
        for (const auto& entry : fs::recursive_directory_iterator(from)) {
            const fs::path rel = fs::relative(entry.path(), from);
            if (entry.is_directory()) fs::create_directories(dir_.path / rel);
            else if (rel != fs::path(document) && rel != fs::path(cache)) fs::create_symlink(entry.path(), dir_.path / rel);
        }
        // The single level first: its cache is traced by the floor tracer's code.
        fs::copy_file(from / document, dir_.path / document);
        std::string error;
        std::size_t polygons = 0;
        if (!tristate::LevelGeometry::writeFloorPhysicFile({dir_.path.string(), kLevel, ""}, error, polygons)) {
            error_ = "the floor tracer failed: " + error;
            return;
        }
        if (copies > 1 && !tile(copies, from / document)) return;
        ok_ = true;
    }
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    fs::path path() const { return dir_.path; }

private:
    // Every element of every layer again, moved one level width to the right per copy
    // (the hero starts once); the floor cache's polygons moved the same.
    bool tile(int copies, const fs::path& source) {
        pugi::xml_document doc;
        if (!doc.load_file(source.c_str())) return fail("cannot read " + source.string());
        pugi::xml_node svg = doc.child("svg");
        const double width = svg.attribute("width").as_double();
        svg.attribute("width").set_value(std::to_string(width * copies).c_str());
        for (pugi::xml_node layer : svg.children("g")) {
            if (std::string(layer.attribute("inkscape:label").value()) == "HeroStart") continue;
            std::vector<pugi::xml_node> elements;
            for (pugi::xml_node e : layer.children())
                if (e.type() == pugi::node_element) elements.push_back(e);
            for (int k = 1; k < copies; ++k)
                for (pugi::xml_node e : elements) {
                    pugi::xml_node copy = layer.append_copy(e);
                    const std::string move = "translate(" + std::to_string(width * k) + ",0)";
                    const std::string own = copy.attribute("transform").value();
                    if (!copy.attribute("transform")) copy.append_attribute("transform");
                    copy.attribute("transform").set_value((own.empty() ? move : move + " " + own).c_str());
                }
        }
        const fs::path document = dir_.path / kLevel.documentPath();
        if (!doc.save_file(document.c_str())) return fail("cannot write " + document.string());

        const fs::path cache = dir_.path / kLevel.floorCachePath();
        auto read = engine::formats::loadAmf3File(cache.string());
        if (!read.ok() || !read.value.is_object()) return fail("cannot read the traced floor cache: " + read.error);
        engine::formats::Value tiled = engine::formats::Value::object();
        for (const auto& [kind, polygons] : read.value.items()) {
            auto& out = tiled[kind] = engine::formats::Value::array();
            for (int k = 0; k < copies; ++k)
                for (const auto& polygon : polygons) {
                    auto moved = polygon;
                    for (auto& point : moved) point[0] = point[0].get<double>() + width * k;
                    out.push_back(std::move(moved));
                }
        }
        if (!tristate::FileManager::writeBytesToFile(cache.string(), tristate::FileManager::getByteArray(tiled)))
            return fail("cannot write " + cache.string());
        return true;
    }
    bool fail(std::string why) {
        error_ = std::move(why);
        return false;
    }

    testsupport::TempDir dir_;
    bool ok_ = false;
    std::string error_;
};

// One pack per size for the whole process; the single level's mean for the ratios.
const TiledPack& packFor(int copies) {
    static std::map<int, std::unique_ptr<TiledPack>> packs;
    auto& slot = packs[copies];
    if (!slot) slot = std::make_unique<TiledPack>(copies);
    return *slot;
}
// The means measured so far by size (every repetition), for the ratios.
std::map<int, std::vector<double>> meansByCopies;
double average(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return v.empty() ? 0 : sum / double(v.size());
}

void BM_LevelScale(benchmark::State& state) {
    const int copies = static_cast<int>(state.range(0));
    const TiledPack& pack = packFor(copies);
    if (!pack.ok()) {
        state.SkipWithError(pack.error().c_str());
        return;
    }
    benchlevel::LevelRun run(kLevel.id(), kLevel.mode, kLevel.id(), pack.path());
    if (!run.untilBuilt()) {
        state.SkipWithError("the level did not build");
        return;
    }
    for (int i = 0; i < 150; ++i) run.frame();  // the start is over: the droplets rest
    std::vector<double> ms;
    ms.reserve(std::size_t(state.max_iterations));
    for (auto _ : state) {
        const double t0 = threadMs();
        run.frame();
        const double spent = threadMs() - t0;
        ms.push_back(spent);
        state.SetIterationTime(spent / 1e3);
    }
    if (!tristate::Options::inGame) state.SkipWithError("the level ended during the run");
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double v : ms) sum += v;
    const double mean = ms.empty() ? 0 : sum / double(ms.size());
    state.counters["mean ms"] = mean;
    state.counters["p99 ms"] = ms.empty() ? 0 : ms[std::min(ms.size() - 1, std::size_t(0.99 * double(ms.size())))];
    state.counters["bodies"] = tristate::Options::space ? double(tristate::Options::space->bodies().size()) : 0;
    meansByCopies[copies].push_back(mean);
    if (copies > 1 && average(meansByCopies[1]) > 0) state.counters["ratio to 1x"] = mean / average(meansByCopies[1]);
}
BENCHMARK(BM_LevelScale)->Arg(1)->Arg(4)->Arg(16)->Iterations(300)->UseManualTime()->Unit(benchmark::kMillisecond);

// The whole level build plus its first step inside the running game on the single and the
// 16-copy level, replayed (bench/src/game/GameBuild.h). Goals: 16 copies <= 100 ms (level 22
// alone <= 20 ms: bench_level_build).
void BM_LevelScaleBuild(benchmark::State& state) {
    const TiledPack& pack = packFor(static_cast<int>(state.range(0)));
    if (!pack.ok()) {
        state.SkipWithError(pack.error().c_str());
        return;
    }
    benchlevel::gameBuild(state, kLevel.id().c_str(), kLevel.id().c_str(), pack.path());
}
BENCHMARK(BM_LevelScaleBuild)->Arg(1)->Arg(16)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
