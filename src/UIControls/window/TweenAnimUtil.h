#pragma once
// Endless eased tweens for buttons and map items: a bob of y, a pulse of the uniform
// scale and a rocking of the rotation, each around the value at the call. Each swing
// starts at the completion of the one before; only a kill of the object's tweens in the
// tweening library ends the chain. The chains never overwrite other tweens of the
// object, so a fade of the same object runs beside them.
#include "engine/display/DisplayObject.h"

namespace tristate {

struct TweenAnimUtil {
    // After `delay`, half a swing (duration x 0.5, cubic ease-out) to start + yOffset
    // (isFirstDown: down the screen) or start - yOffset, then full swings of `duration`
    // (cubic ease-in-out) between the two ends.
    static void addWaveToDisplayObject(engine::display::DisplayObject& object, double duration = 1, double delay = 0,
                                       bool isFirstDown = true, double yOffset = 2.5);
    // The same on the uniform scale; isFirstDown grows first.
    static void addScaleToDisplayObject(engine::display::DisplayObject& object, double duration = 1, double delay = 0,
                                        bool isFirstDown = true, double scaleOffset = 0.04);
    // 5 degrees either side of the rotation at the call, with the default easing;
    // isFirstLeft goes to the angle + 5 degrees first.
    static void addWaveRotateToDisplayObject(engine::display::DisplayObject& object, double duration = 1, double delay = 0,
                                             bool isFirstLeft = true);

    static constexpr double ROTATE_ANGLE = 3.14159265358979323846 / 36;
};

}  // namespace tristate
