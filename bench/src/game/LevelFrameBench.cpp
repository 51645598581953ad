// The game logic of one frame of a running level, without the GPU: the runtime's frame
// (framework clock with the 1/48 s physics step, the tweening library, sounds, the
// level's frame handler with its clock, camera and picture sync) on the largest sample
// level. Counters: mean and p99 milliseconds per frame and heap allocations per
// steady-state frame (after the first second of the level). Goals: p99 <= 1 ms and
// 0 allocations.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/common/AllocCounter.h"
#include "Options.h"
#include "bench/src/game/LevelRun.h"

namespace {

using Clock = std::chrono::steady_clock;

void levelFrames(benchmark::State& state, const char* level, const char* mode, int warmFrames = 30, const char* progress = "4") {
    benchlevel::LevelRun run(level, mode, progress);
    if (!run.untilBuilt()) {
        state.SkipWithError("the level did not build");
        return;
    }
    for (int i = 0; i < warmFrames; ++i) run.frame();  // the first second (or longer)
    std::vector<double> ms;
    ms.reserve(std::size_t(state.max_iterations));  // the samples allocate nothing while measured
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = benchalloc::count.load();
        const auto t0 = Clock::now();
        run.frame();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        allocations += benchalloc::count.load() - before;
    }
    if (!tristate::Options::inGame) state.SkipWithError("the level ended during the run");
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double v : ms) sum += v;
    const double n = ms.empty() ? 1 : double(ms.size());
    state.counters["mean ms"] = sum / n;
    state.counters["p99 ms"] = ms.empty() ? 0 : ms[std::min(ms.size() - 1, std::size_t(0.99 * double(ms.size())))];
    state.counters["allocs/frame"] = double(allocations) / n;
}

void BM_LevelFrameSampleLevel2(benchmark::State& state) { levelFrames(state, "2", "NormalGameMode"); }
BENCHMARK(BM_LevelFrameSampleLevel2)->Unit(benchmark::kMicrosecond)->Iterations(600);

// The same level once its start is over (5 s: the seed has opened and the droplet rests),
// so that one-off work of the start (the droplet entering the world) is not counted.
void BM_LevelFrameSampleLevel2Steady(benchmark::State& state) { levelFrames(state, "2", "NormalGameMode", 150); }
BENCHMARK(BM_LevelFrameSampleLevel2Steady)->Unit(benchmark::kMicrosecond)->Iterations(600);

// Sample level 22, the heaviest sample level, with every kind of level object: two sun
// beams (one with a lens over the droplet), three hanging and two enemy droplets, two drop
// sources, a geyser and an automatic geyser bursting every 1.5 s, tile rows, a web, sticky
// and to-water zones, an insect, atoms, a puzzle piece, a magnet and a spoken-hint zone;
// measured once its start is over.
void BM_LevelFrameSampleLevel22Heaviest(benchmark::State& state) { levelFrames(state, "22", "NormalGameMode", 150, "22"); }
BENCHMARK(BM_LevelFrameSampleLevel22Heaviest)->Unit(benchmark::kMicrosecond)->Iterations(600);

void BM_LevelFrameSampleLevel4Fireflies(benchmark::State& state) { levelFrames(state, "4", "SmallLightGameMode"); }
// The firefly level runs 9 s (3 s countdown, 6 s clock): 150 frames stay inside it.
BENCHMARK(BM_LevelFrameSampleLevel4Fireflies)->Unit(benchmark::kMicrosecond)->Iterations(150);

}  // namespace
