// One GL frame of the benchmark scene (2 000 images from 3 atlases) rendered
// offscreen: CPU time per frame, draw calls, and the calls of C++ operator new
// per frame in steady state ("cxx_allocs_per_frame": ours and any the driver
// makes through operator new; the driver's malloc calls are not counted).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>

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
    state.counters["cxx_allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
    renderer.destroyTarget(target);
}
BENCHMARK(BM_GlFrame2000Images)->Unit(benchmark::kMicrosecond);

long residentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// 3 000 headless frames of a small scene (200 quads, 320 x 200), drawn as the
// binary draws them (window framebuffer, swap), with the per-frame finish (arg 1)
// or without it (arg 0). "rss_growth_mib": resident memory after the last frame
// minus after frame 300; real time shows the driver's work, CPU time ours.
void BM_HeadlessFrames(benchmark::State& state) {
    engine::runtime::SdlWindow ctx("Tristate bench", 320, 200, /*headless=*/true);
    if (!ctx.ok()) {
        state.SkipWithError(ctx.error().c_str());
        return;
    }
    const bool finish = state.range(0) != 0;
    engine::display::Framework fw(nullptr, 320, 200);
    engine::render::GlRenderer renderer;
    for (int i = 0; i < 200; ++i) {
        auto q = std::make_shared<engine::display::Quad>(12, 12, 0x3080ff);
        q->setPosition(static_cast<float>(i % 20 * 16), static_cast<float>(i / 20 * 20));
        fw.stage().addChild(q);
    }
    long frame = 0, at300 = 0;
    for (auto _ : state) {
        renderer.bindTarget(nullptr);
        renderer.renderFrame(fw, 320, 200);
        ctx.swapBuffers();
        if (finish) renderer.finishFrame();
        if (++frame == 300) at300 = residentKiB();
    }
    renderer.finishFrame();
    state.counters["rss_growth_mib"] = static_cast<double>(residentKiB() - at300) / 1024.0;
}
BENCHMARK(BM_HeadlessFrames)->Arg(0)->Arg(1)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
