// Reading and building the larger sample level from the generated pack: the document
// read, the stroke and fill layers, and the floor (placed objects, their shapes and the
// terrain from the level's floor physic file). Counters give the milliseconds of each
// phase per build and their shares; the floor's own phases come from its
// ">> [Floor] [Time]" log lines.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <string>

#include "engine/runtime/Log.h"
#include "game/LevelGeometry.h"

using namespace tristate;

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

void BM_BuildSampleLevel2(benchmark::State& state) {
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
    double read = 0, strokes = 0, fills = 0, floor = 0;
    std::size_t bodies = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto level = std::make_unique<LevelGeometry>(
            LevelGeometry::Settings{TRISTATE_SAMPLE_ASSETS, "2", "NormalGameMode", ""});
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
        read += ms(t0, t1), strokes += ms(t1, t2), fills += ms(t2, t3), floor += ms(t3, t4);
        bodies = level->space().bodies().size();
        state.PauseTiming();
        level.reset();
        state.ResumeTiming();
    }
    engine::removeLogSink(sink);
    const double n = double(state.iterations() ? state.iterations() : 1);
    const double total = read + strokes + fills + floor;
    auto avg = [](double v) { return benchmark::Counter(v, benchmark::Counter::kAvgIterations); };
    state.counters["total ms"] = avg(total);
    state.counters["svg read ms"] = avg(read);
    state.counters["strokes ms"] = avg(strokes);
    state.counters["fills ms"] = avg(fills);
    state.counters["floor ms"] = avg(floor);
    if (total > 0) {
        state.counters["svg read %"] = 100 * read / total;
        state.counters["strokes %"] = 100 * strokes / total;
        state.counters["fills %"] = 100 * fills / total;
        state.counters["floor %"] = 100 * floor / total;
    }
    for (const auto& [phase, sum] : floorPhases) state.counters[phase + " ms"] = sum / n;
    state.counters["bodies"] = double(bodies);
}
BENCHMARK(BM_BuildSampleLevel2)->Unit(benchmark::kMillisecond);

}  // namespace
