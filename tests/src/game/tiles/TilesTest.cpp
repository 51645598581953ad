// Fire and ice rows driven without a world: contacts are fed to the tiles as the
// listeners would, and the tweening clock is advanced in small steps.
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "Options.h"
#include "engine/runtime/Log.h"
#include "engine/tween/TweenManager.h"
#include "events/EventCallback.h"
#include "game/hero/HeroLevel.h"
#include "game/tiles/Moss.h"
#include "game/tiles/TileOfSensor.h"
#include "game/tiles/TilesGroup.h"
#include "game/tiles/WaterTermometr.h"
#include "managers/EventStatisticManager.h"
#include "svgUtil/svgToPath/StrokeLayerGeometry.h"
#include "utils/PWithR.h"
#include <cmath>

namespace tristate {
namespace {

using engine::tween::TweenManager;

void run(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 0.01) TweenManager::shared().advance(0.01);
}

SharedPWithRList positions(int n) {
    auto list = std::make_shared<PWithRList>();
    for (int i = 0; i < n; ++i) list->push(PWithR::getPWithR(28.0 * i, 100, 0));
    return list;
}

std::string mask(const TilesGroup& row) {
    std::string s;
    for (const auto& t : row.tiles()) s += t->active() ? '#' : '.';
    return s;
}

struct Bus {
    std::vector<std::string> events;
    std::shared_ptr<EventStatisticManager> bus = std::make_shared<EventStatisticManager>();
    Bus() {
        bus->addDispatcherFunction(EventCallback([this](const EventArgs& a) {
            if (!a.empty())
                if (auto* s = std::any_cast<std::string>(&a[0])) events.push_back(*s);
        }));
        Options::eventStatisticManager = bus;
    }
    ~Bus() { Options::eventStatisticManager.reset(); }
};

TEST(TilesTest, FireSpreadsAlongGrownMossOneTileEach032s) {
    TilesGroup row("", TileOfSensor::UP, positions(5), 28, 14, true);
    ASSERT_EQ(mask(row), ".....");
    row.tiles()[2]->fireTouch(0.32);
    struct Case {
        double at;
        const char* burning;
    } cases[] = {{0.30, "....."}, {0.34, "..#.."}, {0.62, "..#.."}, {0.66, ".###."}, {0.98, "#####"}};
    double now = 0;
    for (const auto& c : cases) {
        run(c.at - now);
        now = c.at;
        EXPECT_EQ(mask(row), c.burning) << "at " << c.at;
    }
    // The loops: one row sounds "Fire Idle 1" from the first fire and "Fire Idle 2" above three.
    EXPECT_TRUE(row.fire1Playing());
    EXPECT_TRUE(row.fire2Playing());
}

TEST(TilesTest, FireStopsAtBareMossAndAtATileWithADroplet) {
    TilesGroup row("", TileOfSensor::UP, positions(4), 28, 14, true);
    WaterTermometr meter(6, 10, 10, 10, 10);
    row.tiles()[1]->dropletBallIn(nullptr, 7, &meter);  // a droplet stands on tile 1
    row.tiles()[3]->fireTouch(0.32);
    run(2);
    EXPECT_EQ(mask(row), "..##");
    // The droplet leaves tile 1: a burning neighbour hands it the fire.
    row.tiles()[1]->dropletBallOut(nullptr, 7, &meter, false);
    run(0.35);
    EXPECT_EQ(mask(row), ".###");
    // A droplet entering a burning tile puts it out and is heated once; an ice droplet twice.
    row.tiles()[2]->dropletBallIn(nullptr, 7, &meter);
    EXPECT_EQ(meter.nowHealth, 1);
    EXPECT_FALSE(row.tiles()[2]->active());
    meter.toDefault();
    for (int i = 0; i < 6; ++i) meter.removeTick();
    ASSERT_TRUE(meter.isIce());
    row.tiles()[3]->dropletBallIn(nullptr, 8, &meter);
    EXPECT_EQ(meter.nowHealth, -4);
}

TEST(TilesTest, LoopThresholds) {
    std::vector<std::string> loops;
    HeroLevel::playLoop = [&](const std::string& name) {
        loops.push_back(name);
        return nullptr;
    };
    TilesGroup row("", TileOfSensor::UP, positions(0));
    struct Step {
        int delta;
        bool fire1, fire2;
    } steps[] = {{+1, true, false}, {+1, true, false}, {+1, true, false}, {+1, true, true},
                 {-1, true, false}, {-1, true, false}, {-1, true, false}, {-1, false, false}};
    for (const auto& s : steps) {
        if (s.delta > 0) row.activeOneTile();
        else row.deActiveOneTile();
        EXPECT_EQ(row.fire1Playing(), s.fire1) << row.countActiveTiles();
        EXPECT_EQ(row.fire2Playing(), s.fire2) << row.countActiveTiles();
    }
    EXPECT_EQ(loops, (std::vector<std::string>{"Fire Idle 1", "Fire Idle 2"}));
    // An ice row plays no loops.
    TilesGroup ice("", TileOfSensor::DOWN, positions(0));
    for (int i = 0; i < 5; ++i) ice.activeOneTile();
    EXPECT_FALSE(ice.fire1Playing());
    HeroLevel::resetStatics();
}

TEST(TilesTest, FreezeTakes128sAndLapsesWithoutKeepAlive) {
    // A one-tile ice row melted by a touch, then offered a freeze.
    struct Case {
        double refreshEvery;  // 0: touched once
        bool frozenAt2s;
    } cases[] = {{0, false}, {0.6, false}, {0.4, true}};
    for (const auto& c : cases) {
        TilesGroup row("", TileOfSensor::DOWN, positions(1), 28, 14);
        TileOfSensor& tile = *row.tiles()[0];
        ASSERT_TRUE(tile.active());
        tile.fireTouch(0.32);
        run(0.34);
        ASSERT_FALSE(tile.active());
        run(0.3);  // the melt touch's keep-alive has lapsed
        tile.iceTouch(1.28);
        double t = 0;
        bool frozenEarly = false;
        while (t < 2.0) {
            run(0.02);
            t += 0.02;
            if (t < 1.26 && tile.active()) frozenEarly = true;
            if (c.refreshEvery > 0 && std::fmod(t + 1e-9, c.refreshEvery) < 0.02 && !tile.active()) tile.iceTouch(1.28);
        }
        EXPECT_FALSE(frozenEarly);
        EXPECT_EQ(tile.active(), c.frozenAt2s) << "refresh every " << c.refreshEvery;
    }
}

TEST(TilesTest, CoolingStepsEvery02sWhileOnFrozenTiles) {
    TilesGroup row("", TileOfSensor::DOWN, positions(3), 28, 14);
    WaterTermometr meter(6, 20, 20, 20, 20);  // slow relaxing: the ticks show as they come
    const int k = meter.thisQuantity();
    row.tiles()[0]->dropletBallIn(nullptr, 1, &meter);
    EXPECT_EQ(meter.nowHealth, -1);
    EXPECT_EQ(meter.inIceTile, 1);
    struct Case {
        double at;
        int health;
    } cases[] = {{0.1, -1}, {0.21, -2}, {0.41, -3}, {0.61, -4}};
    double now = 0;
    for (const auto& c : cases) {
        run(c.at - now);
        now = c.at;
        EXPECT_EQ(meter.nowHealth, c.health) << "at " << c.at;
    }
    // A second frozen tile of the row: one more step, no second timer.
    row.tiles()[1]->dropletBallIn(nullptr, 1, &meter);
    EXPECT_EQ(meter.nowHealth, -5);
    EXPECT_EQ(row.tileQuantity(k), 2);
    run(0.2);
    EXPECT_EQ(meter.nowHealth, -6);
    // Leaving both tiles stops the ticks; inIceTile never goes below 0.
    row.tiles()[0]->dropletBallOut(nullptr, 1, &meter, false);
    row.tiles()[1]->dropletBallOut(nullptr, 1, &meter, false);
    row.tiles()[2]->dropletBallOut(nullptr, 1, &meter, false);
    EXPECT_FALSE(row.coolingTimer(k));
    EXPECT_EQ(meter.inIceTile, 0);
    meter.toDefault();
    run(1);
    EXPECT_EQ(meter.nowHealth, 0);
}

TEST(TilesTest, DropletHeatingTowardsGasMeltsTheTileAndANeighbour) {
    TilesGroup row("", TileOfSensor::DOWN, positions(3), 28, 14);
    WaterTermometr meter(6, 20, 20, 20, 20);
    meter.addTick();  // heating towards gas
    ASSERT_TRUE(meter.isToGas());
    row.tiles()[1]->dropletBallIn(nullptr, 1, &meter);
    EXPECT_EQ(mask(row), "..#");
    EXPECT_EQ(meter.nowHealth, -1);  // two cooling steps
    EXPECT_FALSE(row.coolingTimer(meter.thisQuantity()));
    // Counted in by the contact; leaving the melted tile counts it out again.
    EXPECT_EQ(meter.inIceTile, 1);
    row.tiles()[1]->dropletBallOut(nullptr, 1, &meter, false);
    EXPECT_EQ(meter.inIceTile, 0);
    EXPECT_EQ(row.tileQuantity(meter.thisQuantity()), 0);
}

TEST(TilesTest, EternalTilesActivateAfterTheLevelsTimes) {
    Bus bus;
    Options::TIME_TO_ACTIVATE_FIRE_SENSOR = 1.5;
    Options::TIME_TO_ACTIVATE_ICE_SENSOR = 2;
    TilesGroup fire("", TileOfSensor::UP, positions(3), 28, 14, false, {2, 9});
    TilesGroup ice("", TileOfSensor::DOWN, positions(2), 28, 14, false, {1});
    run(1.45);
    EXPECT_EQ(mask(fire), "...");
    run(0.1);
    EXPECT_EQ(mask(fire), ".#.");  // a bare neighbour does not catch fire
    EXPECT_TRUE(bus.events.empty() || bus.events.back() == "upTileActive");
    bus.events.clear();
    run(0.5);
    // The frozen eternal tile plays its freeze again and tells the bus.
    EXPECT_EQ(bus.events, (std::vector<std::string>{"downTileActive"}));
    bus.events.clear();
    // A droplet that steps off the burnt eternal tile: it ignites again after the time.
    WaterTermometr meter(6, 20, 20, 20, 20);
    fire.tiles()[1]->dropletBallIn(nullptr, 1, &meter);
    EXPECT_EQ(mask(fire), "...");
    fire.tiles()[1]->dropletBallOut(nullptr, 1, &meter, true);
    run(1.4);
    EXPECT_EQ(mask(fire), "...");
    run(0.2);
    EXPECT_EQ(mask(fire), ".#.");
    EXPECT_EQ(bus.events, (std::vector<std::string>{"upTileDeActive", "upTileActive"}));
}

TEST(TilesTest, FixedLookTilesDoNotFailAndLogOnce) {
    Moss::resetStatics();
    engine::LogCapture log;
    Options::TIME_TO_ACTIVATE_FIRE_SENSOR = 0.2;
    TilesGroup row("", TileOfSensor::UP, positions(2), 28, 14, true, {1}, std::nullopt, true, std::string("fire"));
    EXPECT_EQ(row.tiles()[0]->moss->nowState(), "");
    run(0.3);  // the eternal tile still ignites; its look stays fixed
    EXPECT_TRUE(row.tiles()[0]->active());
    WaterTermometr meter(6, 20, 20, 20, 20);
    row.tiles()[0]->dropletBallIn(nullptr, 1, &meter);
    row.tiles()[0]->dropletBallOut(nullptr, 1, &meter, false);
    EXPECT_EQ(meter.nowHealth, 1);
    // A fixed look is never ignitable by a touch.
    row.tiles()[1]->fireTouch(0.32);
    run(0.5);
    EXPECT_FALSE(row.tiles()[1]->active());
    EXPECT_EQ(log.count("[Moss] a fixed-look tile ignores"), 1u);
}

TEST(TilesTest, RowFromStrokeParams) {
    StrokeSensorRow fireRow;
    fireRow.kind = "fire";
    fireRow.displayLayer = "back";
    fireRow.tiles = positions(4);
    fireRow.width = 28;
    fireRow.height = 14;
    fireRow.params.eternal = {};
    fireRow.params.noPhysic = true;
    auto row = TilesGroup::fromRow(fireRow);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->layerName, "back");
    ASSERT_EQ(row->tiles().size(), 4u);
    EXPECT_EQ(row->tiles()[1]->leftNeighbor, row->tiles()[0].get());
    EXPECT_EQ(row->tiles()[1]->rightNeighbor, row->tiles()[2].get());
    EXPECT_FALSE(row->tiles()[0]->termometr);  // no physics, no keep-alive: touches do nothing
    row->tiles()[0]->fireTouch(0.32);
    StrokeSensorRow dirt;
    dirt.kind = "dirty";
    EXPECT_FALSE(TilesGroup::fromRow(dirt));
    row->toLayer("");
    EXPECT_EQ(row->layerName, "");
}

}  // namespace
}  // namespace tristate
