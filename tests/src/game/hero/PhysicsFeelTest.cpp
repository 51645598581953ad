// How the soft body feels in the level's world: it rests together and upright on
// flat and sloped floor, survives state cycles, keeps its shape when big, and
// takes the swipe run velocities of the movement rules without tearing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "DropletFixture.h"
#include "game/Game.h"
#include "game/collisions/CollisionWaterVs.h"

namespace tristate {
namespace {

using testing::DropletFixture;

void report(const char* what, const DropletFixture& f) {
    const auto r = f.ring();
    std::printf("[feel] %-28s radius %.2f..%.2f chord %.2f..%.2f rotation %.3f v %.2f\n", what, r.minR, r.maxR, r.minChord,
                r.maxChord, f.droplet->ballSensor->rotation(), f.droplet->ballSensor->velocity().length());
}

TEST(PhysicsFeel, RestsTogetherAndUprightOnFlatAndSlopedFloor) {
    // The rest weights of the build (heaviest at 60..90 degrees) tip the ring by about
    // 30 degrees as it settles. It holds still on slopes up to 15 degrees; at 25 degrees
    // the twelve-ball ring tips over its lower balls and rolls, together (figures printed).
    struct Case {
        double slope;
        bool upright;
        double maxMove;  // in the 2 s after 4 s of settling
    };
    for (const Case c : {Case{0, true, 1}, Case{5, true, 1}, Case{10, true, 1}, Case{15, true, 3}, Case{25, false, 1e9}}) {
        DropletFixture f;
        const double a = c.slope * M_PI / 180;
        f.floorBox(400, 400, 3000, 100, a);
        auto& w = f.make(400, 350 - 50 / std::cos(a) - 40);
        f.frames(48 * 4);
        const auto settled = w.ballSensor->position();
        const double turned = w.ballSensor->rotation();
        f.frames(48 * 2);
        const double moved = (w.ballSensor->position() - settled).length();
        std::printf("[feel] slope %2.0f deg: moved %.1f and turned %.3f rad in the last 2 s\n", c.slope, moved,
                    w.ballSensor->rotation() - turned);
        char label[64];
        std::snprintf(label, sizeof label, "rest on %.0f deg", c.slope);
        report(label, f);
        EXPECT_TRUE(f.intact()) << label;
        EXPECT_TRUE(w.collisionWaterVsFloor->isCollision) << label;
        EXPECT_LT(moved, c.maxMove) << label;
        if (c.slope == 0) {
            EXPECT_LT(std::abs(w.ballSensor->rotation()), 0.7);
            EXPECT_LT(std::abs(w.ballSensor->rotation() - turned), 0.02);
        }
        // Upright: the top ball stays above the centre.
        if (c.upright) {
            EXPECT_LT(w.ballBodyList[11]->position().y, w.ballSensor->position().y) << label;
        }
        double spin = 0;
        for (const auto& b : w.ballBodyList) spin = std::max(spin, std::abs(b->angularVel()));
        std::printf("[feel] slope %2.0f deg: fastest ball spin %.2f rad/s\n", c.slope, spin);
    }
}

TEST(PhysicsFeel, StateCyclesLeaveTheRingIntact) {
    DropletFixture f;
    f.floorBox(400, 400, 4000, 100);
    f.floorBox(400, -200, 4000, 100);  // a ceiling for the cloud
    auto& w = f.make(400, 300);
    auto& m = *w.termometr;
    int steps = 0;
    // The extremes over every step (a cloud pulls its ring in to 11.875).
    DropletFixture::Ring worst;
    auto run = [&](int n, const std::function<void()>& each) {
        for (int i = 0; i < n; ++i, ++steps) {
            if (each && i % 12 == 0) each();
            f.frame();
            const auto r = f.ring();
            worst.finite = worst.finite && r.finite;
            worst.minR = std::min(worst.minR, r.minR);
            worst.maxR = std::max(worst.maxR, r.maxR);
            worst.minChord = std::min(worst.minChord, r.minChord);
            worst.maxChord = std::max(worst.maxChord, r.maxChord);
        }
    };
    run(1000, {});
    for (int i = 0; i < 6; ++i) m.removeTick();
    ASSERT_TRUE(m.isIce());
    run(2000, [&] { m.removeTick(); });
    report("ice", f);
    EXPECT_TRUE(f.intact());
    m.toDefault();
    run(2000, {});
    EXPECT_TRUE(m.isWater());
    for (int i = 0; i < 6; ++i) m.addTick();
    ASSERT_TRUE(m.isGas());
    run(2000, [&] { m.addTick(); });
    report("gas", f);
    EXPECT_TRUE(f.intact(WaterBoy::JOINT_GAS_OFFSET, WaterBoy::JOINT_DISTANCE * 0.47));
    m.toDefault();
    run(3000, {});
    report("water after cycle", f);
    EXPECT_EQ(steps, 10000);
    std::printf("[feel] 10000-step cycle extremes: radius %.2f..%.2f chord %.2f..%.2f\n", worst.minR, worst.maxR, worst.minChord,
                worst.maxChord);
    // The hardest moment is the fall of the former cloud from the ceiling (about 500
    // units): the centre swings through the ring on landing, the ring's chords hold.
    EXPECT_TRUE(worst.finite);
    EXPECT_LT(worst.maxR, 2.5 * WaterBoy::JOINT_OFFSET);        // no ball escaped
    EXPECT_GT(worst.minChord, 0.2 * WaterBoy::JOINT_DISTANCE);  // squeezed on landing, never crossed
    EXPECT_LT(worst.maxChord, 2 * WaterBoy::JOINT_DISTANCE);    // no joint tore
    EXPECT_TRUE(f.intact());
    EXPECT_TRUE(w.collisionWaterVsFloor->isCollision);
}

// A droplet resting on a floor that has caught five drops, about 0.4 s apart.
WaterBoy& bigOnTheFloor(DropletFixture& f) {
    auto& w = f.make(400, 300);
    f.frames(48);
    for (int i = 0; i < 5; ++i) {
        w.tickBigWater();
        f.frames(19);
    }
    return w;
}

TEST(PhysicsFeel, ABigDropletKeepsItsShape) {
    DropletFixture f;
    f.floorBox(400, 400, 2000, 100);
    auto& w = bigOnTheFloor(f);
    ASSERT_TRUE(w.isBig());
    f.frames(48 * 3);
    report("big at rest", f);
    EXPECT_TRUE(f.intact(WaterBoy::JOINT_OFFSET_BIG, WaterBoy::JOINT_DISTANCE_BIG));
}

// A swipe run to the right at the fastest speed band, as the controls hand it to the level.
void swipeRight(WaterBoy& w) { Game::waterBoyMove("right", w, 1.0, false, true); }

TEST(PhysicsFeel, SwipeRunVelocitiesHoldAndTheRingFollows) {
    DropletFixture f;
    f.floorBox(2000, 400, 8000, 100);
    auto& w = f.make(400, 300);
    f.frames(48);
    // On the ground: every body at exactly the cap, also from a run to the left.
    for (const auto& b : w.ballBodyList) b->setVelocity({-200, b->velocity().y});
    swipeRight(w);
    EXPECT_DOUBLE_EQ(w.ballSensor->velocity().x, 750);
    for (const auto& b : w.ballBodyList) EXPECT_DOUBLE_EQ(b->velocity().x, 750);
    EXPECT_DOUBLE_EQ(w.ballSensor->force().x, 0);  // the swiping player gets no run force
    f.frames(24);
    report("after grounded swipe", f);
    EXPECT_TRUE(f.intact());
    // In the air (no floor contact and no grace left): 0.65 of it.
    for (const auto& b : w.ballBodyList) b->setVelocity({0, -600});
    w.ballSensor->setVelocity({0, -600});
    f.frames(12);
    ASSERT_FALSE(w.collisionWaterVsFloor->isCollision || w.collisionWaterVsFloor->canCollision);
    swipeRight(w);
    EXPECT_DOUBLE_EQ(w.ballSensor->velocity().x, 487.5);
    for (const auto& b : w.ballBodyList) EXPECT_DOUBLE_EQ(b->velocity().x, 487.5);
    f.frames(48 * 2);
    EXPECT_TRUE(f.intact());
    // As gas: half the state factor and no airborne factor, in the air as on the ground.
    for (int i = 0; i < 6; ++i) w.termometr->addTick();
    ASSERT_TRUE(w.termometr->isGas());
    f.frames(24);
    ASSERT_FALSE(w.collisionWaterVsFloor->isCollision || w.collisionWaterVsFloor->canCollision);
    for (const auto& b : w.ballBodyList) b->setVelocity({0, b->velocity().y});
    swipeRight(w);
    EXPECT_DOUBLE_EQ(w.ballSensor->velocity().x, 375);
    for (const auto& b : w.ballBodyList) EXPECT_DOUBLE_EQ(b->velocity().x, 375);
    f.frames(24);
    EXPECT_TRUE(f.intact(WaterBoy::JOINT_GAS_OFFSET, WaterBoy::JOINT_DISTANCE * 0.47));
}

TEST(PhysicsFeel, ABigDropletsSwipeRunsBuildUpToTheCap) {
    DropletFixture f;
    f.floorBox(2000, 400, 8000, 100);
    auto& w = bigOnTheFloor(f);
    ASSERT_TRUE(w.isBig());
    f.frames(48);
    ASSERT_TRUE(w.collisionWaterVsFloor->isCollision);
    // From rest each swipe adds 150 to every ball and 400 to the centre, never above 750:
    // the centre reaches the cap at the second swipe, the balls at the fifth.
    auto still = [&] {
        w.ballSensor->setVelocity({0, 0});
        for (const auto& b : w.ballBodyList) b->setVelocity({0, 0});
    };
    still();
    const double centre[] = {400, 750, 750, 750, 750};
    for (int i = 0; i < 5; ++i) {
        swipeRight(w);
        EXPECT_DOUBLE_EQ(w.ballSensor->velocity().x, centre[i]) << "swipe " << i + 1;
        for (const auto& b : w.ballBodyList) EXPECT_DOUBLE_EQ(b->velocity().x, 150.0 * (i + 1)) << "swipe " << i + 1;
    }
    f.frames(48);
    EXPECT_TRUE(f.intact(WaterBoy::JOINT_OFFSET_BIG, WaterBoy::JOINT_DISTANCE_BIG));
}

}  // namespace
}  // namespace tristate

#include "game/LevelGeometry.h"

namespace tristate {
namespace {

TEST(PhysicsFeel, RestsOnTheFloorOfSampleLevel24) {
    engine::tween::TweenManager::resetStatics();
    LevelGeometry level({TRISTATE_SAMPLE_ASSETS, LevelRef{24}, ""});
    ASSERT_TRUE(level.readDocument()) << level.error();
    ASSERT_TRUE(level.loadArt()) << level.error();
    level.buildLayers();
    ASSERT_TRUE(level.buildFloor()) << level.error();
    auto& world = level.space();
    world.setGravity({0, 1300});
    Options::space = &world;
    WaterBoy::setDefault();
    const double x = level.width() * 0.25;
    const auto hit = world.rayCast({{x, 10}, {0, 1}, level.height()});
    ASSERT_TRUE(hit);
    auto w = WaterBoy::make({x, hit->point.y - 40});
    w->show();
    engine::tween::TweenManager::shared().advance(0.51);
    for (int i = 0; i < 48 * 4; ++i) {
        world.step(1.0 / 48 * 0.625, 10, 10);
        engine::tween::TweenManager::shared().advance(1.0 / 48);
        w->updateHeroCenterPosition();
        w->updateWaterBoy();
    }
    EXPECT_TRUE(w->collisionWaterVsFloor->isCollision);
    double minR = 1e9, maxR = 0;
    for (const auto& b : w->ballBodyList) {
        const double d = (b->position() - w->ballSensor->position()).length();
        minR = std::min(minR, d);
        maxR = std::max(maxR, d);
    }
    std::printf("[feel] sample level 24 at x %.0f: radius %.2f..%.2f v %.2f\n", x, minR, maxR,
                w->ballSensor->velocity().length());
    EXPECT_GT(minR, 0.35 * WaterBoy::JOINT_OFFSET);
    EXPECT_LT(maxR, 1.6 * WaterBoy::JOINT_OFFSET);
    w->dispose();
    Options::space = nullptr;
    engine::tween::TweenManager::resetStatics();
}

}  // namespace
}  // namespace tristate
