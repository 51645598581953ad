// The player's droplet rolling back and forth over a row of fire tiles on a long flat
// floor, with 0 or 400 sensor tiles in the world: the physics step of the level
// (1/48 s x 0.625, 10/10 iterations) with the tiles' contact listeners it dispatches.
// Each tile listens for its own begin and end; the world files listeners by their
// callback types, so the step should cost about the same with 400 tiles as with none.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Options.h"
#include "bench/common/AllocCounter.h"
#include "constants/CollisionFilterType.h"
#include "constants/EnumCbType.h"
#include "constants/MaterialType.h"
#include "engine/physics/Body.h"
#include "engine/physics/Shape.h"
#include "engine/physics/World.h"
#include "engine/runtime/Log.h"
#include "engine/tween/TweenManager.h"
#include "game/hero/HeroLevel.h"
#include "game/hero/WaterBoy.h"
#include "game/tiles/TileOfSensor.h"
#include "game/tiles/TilesGroup.h"
#include "utils/PWithR.h"

namespace {

using namespace tristate;
namespace physics = engine::physics;

constexpr double kTile = 28;
constexpr double kFloorTop = 540;
constexpr double kRunFrom = 200, kRunTo = 1400;  // the droplet's stretch of the first row

struct Rows {
    physics::World world{physics::Vec2{0, 1300}};
    std::vector<std::unique_ptr<TilesGroup>> rows;
    std::shared_ptr<WaterBoy> droplet;
    std::vector<std::shared_ptr<physics::InteractionListener>> counters;
    long long tileEvents = 0;
    double push = 250;

    explicit Rows(int tiles) {
        engine::setLogEcho(false);
        engine::tween::TweenManager::resetStatics();
        Options::space = &world;
        Options::inGame = true;
        const double length = 100 * kTile * 4 + 400;
        auto floor = physics::Body::make(physics::BodyType::Static, {length / 2, kFloorTop + 20});
        auto box = physics::Polygon::box(length, 40);
        box->cbTypes().add(EnumCbType::FLOOR_TYPE);
        box->setFilter(CollisionFilterType::FLOOR_COLLISION_FILTER);
        box->setMaterial(MaterialType::FLOOR_MATERIAL);
        floor->addShape(box);
        world.add(floor);
        // Rows of 100 tiles laid end to end (fire tiles that do not burn: their contacts
        // change nothing, so every step is like the last).
        for (int made = 0; made < tiles; made += 100) {
            auto list = std::make_shared<PWithRList>();
            for (int i = 0; i < 100 && made + i < tiles; ++i)
                list->push(PWithR::getPWithR(100 + kTile * (made + i), kFloorTop, 0));
            rows.push_back(std::make_unique<TilesGroup>("", TileOfSensor::UP, list, kTile, 14));
        }
        physics::OptionType balls, fire;
        balls.add(EnumCbType::WATER_TYPE);
        fire.add(EnumCbType::GAS_TYPE);
        for (auto event : {physics::CbEvent::Begin, physics::CbEvent::End}) {
            counters.push_back(physics::InteractionListener::make(event, physics::InteractionType::Sensor, balls, fire,
                                                                  [this](const physics::InteractionCallback&) { ++tileEvents; }));
            world.addListener(counters.back());
        }
        droplet = WaterBoy::make({kRunFrom, kFloorTop - 40});
        droplet->show();
        engine::tween::TweenManager::shared().advance(0.51);
        for (int i = 0; i < 48; ++i) step();
    }
    ~Rows() {
        for (auto& r : rows) r->dispose();
        rows.clear();
        if (droplet) droplet->dispose();
        droplet.reset();
        world.clear();
        Options::space = nullptr;
        Options::inGame = false;
        engine::tween::TweenManager::resetStatics();
        HeroLevel::resetStatics();
    }
    // Keeps the droplet rolling over its stretch, turning at either end.
    void step() {
        const double x = droplet->ballSensor->position().x;
        if (x > kRunTo) push = -250;
        if (x < kRunFrom) push = 250;
        for (auto& b : droplet->ballBodyList) b->setVelocity({push, b->velocity().y});
        world.step(1.0 / 48 * 0.625, 10, 10);
        engine::tween::TweenManager::shared().advance(1.0 / 48);
    }
};

void BM_TileRowsStep(benchmark::State& state) {
    Rows rows(int(state.range(0)));
    long long steps = 0;
    const long long events = rows.tileEvents;
    const long long before = benchalloc::count.load();
    for (auto _ : state) {
        rows.step();
        ++steps;
    }
    const double n = steps ? double(steps) : 1.0;
    state.counters["allocs/step"] = double(benchalloc::count.load() - before) / n;
    state.counters["tileEvents/step"] = double(rows.tileEvents - events) / n;
    state.counters["listeners"] = double(rows.world.listenerCount());
}
BENCHMARK(BM_TileRowsStep)->Arg(0)->Arg(100)->Arg(400);

}  // namespace
