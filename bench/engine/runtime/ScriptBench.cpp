#include <benchmark/benchmark.h>

#include <string>

#include "engine/runtime/Script.h"

// Parsing a long scripted session (a replay of many minutes of input).
static void BM_ParseScript(benchmark::State& state) {
    std::string text;
    for (int f = 0; f < state.range(0); ++f) text += std::to_string(f) + " swipe 100 300 400 300 250  # move\n";
    for (auto _ : state) benchmark::DoNotOptimize(engine::parseScript(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseScript)->Arg(1000)->Arg(10000);
