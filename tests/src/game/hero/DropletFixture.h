#pragma once
// The droplet on its own: a level-like world with a floor, the droplet built at a
// start point and shown (in the world), and the level's per-frame calls.
#include <cmath>
#include <memory>

#include "DropletWorld.h"
#include "constants/CollisionFilterType.h"
#include "constants/EnumCbType.h"
#include "constants/MaterialType.h"
#include "game/hero/WaterBoy.h"
#include "game/tiles/WaterTermometr.h"

namespace tristate::testing {

class DropletFixture : public DropletWorld {
public:
    DropletFixture() { WaterBoy::setDefault(); }
    ~DropletFixture() {
        if (droplet) droplet->dispose();
        droplet.reset();
    }

    // A floor box of the level's floor kind (callback type, filter and material).
    std::shared_ptr<engine::physics::Body> floorBox(double cx, double cy, double w, double h, double angle = 0,
                                                    engine::physics::CbType type = EnumCbType::FLOOR_TYPE) {
        auto body = staticBox(cx, cy, w, h, type, angle);
        for (const auto& s : body->shapes()) {
            s->setFilter(CollisionFilterType::FLOOR_COLLISION_FILTER);
            s->setMaterial(MaterialType::FLOOR_MATERIAL);
        }
        return body;
    }

    WaterBoy& make(double x, double y, bool shown = true) {
        droplet = WaterBoy::make({x, y});
        if (shown) {
            droplet->show();
            advance(0.51);
        }
        return *droplet;
    }

    // One level frame at the physics rate: step, tweens, then the droplet's frame calls.
    void frame() {
        tick();
        droplet->updateHeroCenterPosition();
        droplet->updateWaterBoy();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

    // Ring health: every value finite, every ball within [lo, hi] of the centre and
    // every neighbour chord within a factor of the nominal one.
    struct Ring {
        bool finite = true;
        double minR = 1e9, maxR = 0, minChord = 1e9, maxChord = 0;
    };
    Ring ring() const {
        Ring r;
        const auto c = droplet->ballSensor->position();
        r.finite = c.finite() && droplet->ballSensor->velocity().finite();
        const auto& balls = droplet->ballBodyList;
        for (std::size_t i = 0; i < balls.size(); ++i) {
            const auto p = balls[i]->position();
            r.finite = r.finite && p.finite() && balls[i]->velocity().finite();
            const double d = (p - c).length();
            r.minR = std::min(r.minR, d);
            r.maxR = std::max(r.maxR, d);
            const double chord = (p - balls[(i + 1) % balls.size()]->position()).length();
            r.minChord = std::min(r.minChord, chord);
            r.maxChord = std::max(r.maxChord, chord);
        }
        return r;
    }
    // Intact: no ball escaped (within 0.35..1.6 of the ring radius) and no chord torn or folded.
    bool intact(double radius = WaterBoy::JOINT_OFFSET, double chord = WaterBoy::JOINT_DISTANCE) const {
        const Ring r = ring();
        return r.finite && r.minR > 0.35 * radius && r.maxR < 1.6 * radius && r.minChord > 0.4 * chord &&
               r.maxChord < 1.8 * chord;
    }

    std::shared_ptr<WaterBoy> droplet;
};

}  // namespace tristate::testing
