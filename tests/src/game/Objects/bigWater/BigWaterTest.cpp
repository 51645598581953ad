// The drop source and its drops in a level-like world: the physics step, the tweening
// library and the display framework's clock advanced together by 1/48 s.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "DropletFixture.h"
#include "Options.h"
#include "engine/display/Framework.h"
#include "engine/physics/Body.h"
#include "engine/physics/Shape.h"
#include "game/Game.h"
#include "game/Objects/bigWater/BigWaterDropItem.h"
#include "game/Objects/bigWater/BigWaterItem.h"
#include "game/hero/WaterBoy.h"
#include "game/tiles/WaterTermometr.h"

namespace tristate {
namespace {

using engine::physics::Vec2;
constexpr double kPi = 3.14159265358979323846;

struct SourceWorld : testing::DropletFixture {
    engine::display::Framework fw{nullptr, 1024, 640};
    std::vector<std::unique_ptr<BigWaterItem>> sources;
    SourceWorld() {
        BigWaterItem::setDefault();
        BigWaterDropItem::setDefault();
    }
    ~SourceWorld() {
        for (auto& s : sources) s->dispose();
        Game::worldWidth = Game::worldHeight = 0;
    }
    BigWaterItem& source(double delay, double yPower, double xPower, double x, double y, double angle = 0, double w = 40,
                         double h = 40) {
        sources.push_back(std::make_unique<BigWaterItem>(delay, yPower, xPower, x, y, w, h, angle));
        return *sources.back();
    }
    // One level tick: physics and tweens, then the framework clock (spray timers).
    void step() {
        tick();
        fw.juggler().advanceTime(kInterval);
        if (droplet) {
            droplet->updateHeroCenterPosition();
            droplet->updateWaterBoy();
        }
    }
    void run(double seconds) {
        for (int i = 0, n = int(std::lround(seconds / kInterval)); i < n; ++i) step();
    }
};

TEST(DropSourceTest, LaunchDirectionFollowsThePlacementAngle) {
    struct Case {
        double angleDeg;   // as placed (before normalising)
        double expectDeg;  // direction of flight, clockwise from straight up on screen
    } cases[] = {{0, 0}, {30, 30}, {-30, 150}, {90, 90}};
    for (const auto& c : cases) {
        const Vec2 v = BigWaterItem::launchVelocity(0, 400, Options::normalAngle(c.angleDeg * kPi / 180));
        // Screen y grows downward: straight up is (0, -1); clockwise turns towards +x.
        const double dir = std::atan2(v.x, -v.y) * 180 / kPi;
        EXPECT_NEAR(dir, c.expectDeg, 1e-9) << c.angleDeg;
        EXPECT_NEAR(std::hypot(v.x, v.y), 400, 1e-9);
    }
}

TEST(DropSourceTest, DropSoundFadesWithTheCubeOfItsDistanceShare) {
    struct Case {
        double distance;
        double share;  // < 0: no sound
    } cases[] = {{0, 1}, {175, 1}, {250, 0.421875}, {325, 0.125}, {400, 0.015625}, {475, 0}, {500, -1}};
    for (const auto& c : cases) {
        const auto share = BigWaterDropItem::soundShare(c.distance);
        if (c.share < 0) EXPECT_FALSE(share) << c.distance;
        else {
            ASSERT_TRUE(share) << c.distance;
            EXPECT_NEAR(*share, c.share, 1e-12) << c.distance;
        }
    }
}

TEST(DropSourceTest, SpraysOnceAtStartThenEveryDelayAndEachSourceKeepsItsOwnSettings) {
    SourceWorld w;
    auto& a = w.source(0.25, 400, 75, 100, 300);
    auto& b = w.source(0.5, 1000, 0, 600, 300);
    EXPECT_EQ(a.pool().size(), 10u);  // pool built, nothing sprayed before the start
    w.run(1);
    EXPECT_TRUE(a.dropsInFlight().empty());
    EXPECT_EQ(a.minYVelocityDrop(), 400);   // the middle of [320, 480] without a random source
    EXPECT_EQ(b.minYVelocityDrop(), 1000);  // the spread stays 150 from yPower 750
    a.initTimerCreateDrop();
    b.initTimerCreateDrop();
    EXPECT_EQ(a.dropsInFlight().size(), 1u);
    EXPECT_EQ(b.dropsInFlight().size(), 1u);
    w.run(1.05);                              // nothing to hit: every drop stays in flight
    EXPECT_EQ(a.dropsInFlight().size(), 5u);  // at 0, 0.25, 0.5, 0.75, 1.0
    EXPECT_EQ(b.dropsInFlight().size(), 3u);  // at 0, 0.5, 1.0
    // Eleven and more in the air: new drops are made and stay with the source; once drops
    // land, the landed ones fly again and no more are made.
    w.run(1.6);
    ASSERT_GT(a.dropsInFlight().size(), 10u);
    w.floorBox(500, 1500, 20000, 40);
    w.run(2);
    const auto total = a.pool().size() + a.dropsInFlight().size();
    EXPECT_GT(total, 10u);
    w.run(3);
    EXPECT_EQ(a.pool().size() + a.dropsInFlight().size(), total);
}

TEST(DropSourceTest, ADynamicObjectInTheBoxStopsTheSprayUntilItLeaves) {
    SourceWorld w;
    auto& s = w.source(0.25, 400, 0, 300, 300);
    auto box = engine::physics::Body::make(engine::physics::BodyType::Kinematic, {300, 300});
    auto shape = engine::physics::Polygon::box(20, 20);
    box->addShape(shape);
    box->cbTypes().add(EnumCbType::DYNAMIC_OBJ_TYPE);
    w.world.add(box);
    w.step();
    EXPECT_FALSE(s.isCanBigWaterRun());
    s.initTimerCreateDrop();
    w.run(1);
    EXPECT_TRUE(s.dropsInFlight().empty());
    box->setPosition({900, 300});  // pushed out of the box
    w.step();
    EXPECT_TRUE(s.isCanBigWaterRun());
    w.run(0.25);
    EXPECT_EQ(s.dropsInFlight().size(), 1u);  // the first tick after it left launches again
}

// Disposing a source with an object in its box: its listeners go before its body, so the
// contact's end (reported as the body leaves) no longer reaches it, and none is left behind.
TEST(DropSourceTest, ADisposedSourceHearsNoMoreContacts) {
    SourceWorld w;
    const std::size_t before = w.world.listenerCount();
    auto& s = w.source(0.25, 400, 0, 300, 300);
    auto box = engine::physics::Body::make(engine::physics::BodyType::Kinematic, {300, 300});
    box->addShape(engine::physics::Polygon::box(20, 20));
    box->cbTypes().add(EnumCbType::DYNAMIC_OBJ_TYPE);
    w.world.add(box);
    w.step();
    ASSERT_FALSE(s.isCanBigWaterRun());
    s.dispose();
    EXPECT_FALSE(s.isCanBigWaterRun());
    EXPECT_EQ(w.world.listenerCount(), before);
    box->setPosition({900, 300});
    w.step();
    EXPECT_FALSE(s.isCanBigWaterRun());
}

// A drop disposed while its source still keeps it (the layer it is drawn on went first)
// leaves the source: the next spray tick flies a live drop, not the disposed one.
TEST(DropSourceTest, ADropDisposedBeforeItsSourceNeverFliesAgain) {
    SourceWorld w;
    auto& s = w.source(0.25, 400, 0, 300, 300);
    s.initTimerCreateDrop();
    ASSERT_EQ(s.dropsInFlight().size(), 1u);
    ASSERT_EQ(s.pool().size(), 9u);
    s.dropsInFlight().front()->dispose();
    s.pool().back()->dispose();  // the next to fly
    EXPECT_TRUE(s.dropsInFlight().empty());
    EXPECT_EQ(s.pool().size(), 8u);
    w.run(0.25);
    ASSERT_EQ(s.dropsInFlight().size(), 1u);
    ASSERT_NE(s.dropsInFlight().front()->body(), nullptr);
    EXPECT_EQ(s.dropsInFlight().front()->body()->world(), &w.world);
    EXPECT_EQ(s.pool().size(), 7u);
}

// Drops fall onto a liquid droplet right below the source. Five hits that come within
// 0.5 s of each other make it big; drops further apart never do.
TEST(DropSourceTest, FiveDropsInQuickSuccessionMakeALiquidDropletBig) {
    struct Case {
        double delay;
        bool big;
    } cases[] = {{0.25, true}, {0.7, false}};
    for (const auto& c : cases) {
        SourceWorld w;
        w.floorBox(500, 560, 1000, 40);
        auto& droplet = w.make(500, 500);
        Options::waterBoy = &droplet;
        auto& s = w.source(c.delay, 0, 0, 500, 380);  // a drip: drops start at rest and fall
        w.run(0.5);
        s.initTimerCreateDrop();
        w.run(6);
        EXPECT_EQ(droplet.isBig(), c.big) << c.delay;
        Options::waterBoy = nullptr;
    }
}

TEST(DropSourceTest, DropsThatLeaveTheLevelUntouchedAreTakenBack) {
    SourceWorld w;
    Game::worldWidth = 1000, Game::worldHeight = 600;
    auto& s = w.source(0.25, 300, 0, 500, 300, kPi / 2);  // sprays sideways: off the right edge, then down
    const auto listeners = w.world.listenerCount();
    s.initTimerCreateDrop();
    w.run(60);  // a long level: 240 drops
    EXPECT_LE(s.dropsInFlight().size(), 12u);
    EXPECT_LE(s.dropsInFlight().size() + s.pool().size(), 14u);
    EXPECT_LE(w.world.bodies().size(), 14u);  // the source and the drops in flight only
    EXPECT_EQ(w.world.listenerCount(), listeners + (s.dropsInFlight().size() + s.pool().size() - 10));
}

}  // namespace
}  // namespace tristate
