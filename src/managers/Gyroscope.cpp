/*
 * Turns accelerometer readings into two stored angles in radians, behind a gate: listening can
 * begin only after init() has found a supported sensor.
 */
#include "managers/Gyroscope.h"

#include <cmath>

#include "engine/runtime/Runtime.h"

namespace tristate {

void Gyroscope::init() {
    if (isInit_) return;
    // A failed probe leaves isInit_ false, so a later call probes again.
    if (!engine::runtime::Runtime::hasCurrent() || !engine::runtime::Runtime::current().accelerometerSupported()) return;
    isInit_ = true;
    accelerometer_ = true;
}

void Gyroscope::active() {
    // Called before a successful init(), this changes nothing and has to be repeated afterwards.
    if (accelerometer_) listening_ = true;
}

void Gyroscope::deActive() { listening_ = false; }

void Gyroscope::onUpdate(double x, double y, double z) {
    const double ax = std::atan(x / (y * y + z * z));
    const double ay = std::atan(y / (x * x + z * z));
    angleX_ = std::isnan(ax) ? 0 : ax;
    angleY_ = std::isnan(ay) ? 0 : ay;
}

void Gyroscope::resetStatics() {
    isInit_ = accelerometer_ = listening_ = false;
    angleX_ = angleY_ = 0;
}

}  // namespace tristate
