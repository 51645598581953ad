#pragma once
// The game's droplet soft body built from engine types only: a heavy centre sensor and twelve
// ring balls on soft pivots and three sets of soft distance joints, with the game's materials,
// filters, rest weighting and the instant form of its ice and water tuning. The world is
// stepped as the game steps it: 1/48 s x 0.625 with 10/10 iterations under gravity (0, 1300).
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "Filters.h"

namespace physics_test {
using namespace engine::physics;

constexpr double kGameGravity = 1300.0;
constexpr double kBallRadius = 5.5;
constexpr double kCentreRadius = 22.5;
constexpr double kRing = 25.25;

inline std::shared_ptr<Material> waterMaterial() { return Material::make(0, 1, 2, 1, 100); }
inline std::shared_ptr<Material> iceMaterial() { return Material::make(0, 1, 2, 1, 100); }
inline std::shared_ptr<Material> floorMaterial() { return Material::make(0, 1, 2, 1, 0.042); }
inline auto waterCentreFilter() { return same(256, 256); }

struct Droplet {
    std::shared_ptr<Compound> compound = Compound::make();
    std::shared_ptr<Body> centre;
    std::vector<std::shared_ptr<Body>> balls;  // ring ball j at index j (0 on top, clockwise)
    std::vector<std::shared_ptr<PivotJoint>> pivots;
    std::vector<std::shared_ptr<DistanceJoint>> chords;

    static Vec2 ringOffset(int j, double radius = kRing) {
        double a = -std::numbers::pi / 2;
        for (int k = 0; k < j; ++k) a += std::numbers::pi / 6;
        return {radius * std::cos(a), radius * std::sin(a)};
    }

    explicit Droplet(Vec2 at) {
        centre = Body::make(BodyType::Dynamic, at);
        centre
            ->addShape(Circle::make(kCentreRadius, {}, Material::make(0, 1, 2, 1, Material::kDefaultRollingFriction),
                                    waterCentreFilter()))
            ->setSensorEnabled(true);
        compound->addBody(centre);
        for (int j = 0; j < 12; ++j) {
            auto ball = Body::make(BodyType::Dynamic, at + ringOffset(j));
            ball->addShape(Circle::make(kBallRadius, {}, waterMaterial(), waterBalls()));
            compound->addBody(ball);
            balls.push_back(ball);
            auto p = PivotJoint::make(centre, ball, ringOffset(j), {});
            soft(*p, 5.5);
            compound->addJoint(p);
            pivots.push_back(p);
        }
        // The game keeps its balls newest first; the chords join list neighbours 1, 2 and 4 apart.
        auto listBall = [&](int i) { return balls[11 - ((i % 12 + 12) % 12)]; };
        const int step[3] = {1, 2, 4};
        const double hz[3] = {10, 8.5, 6};
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < 12; ++i) {
                auto a = listBall(i), b = listBall(i + step[k]);
                double len = 2 * kRing * std::sin(step[k] * std::numbers::pi / 12);
                auto d = DistanceJoint::make(a, b, {}, {}, len, len);
                soft(*d, hz[k]);
                compound->addJoint(d);
                chords.push_back(d);
            }
        restWeighting();
    }

    static void soft(Joint& j, double hz) {
        j.setStiff(false);
        j.setFrequency(hz);
        j.setDamping(0.3);
        j.setIgnore(true);
    }

    // The heavy bottom the game gives a droplet at rest: list index n = 6 at rotation 0, so
    // ring ball 5 x 4.5, balls 4 and 6 x 12, balls 3 and 7 x 7.5.
    void restWeighting() {
        const double base = balls[0]->gravMass();
        const int n = static_cast<int>(std::trunc((centre->rotation() + std::numbers::pi) / (std::numbers::pi / 6))) % 12;
        for (int i = 0; i < 12; ++i) {
            int d = std::min((i - n + 12) % 12, (n - i + 12) % 12);
            double f = d == 0 ? 4.5 : d == 1 ? 12 : d == 2 ? 7.5 : 1;
            balls[11 - i]->setGravMass(base * f);
        }
    }

    // Ice: stiff ring at 50 Hz, damping 1, odd pivots out of force, balls collide with sponges.
    void freeze() {
        for (int j = 0; j < 12; ++j) {
            auto& p = *pivots[j];
            p.setFrequency(50);
            p.setDamping(1);
            p.setActive(j % 2 == 0);
            p.setStiff(j % 2 == 1);
        }
        for (auto& b : balls) {
            b->shapes()[0]->setFilter(waterBallsNoWater());
            b->shapes()[0]->setMaterial(iceMaterial());
        }
    }

    Vec2 ringMean() const {
        Vec2 m;
        for (auto& b : balls) m += b->position();
        return m / 12.0;
    }
    double maxRingRadius() const {
        double r = 0;
        Vec2 m = ringMean();
        for (auto& b : balls) r = std::max(r, (b->position() - m).length());
        return r;
    }
    double maxBallSpeed() const {
        double v = 0;
        for (auto& b : balls) v = std::max(v, b->velocity().length());
        return v;
    }
    bool asleep() const {
        for (auto& b : balls)
            if (!b->isSleeping()) return false;
        return true;
    }
};

// One game step.
inline void gameStep(World& world) { world.step(kStep, 10, 10); }

}  // namespace physics_test
