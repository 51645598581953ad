// Reading and building the larger sample level from the generated pack: the document
// read, the stroke and fill layers, the floor (placed objects, their shapes and the
// terrain from the level's floor physic file) and the first physics step after the build
// (it pays for the static shapes' index). Counters give the milliseconds of each phase per
// build and their shares; the floor's own phases come from its ">> [Floor] [Time]" log
// lines (fractional milliseconds). The same build on a 1 MB floor cache (goal: build plus
// first step <= 100 ms), and the whole level (Game) build inside the running game, with its
// phases and first step, on level 2 and on the heaviest sample level 22 (goal: <= 20 ms).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <string>

#include <filesystem>
#include <unistd.h>

#include "bench/src/game/GameBuild.h"
#include "bench/src/game/LevelRun.h"
#include "engine/formats/Value.h"
#include "engine/physics/World.h"
#include "engine/runtime/Log.h"
#include "game/Game.h"
#include "game/LevelGeometry.h"
#include "game/Objects/floor/Floor.h"
#include "managers/FileManager.h"

using namespace tristate;

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double, std::milli>(to - from).count(); }

// One level geometry build per iteration from the pack, with the first physics step.
void buildLevel(benchmark::State& state, const std::string& pack) {
    engine::setLogEcho(false);
    std::map<std::string, double> floorPhases;
    const std::string prefix = ">> [Floor] [Time] ";
    const int sink = engine::addLogSink([&](std::string_view line) {
        if (line.substr(0, prefix.size()) != prefix) return;
        const std::string rest(line.substr(prefix.size()));
        const auto space = rest.rfind(' ');
        if (space == std::string::npos) return;
        std::string phase = rest.substr(0, space);
        if (!phase.empty() && phase.back() == ':') phase.pop_back();
        floorPhases["floor " + phase] += std::strtod(rest.c_str() + space + 1, nullptr);
    });
    double read = 0, strokes = 0, fills = 0, floor = 0, step = 0;
    std::size_t bodies = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto level = std::make_unique<LevelGeometry>(LevelGeometry::Settings{pack, LevelRef{2}, ""});
        if (!level->loadArt()) {
            state.SkipWithError(level->error().c_str());
            break;
        }
        state.ResumeTiming();
        const auto t0 = Clock::now();
        if (!level->readDocument()) {
            state.SkipWithError(level->error().c_str());
            break;
        }
        const auto t1 = Clock::now();
        level->buildStrokes();
        const auto t2 = Clock::now();
        level->buildFills();
        const auto t3 = Clock::now();
        if (!level->buildFloor()) {
            state.SkipWithError(level->error().c_str());
            break;
        }
        const auto t4 = Clock::now();
        level->space().step(Game::DELTA_TIME * Game::PHYSICS_TIME_SCALE, Game::ITERATIONS, Game::ITERATIONS);
        const auto t5 = Clock::now();
        read += ms(t0, t1), strokes += ms(t1, t2), fills += ms(t2, t3), floor += ms(t3, t4), step += ms(t4, t5);
        bodies = level->space().bodies().size();
        state.PauseTiming();
        level.reset();
        state.ResumeTiming();
    }
    engine::removeLogSink(sink);
    const double n = double(state.iterations() ? state.iterations() : 1);
    const double total = read + strokes + fills + floor + step;
    auto avg = [](double v) { return benchmark::Counter(v, benchmark::Counter::kAvgIterations); };
    state.counters["build+step ms"] = avg(total);
    state.counters["svg read ms"] = avg(read);
    state.counters["strokes ms"] = avg(strokes);
    state.counters["fills ms"] = avg(fills);
    state.counters["floor ms"] = avg(floor);
    state.counters["first step ms"] = avg(step);
    if (total > 0) {
        state.counters["svg read %"] = 100 * read / total;
        state.counters["strokes %"] = 100 * strokes / total;
        state.counters["fills %"] = 100 * fills / total;
        state.counters["floor %"] = 100 * floor / total;
        state.counters["first step %"] = 100 * step / total;
    }
    for (const auto& [phase, sum] : floorPhases) state.counters[phase + " ms"] = sum / n;
    state.counters["bodies"] = double(bodies);
}

void BM_BuildSampleLevel2(benchmark::State& state) { buildLevel(state, TRISTATE_SAMPLE_ASSETS); }
BENCHMARK(BM_BuildSampleLevel2)->Unit(benchmark::kMillisecond);

// A copy of the pack whose level 2 has a floor physic file of about 1 MB: a grid of small
// square terrain polygons over the level's area.
struct BigCachePack {
    std::filesystem::path path;
    std::size_t bytes = 0, polygons = 0;
    BigCachePack() {
        path = std::filesystem::temp_directory_path() / ("tristate-bench-1mb-" + std::to_string(::getpid()));
        std::filesystem::remove_all(path);
        std::filesystem::copy(TRISTATE_SAMPLE_ASSETS, path, std::filesystem::copy_options::recursive);
        engine::formats::Value floor = engine::formats::Value::array();
        for (int gy = 0; gy < 100; ++gy)
            for (int gx = 0; gx < 120; ++gx) {
                const double x = 10 + gx * 30.0, y = 10 + gy * 6.0;
                engine::formats::Value poly = engine::formats::Value::array();
                for (auto [px, py] : {std::pair{x, y}, {x + 20, y}, {x + 20, y + 4}, {x, y + 4}})
                    poly.push_back(engine::formats::Value::array({px, py}));
                floor.push_back(std::move(poly));
            }
        polygons = floor.size();
        engine::formats::Value content = engine::formats::Value::object();
        content["floor"] = std::move(floor);
        content["sponge"] = engine::formats::Value::array();
        content["dirtyDeath"] = engine::formats::Value::array();
        const auto data = FileManager::getByteArray(content);
        bytes = data.size();
        FileManager::writeBytesToFile((path / LevelRef{2}.floorCachePath()).string(), data);
    }
    ~BigCachePack() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

void BM_Build1MBFloorCache(benchmark::State& state) {
    static BigCachePack pack;
    buildLevel(state, pack.path.string());
    state.counters["cache bytes"] = double(pack.bytes);
    state.counters["cache polygons"] = double(pack.polygons);
}
BENCHMARK(BM_Build1MBFloorCache)->Unit(benchmark::kMillisecond);

// The whole level build inside the running game (bench/src/game/GameBuild.h).
void BM_GameBuildSampleLevel2(benchmark::State& state) { benchlevel::gameBuild(state, "2", "4"); }
BENCHMARK(BM_GameBuildSampleLevel2)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);

// The heaviest sample level (goal: build plus first step <= 20 ms).
void BM_GameBuildSampleLevel22(benchmark::State& state) { benchlevel::gameBuild(state, "22", "22"); }
BENCHMARK(BM_GameBuildSampleLevel22)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);

}  // namespace
