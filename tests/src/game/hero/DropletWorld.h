#pragma once
// A level-like physics world for the droplet's tests: gravity (0, 1300) in
// Options::space, stepped as the level steps it (1/48 s x 0.625, 10/10
// iterations), with the tweening library advanced by the same 1/48 s.
#include <memory>

#include "Options.h"
#include "engine/physics/Body.h"
#include "engine/physics/Shape.h"
#include "engine/physics/World.h"
#include "engine/tween/TweenManager.h"
#include "game/hero/HeroLevel.h"

namespace tristate::testing {

class DropletWorld {
public:
    static constexpr double kInterval = 1.0 / 48.0;
    DropletWorld() : world(engine::physics::Vec2{0, 1300}) {
        engine::tween::TweenManager::resetStatics();
        Options::space = &world;
        Options::inPause = false;
        Options::isEnd = false;
        Options::inGame = true;
    }
    ~DropletWorld() {
        world.clear();
        Options::space = nullptr;
        Options::inGame = false;
        Options::isEnd = false;
        engine::tween::TweenManager::resetStatics();
        HeroLevel::resetStatics();
    }
    // One level tick: the physics step, then the tweening clock.
    void tick() {
        world.step(kInterval * 0.625, 10, 10);
        engine::tween::TweenManager::shared().advance(kInterval);
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) tick();
    }
    static void advance(double seconds) { engine::tween::TweenManager::shared().advance(seconds); }

    // A static box of the given type (the floor's callback type by default).
    std::shared_ptr<engine::physics::Body> staticBox(double cx, double cy, double w, double h, engine::physics::CbType type,
                                                     double angle = 0) {
        auto body = engine::physics::Body::make(engine::physics::BodyType::Static, {cx, cy});
        body->setRotation(angle);
        auto shape = engine::physics::Polygon::box(w, h);
        shape->cbTypes().add(type);
        body->addShape(shape);
        world.add(body);
        return body;
    }

    engine::physics::World world;
};

}  // namespace tristate::testing
