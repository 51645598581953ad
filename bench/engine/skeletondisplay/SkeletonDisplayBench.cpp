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

#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Framework.h"
#include "engine/runtime/Log.h"
#include "engine/skeleton/SkeletonJson.h"
#include "engine/skeletondisplay/AtlasRegions.h"
#include "engine/skeletondisplay/SkeletonDisplay.h"

namespace {

std::atomic<long> gAllocations{0};

}  // namespace

// Counting replacements of the global allocation functions.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t n) {
    ++gAllocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

namespace d = engine::display;
namespace s = engine::skeleton;

// A chain of 15 bones with a region on each and a mesh weighted on two, with a
// looping animation that turns, moves and scales every bone.
nlohmann::json makeSkeleton() {
    using nlohmann::json;
    json doc;
    doc["skeleton"] = {{"spine", "3.8.99"}};
    json bones = json::array(), slots = json::array(), atts = json::object(), timelines = json::object();
    for (int i = 0; i < 15; ++i) {
        const std::string name = "b" + std::to_string(i);
        json b = {{"name", name}, {"length", 20}, {"x", i ? 20 : 0}, {"rotation", i ? 5 : 0}};
        if (i) b["parent"] = "b" + std::to_string(i - 1);
        bones.push_back(b);
        slots.push_back({{"name", "s" + name}, {"bone", name}, {"attachment", "a"}});
        if (i == 7) {
            atts["s" + name] = {{"a", {{"type", "mesh"}, {"uvs", {0, 0, 1, 0, 1, 1, 0, 1}}, {"triangles", {0, 1, 2, 2, 3, 0}},
                                        {"vertices", {2, 7, 0, 0, 0.5, 8, -20, 0, 0.5, 1, 7, 20, 0, 1,
                                                      1, 7, 20, 20, 1, 2, 7, 0, 20, 0.5, 8, -20, 20, 0.5}}}}};
        } else {
            atts["s" + name] = {{"a", {{"width", 32}, {"height", 16}}}};
        }
        timelines[name] = {
            {"rotate", {{{"time", 0}, {"angle", 0}}, {{"time", 0.5}, {"angle", 20}, {"curve", {0.25, 0, 0.75, 1}}}, {{"time", 1}, {"angle", 0}}}},
            {"translate", {{{"time", 0}, {"x", 0}, {"y", 0}}, {{"time", 1}, {"x", 2}, {"y", 3}}}},
            {"scale", {{{"time", 0}, {"x", 1}, {"y", 1}}, {{"time", 1}, {"x", 1.1}, {"y", 0.9}}}}};
    }
    doc["bones"] = bones;
    doc["slots"] = slots;
    doc["skins"] = {{"default", atts}};
    doc["animations"] = {{"loop", {{"bones", timelines}}}};
    return doc;
}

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
    auto data = s::SkeletonJson(&loader).read(makeSkeleton(), "bench").data;
    if (!data) {
        state.SkipWithError("bench skeleton did not read");
        return;
    }
    d::Framework fw(nullptr, 1024, 640);
    fw.createRoot();
    auto root = std::static_pointer_cast<d::Sprite>(fw.root());
    for (int i = 0; i < 20; ++i) {
        auto sk = std::make_shared<engine::skeletondisplay::SkeletonDisplay>(data, atlas);
        sk->setPosition(static_cast<float>(40 + (i % 5) * 200), static_cast<float>(100 + (i / 5) * 140));
        sk->state().setAnimation(0, "loop", true)->trackTime = 0.05f * static_cast<float>(i);
        root->addChild(sk);
        fw.juggler().add(std::static_pointer_cast<d::Animatable>(sk));
    }
    fw.start();
    CountingBackend backend;
    d::Painter painter(&backend);
    auto frame = [&] {
        fw.advanceTime(1 / 60.0);
        painter.begin();
        fw.stage().render(painter, d::Matrix{}, 1, d::BlendMode::Normal);
        painter.finish();
    };
    for (int f = 0; f < 120; ++f) frame();  // warm up: every buffer reaches its steady size
    const long before = gAllocations.load();
    long frames = 0;
    for (auto _ : state) {
        frame();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(gAllocations.load() - before) / static_cast<double>(frames) : 0.0;
    state.counters["draw_calls"] = painter.drawCalls();
    benchmark::DoNotOptimize(backend.triangles);
}
BENCHMARK(BM_TwentySkeletonsOnTheDisplayList)->Unit(benchmark::kMicrosecond);

}  // namespace
