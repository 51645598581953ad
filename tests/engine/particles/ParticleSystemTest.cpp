/*
 * Steps particle systems by fixed amounts of time and checks the counts, ages and positions that
 * follow. Births come at maxParticles / lifespan per second, and random spread is drawn from the
 * seed given to the constructor, which makes runs repeatable. Pool settings are shared beyond a
 * single system, so the fixture restores them after each test.
 */
#include "engine/particles/ParticleSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace engine::particles {
namespace {

// The variances make positions depend on random draws; without them the seed comparison would have
// nothing to tell apart.
ParticleConfig baseConfig(int maxParticles, float lifespan) {
    ParticleConfig c;
    c.maxParticles = maxParticles;
    c.lifespan = lifespan;
    c.speed = 40;
    c.speedVariance = 20;
    c.angleVariance = std::numbers::pi_v<float>;
    c.sourceVarianceX = 5;
    c.startSize = 10;
    c.endSize = 2;
    return c;
}

class ParticleSystemTest : public ::testing::Test {
protected:
    // Without this reset the fixed pool of 1024 set up in one test would carry over into the next.
    // The systems are locals of the test body and are already destroyed by now.
    ~ParticleSystemTest() override { resetParticlePool(); }
};

TEST_F(ParticleSystemTest, EmissionCountsFollowTheRateAndTheSeed) {
    ParticleSystem a(baseConfig(100, 2), 7), b(baseConfig(100, 2), 7), c(baseConfig(100, 2), 8);
    for (auto* s : {&a, &b, &c}) s->start();
    struct Mark {
        int frame;
        std::size_t alive;
    };
    // Each 0.1 s frame adds 5. From frame 20 on, as many expire as are born, so the count holds at
    // 100.
    const Mark marks[] = {{1, 5}, {10, 50}, {19, 95}, {20, 100}, {30, 100}};  // 50 per second, lifespan 2 s
    int frame = 0;
    for (const auto& m : marks) {
        // The frame counter runs on from mark to mark, so marks must be listed in rising order.
        for (; frame < m.frame; ++frame)
            for (auto* s : {&a, &b, &c}) s->advance(0.1);
        EXPECT_EQ(a.count(), m.alive) << "frame " << m.frame;
    }
    ASSERT_EQ(a.count(), b.count());
    bool cDiffers = false;
    for (std::size_t i = 0; i < a.count(); ++i) {
        // Equal seeds must give exactly equal floats, hence no tolerance.
        EXPECT_EQ(a.particles()[i].x, b.particles()[i].x);
        EXPECT_EQ(a.particles()[i].y, b.particles()[i].y);
        cDiffers |= a.particles()[i].x != c.particles()[i].x;
    }
    EXPECT_TRUE(cDiffers);
}

TEST_F(ParticleSystemTest, DurationStopAndCompletion) {
    ParticleSystem s(baseConfig(100, 1), 1);
    int completed = 0;
    s.setOnComplete([&] { ++completed; });
    s.start(0.5);
    for (int i = 0; i < 10; ++i) s.advance(0.1);  // emits for 0.5 s only
    EXPECT_EQ(s.emittedTotal(), 50u);
    EXPECT_FALSE(s.emitting());
    for (int i = 0; i < 10; ++i) s.advance(0.1);
    EXPECT_EQ(s.count(), 0u);
    // The last births at 0.5 s expire by 1.5 s, and the empty steps after that must not fire the
    // callback again.
    EXPECT_EQ(completed, 1);

    s.start();
    s.advance(0.2);
    EXPECT_EQ(s.count(), 20u);
    s.stop();
    s.advance(0.2);
    EXPECT_EQ(s.count(), 20u);  // the live ones run out
    // The total runs on across restarts: 50 from the first run plus 20 from the second.
    EXPECT_EQ(s.emittedTotal(), 70u);
    s.stop(/*clear=*/true);
    EXPECT_EQ(s.count(), 0u);
}

TEST_F(ParticleSystemTest, PauseFreezesEverything) {
    ParticleSystem s(baseConfig(100, 2), 3);
    s.start();
    s.advance(0.3);
    const std::vector<Particle> before(s.particles().begin(), s.particles().end());
    s.pause();
    // Five seconds exceed the 2 s lifespan, so a particle that still aged would be gone.
    for (int i = 0; i < 50; ++i) s.advance(0.1);
    ASSERT_EQ(s.count(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(s.particles()[i].x, before[i].x);
        EXPECT_EQ(s.particles()[i].age, before[i].age);
    }
    s.resume();
    s.advance(0.1);
    // Emission does not catch up on paused time: only the 5 births of this step are added to the
    // 15.
    EXPECT_EQ(s.count(), before.size() + 5);
}

TEST_F(ParticleSystemTest, PoolGrowsPast1024UnlessForbidden) {
    ParticleSystem s(baseConfig(3000, 10), 1);  // 300 per second
    EXPECT_EQ(s.capacity(), 1024u);
    s.start();
    for (int i = 0; i < 50; ++i) s.advance(0.1);
    EXPECT_EQ(s.count(), 1500u);
    EXPECT_GE(s.capacity(), 1500u);

    // The new settings go in before the second system is built. It would reach 1500 like the
    // first, but stops at 1024.
    initParticlePool({.initialPool = 1024, .growable = false, .bufferParticles = 512, .bufferCount = 4});
    ParticleSystem fixed(baseConfig(3000, 10), 1);
    fixed.start();
    for (int i = 0; i < 50; ++i) fixed.advance(0.1);
    EXPECT_EQ(fixed.count(), 1024u);
}

TEST_F(ParticleSystemTest, MovingTheEmitterMovesNewParticlesOnly) {
    ParticleConfig c;
    c.maxParticles = 10;
    c.lifespan = 1;
    c.gravityY = 100;
    ParticleSystem s(c, 1);
    s.start();
    s.advance(0.1);  // one particle at the origin, at rest
    ASSERT_EQ(s.count(), 1u);
    s.setEmitterPosition(50, -20);
    s.advance(0.1);
    ASSERT_EQ(s.count(), 2u);
    // The first fell under gravity; the second appeared at the new emitter.
    EXPECT_FLOAT_EQ(s.particles()[0].x, 0);
    // Velocity is updated before position: 100 * 0.1 gives 10, and 10 * 0.1 moves it by 1. The
    // exact fall, half of g * t * t, would be 0.5.
    EXPECT_NEAR(s.particles()[0].y, 100 * 0.1f * 0.1f, 1e-5);
    EXPECT_FLOAT_EQ(s.particles()[1].x, 50);
    EXPECT_FLOAT_EQ(s.particles()[1].y, -20);
}

TEST_F(ParticleSystemTest, RadialEmitterCirclesTheEmitter) {
    ParticleConfig c;
    c.emitterType = EmitterType::Radial;
    c.maxParticles = 1;
    c.lifespan = 1;
    c.maxRadius = 10;
    c.minRadius = 10;
    c.rotatePerSecond = std::numbers::pi_v<float>;  // half a turn per second
    ParticleSystem s(c, 1);
    s.setEmitterPosition(100, 100);
    s.start();
    s.advance(1.0);  // one per second: the particle appears at the end of this step
    // Half a second at pi per second is a quarter turn. The offset is subtracted from the emitter,
    // so angle 0 lies at x = 100 - 10 = 90 and the quarter turn at y = 90.
    s.advance(0.5);
    ASSERT_EQ(s.count(), 1u);
    const Particle& p = s.particles()[0];
    EXPECT_NEAR(std::hypot(p.x - 100, p.y - 100), 10, 1e-4);
    EXPECT_NEAR(p.x, 100, 1e-3);  // a quarter turn from (90, 100)
    EXPECT_NEAR(p.y, 90, 1e-3);
}

}  // namespace
}  // namespace engine::particles
