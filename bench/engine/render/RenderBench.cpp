// One GL frame of the benchmark scene (2 000 images from 3 atlases) rendered
// offscreen: CPU time per frame, draw calls, and heap allocations per frame in
// steady state (the driver's own allocations included).
#include <benchmark/benchmark.h>

#include "bench/common/AllocCounter.h"
#include "../display/BenchScene.h"
#include "engine/display/Framework.h"
#include "engine/render/GlRenderer.h"
#include "engine/runtime/SdlDriver.h"

namespace {

void BM_GlFrame2000Images(benchmark::State& state) {
    engine::runtime::SdlWindow window("Tristate bench", 64, 64, /*headless=*/true);
    if (!window.ok()) {
        state.SkipWithError(window.error().c_str());
        return;
    }
    engine::display::Framework fw(nullptr, 1024, 640);
    engine::render::GlRenderer renderer;
    auto target = renderer.createTarget(1024, 640);
    renderer.bindTarget(&target);
    auto atlases = benchscene::makeAtlases();
    benchscene::fill(fw.stage(), atlases);
    for (int warm = 0; warm < 3; ++warm) renderer.renderFrame(fw, 1024, 640);
    long long allocs = 0, frames = 0;
    for (auto _ : state) {
        long long before = benchalloc::count.load();
        renderer.renderFrame(fw, 1024, 640);
        allocs += benchalloc::count.load() - before;
        ++frames;
    }
    state.counters["draw_calls"] = renderer.lastDrawCalls();
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
    renderer.destroyTarget(target);
}
BENCHMARK(BM_GlFrame2000Images)->Unit(benchmark::kMicrosecond);

}  // namespace
