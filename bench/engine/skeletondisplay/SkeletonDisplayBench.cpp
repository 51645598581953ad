// 20 skeletons of 15 bones on the display list, advanced by the framework's clock
// and batched by the painter once a frame. Reports the time per frame and the
// heap allocations per frame (goal: 0 once warmed up).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/common/AllocCounter.h"
#include "bench/common/BenchSkeleton.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Framework.h"
#include "engine/runtime/Log.h"
#include "engine/skeleton/SkeletonJson.h"
#include "engine/skeletondisplay/AtlasRegions.h"
#include "engine/skeletondisplay/SkeletonDisplay.h"

namespace {

namespace d = engine::display;
namespace s = engine::skeleton;

// Stands in for the GPU: it draws nothing and only adds up triangles, three indices each, so the
// time measured is spent on the CPU side.
struct CountingBackend : d::RenderBackend {
    long triangles = 0;
    void drawBatch(const d::DrawBatch& b) override { triangles += static_cast<long>(b.indexCount / 3); }
};

void BM_TwentySkeletonsOnTheDisplayList(benchmark::State& state) {
    engine::setLogEcho(false);
    auto atlas = std::make_shared<d::TextureAtlas>(d::Texture::fromColor(256, 256, 0xFFFFFFFF));
    atlas->addRegion("bench/a", {0, 0, 32, 16});
    engine::skeletondisplay::AtlasRegionProvider regions(atlas);
    s::AtlasAttachmentLoader loader(&regions, "bench");
    auto data = s::SkeletonJson(&loader).read(benchskeleton::makeSkeleton(), "bench").data;
    if (!data) {
        state.SkipWithError("bench skeleton did not read");
        return;
    }
    d::Framework fw(nullptr, 1024, 640);
    fw.createRoot();
    auto root = std::static_pointer_cast<d::Sprite>(fw.root());
    for (int i = 0; i < 20; ++i) {
        auto sk = std::make_shared<engine::skeletondisplay::SkeletonDisplay>(data, atlas);
        // Five columns by four rows: i = 7 lands in column 2, row 1, at x = 440, y = 240.
        sk->setPosition(static_cast<float>(40 + (i % 5) * 200), static_cast<float>(100 + (i / 5) * 140));
        // Start times are 0.05 s apart, from 0 to 0.95 s, so the skeletons do not all share one
        // pose in a frame.
        sk->state().setAnimation(0, "loop", true)->trackTime = 0.05f * static_cast<float>(i);
        root->addChild(sk);
        // The same object is in two lists: the display list draws it and the juggler moves its
        // animation on. Without this line the benchmark would draw still skeletons.
        fw.juggler().add(std::static_pointer_cast<d::Animatable>(sk));
    }
    fw.start();
    CountingBackend backend;
    d::Painter painter(&backend);
    // Time moves first, so the painter batches the pose of the current frame; rendering has to
    // stay between begin and finish.
    auto frame = [&] {
        fw.advanceTime(1 / 60.0);
        painter.begin();
        fw.stage().render(painter, d::Matrix{}, 1, d::BlendMode::Normal);
        painter.finish();
    };
    for (int f = 0; f < 120; ++f) frame();  // warm up: every buffer reaches its steady size
    // Read after setup and the 120 warm-up frames (2 s of animation), so their allocations stay
    // out of the average.
    const long before = benchalloc::count.load();
    long frames = 0;
    for (auto _ : state) {
        frame();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(benchalloc::count.load() - before) / static_cast<double>(frames) : 0.0;
    // Read once after the loop, not averaged over the frames as the allocations are.
    state.counters["draw_calls"] = painter.drawCalls();
    // The total includes the warm-up frames, so it serves to keep the counting from being
    // optimized away, not as a per-frame figure.
    benchmark::DoNotOptimize(backend.triangles);
}
BENCHMARK(BM_TwentySkeletonsOnTheDisplayList)->Unit(benchmark::kMicrosecond);

}  // namespace
