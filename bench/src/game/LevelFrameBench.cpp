// The game logic of one frame of a running level, without the GPU: the runtime's frame
// (framework clock with the 1/48 s physics step, the tweening library, sounds, the
// level's frame handler with its clock, camera and picture sync). Counters: mean and p99
// milliseconds per frame in wall-clock time and in the frame thread's CPU time (a wall-clock
// p99 of 600 frames is decided by the few frames the scheduler took the thread away; the CPU
// time is not), calls of malloc and its kin per frame from every library ("mallocs/frame",
// absent under the sanitizers) and calls of C++ operator new ("allocs/frame"). Goals:
// p99 <= 1 ms and 0 allocations per steady frame. With TRISTATE_MALLOC_BACKTRACE set, every
// malloc call of a measured frame writes its call stack to stderr, after the number of the
// measured frame.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Options.h"
#include "bench/common/AllocCounter.h"
#include "bench/common/MallocCounter.h"
#include "bench/src/game/LevelRun.h"

namespace {

using Clock = std::chrono::steady_clock;

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double percentile99(std::vector<double>& v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(0.99 * double(v.size())))];
}

void levelFrames(benchmark::State& state, const char* level, const char* mode, int warmFrames = 30, const char* progress = "4") {
    benchlevel::LevelRun run(level, mode, progress);
    if (!run.untilBuilt()) {
        state.SkipWithError("the level did not build");
        return;
    }
    for (int i = 0; i < warmFrames; ++i) run.frame();  // the first second (or longer)
    std::vector<double> wall, cpu;
    wall.reserve(std::size_t(state.max_iterations));  // the samples allocate nothing while measured
    cpu.reserve(std::size_t(state.max_iterations));
    long long allocations = 0, mallocs = 0;
    const bool backtraces = std::getenv("TRISTATE_MALLOC_BACKTRACE") != nullptr;
    for (auto _ : state) {
        const long long before = benchalloc::count.load(), mallocsBefore = benchmalloc::count.load();
        const double c0 = threadCpuMs();
        const auto t0 = Clock::now();
        if (backtraces) {
            std::fprintf(stderr, "-- frame %d\n", int(wall.size()));
            benchmalloc::printBacktraces(true);
        }
        run.frame();
        if (backtraces) benchmalloc::printBacktraces(false);
        wall.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        cpu.push_back(threadCpuMs() - c0);
        allocations += benchalloc::count.load() - before;
        mallocs += benchmalloc::count.load() - mallocsBefore;
    }
    if (!tristate::Options::inGame) state.SkipWithError("the level ended during the run");
    double sum = 0, cpuSum = 0;
    for (double v : wall) sum += v;
    for (double v : cpu) cpuSum += v;
    const double n = wall.empty() ? 1 : double(wall.size());
    state.counters["mean ms"] = sum / n;
    state.counters["p99 ms"] = percentile99(wall);
    state.counters["cpu mean ms"] = cpuSum / n;
    state.counters["cpu p99 ms"] = percentile99(cpu);
    state.counters["allocs/frame"] = double(allocations) / n;
    if (benchmalloc::available()) state.counters["mallocs/frame"] = double(mallocs) / n;
    else state.SetLabel("malloc count unavailable under the sanitizers");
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

// The firefly level runs 9 s (3 s countdown, 6 s clock). Warmed 110 frames, past the countdown,
// which ends in the 107th frame after the build with the work of the clock's start (the
// controls' listeners, the professor's line), then 150 frames (5 s) stay inside the clock.
void BM_LevelFrameSampleLevel4Fireflies(benchmark::State& state) { levelFrames(state, "4", "SmallLightGameMode", 110); }
BENCHMARK(BM_LevelFrameSampleLevel4Fireflies)->Unit(benchmark::kMicrosecond)->Iterations(150);

}  // namespace
