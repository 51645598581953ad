// CPU cost of one frame's traversal and batching of the benchmark scene, its
// draw calls and its heap allocations per frame in steady state.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "bench/common/AllocCounter.h"
#include "tests/engine/display/TestPng.h"
#include "BenchScene.h"
#include "engine/display/AssetQueue.h"
#include "engine/display/Juggler.h"
#include "engine/display/Painter.h"
#include "engine/runtime/Log.h"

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

// Loads a queue one step per frame; returns the steps and raises longest to the
// longest step in milliseconds.
long loadStepByStep(engine::display::AssetQueue& queue, double& longest) {
    queue.loadQueue(nullptr);
    long steps = 0;
    while (queue.isLoading()) {
        const auto t0 = std::chrono::steady_clock::now();
        queue.advanceTime(1.0 / 30);
        longest = std::max(longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        ++steps;
    }
    return steps;
}

// The whole sample pack through the asset queue, one step per frame: the longest
// step in milliseconds ("max_step_ms", against a 33 ms frame period) and the
// number of steps, with the default time budget (arg 1) or 8 files a step and no
// budget (arg 0).
void BM_AssetQueueSteps(benchmark::State& state) {
    const bool budget = state.range(0) != 0;
    engine::setLogEcho(false);  // the pack's AMF files are no queue assets: one line each
    double longest = 0;
    long steps = 0;
    for (auto _ : state) {
        engine::display::AssetQueue queue(std::string(TRISTATE_SAMPLE_ASSETS) + "/assets");
        if (!budget) queue.setTimeBudgetMs(0);
        for (const char* folder : {"animation", "img", "intro", "fonts", "mainMenu", "svg"}) queue.enqueue(folder);
        steps = loadStepByStep(queue, longest);
    }
    engine::setLogEcho(true);
    state.counters["max_step_ms"] = longest;
    state.counters["steps"] = static_cast<double>(steps);
}
BENCHMARK(BM_AssetQueueSteps)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 48 pictures of 512 x 512 noise (slow to decode) through the queue: the longest
// step with 8 files a step and no budget (arg 0) or with the default budget (arg 1).
void BM_AssetQueueHeavyPictures(benchmark::State& state) {
    std::vector<std::uint8_t> png = testpng::make(
        512, 512, [](int x, int y) { return static_cast<std::uint32_t>((x * 7919 + y * 104729) * 2654435761u) | 0xFFu; });
    double longest = 0;
    long steps = 0;
    for (auto _ : state) {
        engine::display::AssetQueue queue;
        queue.setFileReader([&](const std::string&, std::vector<std::uint8_t>& out, std::string&) {
            out = png;
            return true;
        });
        if (state.range(0) == 0) queue.setTimeBudgetMs(0);
        for (int i = 0; i < 48; ++i) queue.enqueue("pic" + std::to_string(i) + ".png");
        steps = loadStepByStep(queue, longest);
    }
    state.counters["max_step_ms"] = longest;
    state.counters["steps"] = static_cast<double>(steps);
}
BENCHMARK(BM_AssetQueueHeavyPictures)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
