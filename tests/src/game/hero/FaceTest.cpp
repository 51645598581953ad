// The droplet's face chain, its wishes and overlays, the tint filter's keys and
// constants, the lens flare and the aim dots.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "DropletFixture.h"
#include "game/hero/FaceHero.h"
#include "game/hero/LensFlare.h"
#include "game/hero/Trajectory.h"
#include "managers/touchManager/TouchManager.h"
#include "utils/SkeletonTintFilter.h"

namespace tristate {
namespace {

using testing::DropletFixture;

// Draws from a fixed list (then 0.5 for ever).
struct Draws {
    std::vector<double> values;
    std::size_t next = 0;
    explicit Draws(std::vector<double> v) : values(std::move(v)) {
        FaceHero::random = [this] { return next < values.size() ? values[next++] : 0.5; };
    }
    ~Draws() { FaceHero::random = nullptr; }
};

TEST(FaceHero, IdleChainAndWishes) {
    DropletFixture f;
    Draws draws({0.9, 0.9, 0.2});
    auto& w = f.make(400, 300);
    FaceHero& face = *w.faceHero();
    // idle_3 plays four times faster and never queues itself.
    face.changeState("idle_3", true);
    EXPECT_EQ(face.played(), "idle_3");
    EXPECT_DOUBLE_EQ(face.speedFactor(), 4);
    EXPECT_NE(face.nextState(), "idle_3");
    // Anticipation repeats while wished; clearing it re-picks the queued state.
    face.setNeedAnticipate(true);
    face.changeState("anticipate");
    EXPECT_EQ(face.nextState(), "anticipate");
    face.onAnimationComplete();
    EXPECT_EQ(face.played(), "anticipate");
    face.setNeedAnticipate(false);
    EXPECT_NE(face.nextState(), "anticipate");
    EXPECT_EQ(face.played(), "anticipate");  // the running one finishes
    // Side looks need ground contact; left wins over right.
    face.needMovingLeft = face.needMovingRight = true;
    w.setIsCollision(true);
    face.changeState();
    EXPECT_EQ(face.nowState(), "Side_idle_l");
    w.setIsCollision(false);  // losing contact while looking sideways: back to an idle
    EXPECT_FALSE(face.isNoNewIdle());
    face.needMovingLeft = face.needMovingRight = false;
    // Joy cut at once when the wish is cleared.
    face.setNeedJoy(true);
    face.changeState("joy");
    face.setNeedJoy(false);
    EXPECT_NE(face.nowState(), "joy");
}

TEST(FaceHero, PrefixesOverlaysAndDeath) {
    DropletFixture f;
    auto& w = f.make(400, 300);
    FaceHero& face = *w.faceHero();
    auto& m = *w.termometr;
    // Heating from water: overlays 1..3 "boil" at y 0, face in front.
    for (int i = 0; i < 3; ++i) m.addTick();
    EXPECT_EQ(face.overlayLevel(), 3);
    EXPECT_EQ(face.overlay(1), "boil1");
    EXPECT_EQ(face.overlay(3), "boil3");
    EXPECT_DOUBLE_EQ(face.overlayY(3), 0);
    EXPECT_TRUE(face.faceInFront());
    for (int i = 0; i < 3; ++i) m.addTick();
    for (int n = 1; n <= 6; ++n) EXPECT_EQ(face.overlay(n), "") << n;  // full GAS clears them
    EXPECT_EQ(face.animState(), "cloud_");
    // In GAS every choice is a prefixed idle, even with anticipation wished.
    face.setNeedAnticipate(true);
    face.changeState();
    EXPECT_EQ(face.played().rfind("cloud_idle_", 0), 0u);
    face.setNeedAnticipate(false);
    // Relaxing from gas: sweat overlays at y 20, face behind.
    testing::DropletWorld::advance(1.4);
    testing::DropletWorld::advance(0.01);
    EXPECT_EQ(m.nowHealth, 5);
    EXPECT_EQ(face.overlay(1), "sweat_gas1");
    EXPECT_DOUBLE_EQ(face.overlayY(1), 20);
    EXPECT_FALSE(face.faceInFront());
    // Cooling to -2 from water: "freeze_idle" overlays at y 15.
    m.toDefault();
    m.removeTick();
    m.removeTick();
    EXPECT_EQ(face.overlayLevel(), 2);
    EXPECT_EQ(face.overlay(2), "freeze_idle2");
    EXPECT_DOUBLE_EQ(face.overlayY(2), 15);
    // Death is final.
    face.doDie();
    EXPECT_EQ(face.played(), "Turn_to_black");
    EXPECT_EQ(face.overlayLevel(), 0);
    face.changeState("joy");
    face.update();
    face.changeState("Turn_to_black");
    EXPECT_EQ(face.nowState(), "Turn_to_black");
    // Pause: playback rate 0, the speed factor stays.
    face.onPauseAnim();
    EXPECT_DOUBLE_EQ(face.playbackRate(), 0);
    face.onResumeAnim();
    EXPECT_DOUBLE_EQ(face.playbackRate(), 1);
}

TEST(SkeletonTintFilter, KeysAndConstants) {
    SkeletonTintFilter::setDefault();
    SkeletonTintFilter a(0xFFFFFF, 1), b(0x8EFEFF, 0.5);
    EXPECT_EQ(a.ID(), 3);
    EXPECT_EQ(b.ID(), 5);
    a.setActive(false);
    b.setActive(false);
    EXPECT_EQ(a.ID(), 2);
    EXPECT_EQ(b.ID(), 4);
    EXPECT_EQ(a.getFilterCode(), "");
    EXPECT_EQ(a.myColor(), (std::array<float, 4>{1, 1, 1, 1}));
    EXPECT_NEAR(b.myColor()[0], 142 / 255.0, 1e-6);
    EXPECT_NEAR(b.myColor()[1], 254 / 255.0, 1e-6);
    EXPECT_FLOAT_EQ(b.myColor()[3], 0.5f);
    EXPECT_EQ(b.ones(), (std::array<float, 4>{1, 0.5f, 2, 1}));
    // Uploads only while active: three registers.
    struct Upload : engine::skeleton::FilterContext {
        std::vector<int> registers;
        void setFragmentConstants(int first, std::span<const float>) override { registers.push_back(first); }
    } ctx;
    b.prepareContext(ctx, {nullptr, 256, 128});
    EXPECT_TRUE(ctx.registers.empty());
    b.setActive(true);
    b.prepareContext(ctx, {nullptr, 256, 128});
    EXPECT_EQ(ctx.registers, (std::vector<int>{0, 1, 2}));
    EXPECT_FLOAT_EQ(b.mySize()[1], 64);  // H / 2 / s
    // w = a (y / (H/2) + 0.5): a quarter of the way down the plain average.
    const double y = 128 / 4.0, w = 0.5 * (y / 64 + 0.5);
    EXPECT_DOUBLE_EQ(w, 0.5);
    EXPECT_NE(b.getFilterCode().find("fc1.rgb"), std::string::npos);
    SkeletonTintFilter::setDefault();
    EXPECT_EQ(SkeletonTintFilter().ID(), 3);
}

TEST(LensFlareAndAimDots, Placement) {
    LensFlare flare;
    for (int i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(flare.fleck(i).alpha, 0);  // invisible until driven
    flare.update(0.5);
    for (int i = 0; i < 8; ++i) {
        EXPECT_DOUBLE_EQ(flare.fleck(i).alpha, 1);
        EXPECT_NEAR(flare.fleck(i).x, 0, 1e-12);
    }
    flare.update(0);
    EXPECT_NEAR(flare.fleck(7).x, 57.735, 1e-3);   // offset 100
    EXPECT_NEAR(flare.fleck(3).x, -72.746, 1e-3);  // offset -126
    flare.update(1);
    EXPECT_NEAR(flare.fleck(7).x, -57.735, 1e-3);
    EXPECT_DOUBLE_EQ(flare.fleck(7).alpha, 0);

    Trajectory dots;
    const double d0[] = {50, 75, 100}, d1[] = {75, 125, 175}, s[] = {0.5, 0.42, 0.34};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(std::hypot(dots.dot(i).x, dots.dot(i).y), d0[i], 1e-9);
        EXPECT_NEAR(dots.dot(i).x, -d0[i], 1e-9);  // angle 0 points left
        EXPECT_NEAR(dots.dot(i).scale, s[i], 1e-12);
    }
    dots.update(M_PI / 2, 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(dots.dot(i).y, -d1[i], 1e-9);  // straight up
        EXPECT_NEAR(dots.dot(i).x, 0, 1e-9);
    }
}

TEST(TouchManager, WebAimSnapAndAimDots) {
    const std::pair<double, double> snaps[] = {{0, 45},   {44.9, 45}, {45, 75},   {75, 90},   {90, 90},
                                               {105, 90}, {106, 105}, {130, 105}, {140, 135}, {180, 135}};
    for (const auto& [a, expected] : snaps)
        EXPECT_DOUBLE_EQ(TouchManager::snapIterAngle(a * Options::ANGLE_TO_RADIANS), expected * Options::ANGLE_TO_RADIANS) << a;
    DropletFixture f;
    auto& w = f.make(400, 300);
    TouchManager::updateTrajectory<WaterBoy>(nullptr, 1, 1);  // no droplet: nothing
    TouchManager::updateTrajectory(&w, M_PI / 2, 1);
    EXPECT_TRUE(w.trajectory()->visible());
    EXPECT_NEAR(w.trajectory()->dot(0).y, -75, 1e-9);
    TouchManager::updateTrajectory(&w, M_PI / 2, 0);
    EXPECT_FALSE(w.trajectory()->visible());
}

}  // namespace
}  // namespace tristate
