// CPU cost of one frame's traversal and batching of the benchmark scene, its
// draw calls and its heap allocations per frame in steady state.
#include <benchmark/benchmark.h>

#include "bench/common/AllocCounter.h"
#include "BenchScene.h"
#include "engine/display/Juggler.h"
#include "engine/display/Painter.h"

namespace {

struct NullBackend : engine::display::RenderBackend {
    std::size_t vertices = 0;
    void drawBatch(const engine::display::DrawBatch& b) override { vertices += b.vertexCount; }
};

void BM_TraverseAndBatch2000Images(benchmark::State& state) {
    engine::display::Stage stage(1024, 640);
    auto atlases = benchscene::makeAtlases();
    benchscene::fill(stage, atlases);
    NullBackend backend;
    engine::display::Painter painter(&backend);
    for (int warm = 0; warm < 3; ++warm) {  // reach steady state (buffers at full size)
        painter.begin();
        stage.render(painter);
        painter.finish();
    }
    long long allocs = 0, frames = 0;
    int drawCalls = 0;
    for (auto _ : state) {
        long long before = benchalloc::count.load();
        painter.begin();
        stage.render(painter);
        painter.finish();
        allocs += benchalloc::count.load() - before;
        ++frames;
        drawCalls = painter.drawCalls();
        benchmark::DoNotOptimize(backend.vertices);
    }
    state.counters["draw_calls"] = drawCalls;
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
    state.counters["images"] = 2000;
}
BENCHMARK(BM_TraverseAndBatch2000Images)->Unit(benchmark::kMicrosecond);

// The same with a tween per image moving it (the clock's cost on top of drawing).
void BM_FrameWithMovingImages(benchmark::State& state) {
    engine::display::Stage stage(1024, 640);
    auto atlases = benchscene::makeAtlases();
    benchscene::fill(stage, atlases);
    NullBackend backend;
    engine::display::Painter painter(&backend);
    long long allocs = 0, frames = 0;
    for (auto _ : state) {
        long long before = benchalloc::count.load();
        for (const auto& layer : stage.children())
            for (const auto& c : static_cast<engine::display::Sprite&>(*layer).children()) c->setX(c->x() + 0.5f);
        stage.advanceTime(1.0 / 30);
        painter.begin();
        stage.render(painter);
        painter.finish();
        if (frames > 2) allocs += benchalloc::count.load() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = frames > 3 ? static_cast<double>(allocs) / static_cast<double>(frames - 3) : 0;
}
BENCHMARK(BM_FrameWithMovingImages)->Unit(benchmark::kMicrosecond);

}  // namespace

// Container and clock paths at large counts (1 k to 32 k): removing every child
// of a sprite, and adding objects to a juggler; both should grow linearly.
void BM_RemoveChildren(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto sprite = engine::display::makeSprite();
        for (int i = 0; i < n; ++i) sprite->addChild(std::make_shared<engine::display::Quad>(1, 1));
        state.ResumeTiming();
        sprite->removeChildren();
        benchmark::DoNotOptimize(sprite->numChildren());
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_RemoveChildren)->RangeMultiplier(4)->Range(1 << 10, 1 << 15)->Unit(benchmark::kMillisecond)->Complexity();

struct Idle : engine::display::Animatable {
    void advanceTime(double) override {}
};

void BM_JugglerAdd(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<std::shared_ptr<engine::display::Animatable>> objects;
    for (std::size_t i = 0; i < n; ++i) objects.push_back(std::make_shared<Idle>());
    for (auto _ : state) {
        engine::display::Juggler juggler;
        for (const auto& o : objects) juggler.add(o);
        benchmark::DoNotOptimize(juggler.size());
        state.PauseTiming();
        juggler.purge();
        state.ResumeTiming();
    }
    state.SetComplexityN(static_cast<benchmark::IterationCount>(n));
}
BENCHMARK(BM_JugglerAdd)->RangeMultiplier(4)->Range(1 << 10, 1 << 15)->Unit(benchmark::kMillisecond)->Complexity();
