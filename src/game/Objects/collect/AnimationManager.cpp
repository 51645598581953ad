/*
 * Both tweens animate a plain number from 0 to 1 and turn it into positions in their update
 * callbacks. The number lives in shared memory captured by those callbacks, so it lasts as long as
 * the tween that writes it. The fly-in starts through the tween manager, while the path tween is
 * handed back for the caller to put on a clock.
 */
#include "game/Objects/collect/AnimationManager.h"

#include "Options.h"
#include "engine/physics/Body.h"
#include "game/hero/WaterBoy.h"

namespace tristate {

engine::tween::TweenHandle AnimationManager::toWater(const std::shared_ptr<engine::display::DisplayObject>& object,
                                                     WaterBoy* droplet, std::function<void()> onComplete) {
    // Without an object nothing starts, the handle is empty and onComplete is not called.
    if (!object) return {};
    struct Flight {
        engine::tween::Record progress{0.0};
        double x = 0, y = 0, scaleX = 1, scaleY = 1;
    };
    // The start position and scale are saved because each update overwrites the object's own
    // values.
    auto flight = std::make_shared<Flight>();
    flight->x = object->x(), flight->y = object->y();
    flight->scaleX = object->scaleX(), flight->scaleY = object->scaleY();
    std::weak_ptr<engine::display::DisplayObject> weakObject = object;
    std::weak_ptr<engine::display::DisplayObject> weakDroplet;
    if (droplet) weakDroplet = droplet->weak_from_this();
    engine::tween::TweenVars vars;
    vars.to = {{"value", 1.0}};
    vars.paused = Options::inPause;
    vars.onUpdate = [flight, weakObject, weakDroplet] {
        auto o = weakObject.lock();
        auto held = weakDroplet.lock();
        auto* d = static_cast<WaterBoy*>(held.get());
        // Skips the write only; the tween runs on to its end and onComplete still fires.
        if (!o || !d || !d->ballSensor) return;
        const auto target = d->ballSensor->position();
        const double v = flight->progress.value();
        // Interpolates from the saved start to the target's present position: from x 100 to a
        // droplet at 200, progress 0.5 gives 150, and if the droplet has moved to 240 it gives
        // 170. The scale is then half its start value.
        o->setX(static_cast<float>(flight->x + (target.x - flight->x) * v));
        o->setY(static_cast<float>(flight->y + (target.y - flight->y) * v));
        o->setScaleX(static_cast<float>(flight->scaleX * (1 - v)));
        o->setScaleY(static_cast<float>(flight->scaleY * (1 - v)));
    };
    vars.onComplete = [flight, done = std::move(onComplete)] {
        if (done) done();
    };
    return engine::tween::TweenManager::shared().to(flight->progress, TO_WATER_TIME, std::move(vars));
}

std::shared_ptr<engine::display::Tween> AnimationManager::toLinearTrajectory(std::vector<PositionSetter> targets, double x1,
                                                                             double y1, double x2, double y2, double time) {
    auto progress = std::make_shared<double>(0.0);
    // The tween gets a raw pointer; the callbacks below hold the shared one that keeps the number
    // alive.
    auto tween = std::make_shared<engine::display::Tween>(progress.get(), time);
    auto write = [progress, targets = std::move(targets), x1, y1, x2, y2] {
        const double v = *progress;
        for (auto it = targets.rbegin(); it != targets.rend(); ++it)
            if (*it) (*it)(x1 + (x2 - x1) * v, y1 + (y2 - y1) * v);
    };
    tween->animate([progress] { return *progress; }, [progress](double v) { *progress = v; }, 1.0);
    // A repeat count of 0 means endless, and reverse makes each second pass run back. From x 0 to
    // 80, progress 0.25 writes 20 in both directions.
    tween->setRepeatCount(0).setReverse(true).onUpdate(write);
    return tween;
}

}  // namespace tristate
