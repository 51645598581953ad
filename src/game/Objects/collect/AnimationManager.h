#pragma once
// The two tweens that the small collectibles share: the 0.2 s fly-in that pulls a
// taken object into the droplet's centre while shrinking it to nothing (atoms, puzzle
// pieces, fireflies), and the endless back-and-forth path of a moving firefly.
#include <functional>
#include <memory>
#include <vector>

#include "engine/display/DisplayObject.h"
#include "engine/display/Tween.h"
#include "engine/tween/TweenManager.h"

namespace tristate {

class WaterBoy;

struct AnimationManager {
    static constexpr double TO_WATER_TIME = 0.2;

    // Starts the fly-in of `object` into `droplet` (its centre body is read on every
    // update, so the target follows the moving droplet). Created stopped while the level
    // is paused; the caller keeps the handle to pause, resume and kill it. The droplet is
    // held weakly: a droplet gone mid-flight leaves the object where it is.
    static engine::tween::TweenHandle toWater(const std::shared_ptr<engine::display::DisplayObject>& object, WaterBoy* droplet,
                                              std::function<void()> onComplete = nullptr);

    // A progress value that runs 0 -> 1 -> 0 ... in `time` seconds each way with linear
    // timing; each update writes (x1 + (x2 - x1) v, y1 + (y2 - y1) v) through every
    // setter, last first. Not yet on a clock: the caller adds it to the juggler.
    using PositionSetter = std::function<void(double x, double y)>;
    static std::shared_ptr<engine::display::Tween> toLinearTrajectory(std::vector<PositionSetter> targets, double x1, double y1,
                                                                      double x2, double y2, double time);
};

}  // namespace tristate
