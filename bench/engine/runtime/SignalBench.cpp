// Listener lists: one emit to 100 listeners (allocations per emit should be 0),
// and removing listeners by handle from a list of 32 k.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/common/AllocCounter.h"
#include "engine/runtime/Signal.h"

// Each emit reaches 100 listeners that add the value 1 to one shared sum, so sum grows by 100 per
// emit. The allocation counter is read right before and after the call, which keeps registering
// the listeners out of allocs_per_emit.
static void BM_SignalEmit(benchmark::State& state) {
    engine::runtime::Signal<int> signal;
    long long sum = 0;
    for (int i = 0; i < 100; ++i) signal.add([&sum](int v) { sum += v; });
    long long allocs = 0, emits = 0;
    for (auto _ : state) {
        const long long before = benchalloc::count.load();
        signal.emit(1);
        allocs += benchalloc::count.load() - before;
        ++emits;
    }
    benchmark::DoNotOptimize(sum);
    state.counters["allocs_per_emit"] = emits ? static_cast<double>(allocs) / static_cast<double>(emits) : 0;
}
BENCHMARK(BM_SignalEmit);

// Building the signal, n adds, n removals and the destructors are all timed. Handles are removed
// newest first, so this says nothing about removal in the order of adding.
static void BM_SignalAddRemove(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        engine::runtime::Signal<int> signal;
        std::vector<int> handles;
        handles.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) handles.push_back(signal.add([](int) {}));
        for (int i = n - 1; i >= 0; --i) signal.remove(handles[static_cast<std::size_t>(i)]);
        benchmark::DoNotOptimize(signal.size());
    }
    state.SetComplexityN(n);
}
// Runs n = 1024, 4096, 16384 and 32768; Complexity fits the growth curve from the n given to
// SetComplexityN.
BENCHMARK(BM_SignalAddRemove)->RangeMultiplier(4)->Range(1 << 10, 1 << 15)->Unit(benchmark::kMillisecond)->Complexity();
