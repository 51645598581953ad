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

#include "bench/common/AllocCounter.h"
#include "bench/common/BenchSkeleton.h"
#include "engine/runtime/Log.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonJson.h"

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

void BM_TwentySkeletonsPerFrame(benchmark::State& state) {
    engine::setLogEcho(false);
    static Atlas atlas;
    AtlasAttachmentLoader loader(&atlas, "bench");
    auto data = SkeletonJson(&loader).read(benchskeleton::makeSkeleton(), "bench").data;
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
    const long before = benchalloc::count.load();
    long frames = 0;
    for (auto _ : state) {
        for (auto& s : skeletons) {
            s->advanceTime(1 / 60.f);
            benchmark::DoNotOptimize(s->buildDrawList().positions.data());
        }
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(benchalloc::count.load() - before) / static_cast<double>(frames) : 0.0;
    state.counters["events"] = events;
}
BENCHMARK(BM_TwentySkeletonsPerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
