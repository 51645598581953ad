// The player's droplet on the floor of sample level 24: its frame update and the
// physics step of the level (1/48 s x 0.625, 10/10 iterations), with the heap
// allocations of a steady-state frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "Options.h"
#include "bench/common/AllocCounter.h"
#include "engine/physics/World.h"
#include "engine/runtime/Log.h"
#include "engine/tween/TweenManager.h"
#include "game/LevelGeometry.h"
#include "game/hero/HeroLevel.h"
#include "game/hero/WaterBoy.h"

namespace {

using namespace tristate;

struct Level {
    std::unique_ptr<LevelGeometry> level;
    std::shared_ptr<WaterBoy> droplet;
    bool ok = false;

    Level() {
        engine::setLogEcho(false);
        level = std::make_unique<LevelGeometry>(LevelGeometry::Settings{TRISTATE_SAMPLE_ASSETS, LevelRef{24}, ""});
        if (!level->readDocument() || !level->loadArt()) return;
        level->buildLayers();
        if (!level->buildFloor()) return;
        auto& world = level->space();
        world.setGravity({0, 1300});
        Options::space = &world;
        // Drop the droplet onto the floor below the document's upper middle.
        const double x = level->width() * 0.25;
        auto hit = world.rayCast({{x, 10}, {0, 1}, level->height()});
        const double floorY = hit ? hit->point.y : level->height() * 0.5;
        droplet = WaterBoy::make({x, floorY - 40});
        droplet->show();
        engine::tween::TweenManager::shared().advance(0.51);
        for (int i = 0; i < 48 * 3; ++i) frame();
        ok = true;
    }
    ~Level() {
        if (droplet) droplet->dispose();
        droplet.reset();
        level.reset();
        Options::space = nullptr;
        engine::tween::TweenManager::resetStatics();
    }
    void step() { level->space().step(1.0 / 48 * 0.625, 10, 10); }
    void update() {
        engine::tween::TweenManager::shared().advance(1.0 / 48);
        droplet->updateHeroCenterPosition();
        droplet->updateWaterBoy();
    }
    void frame() {
        step();
        update();
    }
};

// Runs one part of the frame on a resting droplet and counts its heap allocations.
void allocationsPerFrame(benchmark::State& state, void (Level::*what)()) {
    Level l;
    if (!l.ok) {
        state.SkipWithError("sample level 24 did not build");
        return;
    }
    long long frames = 0;
    const long long before = benchalloc::count.load();
    for (auto _ : state) {
        (l.*what)();
        ++frames;
    }
    state.counters["allocs/frame"] =
        frames ? static_cast<double>(benchalloc::count.load() - before) / static_cast<double>(frames) : 0.0;
}

void BM_DropletFrameUpdate(benchmark::State& state) { allocationsPerFrame(state, &Level::update); }
BENCHMARK(BM_DropletFrameUpdate);

void BM_DropletPhysicsStep(benchmark::State& state) { allocationsPerFrame(state, &Level::step); }
BENCHMARK(BM_DropletPhysicsStep);

void BM_DropletWholeFrame(benchmark::State& state) { allocationsPerFrame(state, &Level::frame); }
BENCHMARK(BM_DropletWholeFrame);

}  // namespace
