#pragma once
// The device's latest tilt as two angles worked out from the accelerometer. A
// class of statics: one accelerometer serves the whole app. The tilt control
// scheme reads angleX every 0.15 s; a menu's tilt parallax may read both.
//
// The desktop runtime has no accelerometer: init() creates nothing, active()
// does nothing and both angles stay 0.
namespace tristate {

class Gyroscope {
public:
    Gyroscope() = delete;

    // Creates the accelerometer when the runtime reports one; once per run.
    static void init();
    // Starts and stops listening to the accelerometer's updates (nothing without one).
    static void active();
    static void deActive();

    static bool isInit() { return isInit_; }
    static bool isListening() { return listening_; }
    static double angleX() { return angleX_; }
    static double angleY() { return angleY_; }

    // One accelerometer reading in units of gravity. The divisors are the sums of
    // squares themselves, with no square root, so a reading (0.5, 0, 0.866) gives
    // angleX = atan(0.5 / 0.75), about 33.7 degrees, not 30. A result that is not a
    // number (0 / 0) is stored as 0.
    static void onUpdate(double x, double y, double z);

    static void resetStatics();

private:
    inline static bool isInit_ = false, accelerometer_ = false, listening_ = false;
    inline static double angleX_ = 0, angleY_ = 0;
};

}  // namespace tristate
