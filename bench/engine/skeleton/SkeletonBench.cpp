// 20 skeletons of 15 bones, each advanced and turned into a draw list once a
// frame, as a level full of animated objects does. Reports the time per frame
// and the heap allocations per frame (goal: 0 once warmed up).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/runtime/Log.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonJson.h"

namespace {

std::atomic<long> gAllocations{0};

}  // namespace

// Counting replacements of the global allocation functions: malloc and free
// underneath, so every pair matches whatever the compiler inlines.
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

using namespace engine::skeleton;

struct Atlas : RegionProvider {
    std::optional<TextureRegion> findRegion(std::string_view) const override {
        TextureRegion r;
        r.texture = this;
        r.width = r.height = 32;
        r.textureWidth = r.textureHeight = 256;
        return r;
    }
};

// A chain of 15 bones, a region on each and a mesh weighted on two, with a
// looping animation that turns, moves and scales every bone and fires an event.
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
    doc["events"] = {{"tick", json::object()}};
    doc["animations"] = {{"loop", {{"bones", timelines}, {"events", {{{"time", 0.5}, {"name", "tick"}}}}}},
                         {"other", {{"bones", {{"b3", {{"rotate", {{{"time", 0}, {"angle", 30}}}}}}}}}}};
    return doc;
}

void BM_TwentySkeletonsPerFrame(benchmark::State& state) {
    engine::setLogEcho(false);
    static Atlas atlas;
    AtlasAttachmentLoader loader(&atlas, "bench");
    auto data = SkeletonJson(&loader).read(makeSkeleton(), "bench").data;
    if (!data) {
        state.SkipWithError("bench skeleton did not read");
        return;
    }
    auto mixes = std::make_shared<AnimationStateData>(data);
    mixes->setMixBothWays("loop", "other", 0.2f);
    std::vector<std::unique_ptr<SkeletonAnimation>> skeletons;
    int events = 0;
    for (int i = 0; i < 20; ++i) {
        auto s = std::make_unique<SkeletonAnimation>(data, mixes);
        s->state().setAnimation(0, "loop", true)->trackTime = 0.05f * static_cast<float>(i);
        s->state().addListener(TrackEventType::Event, [&events](TrackEntry&, const Event*) { ++events; });
        skeletons.push_back(std::move(s));
    }
    // Warm up: every buffer reaches its steady size.
    for (int f = 0; f < 120; ++f)
        for (auto& s : skeletons) {
            s->advanceTime(1 / 60.f);
            s->buildDrawList();
        }
    const long before = gAllocations.load();
    long frames = 0;
    for (auto _ : state) {
        for (auto& s : skeletons) {
            s->advanceTime(1 / 60.f);
            benchmark::DoNotOptimize(s->buildDrawList().positions.data());
        }
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(gAllocations.load() - before) / static_cast<double>(frames) : 0.0;
    state.counters["events"] = events;
}
BENCHMARK(BM_TwentySkeletonsPerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
