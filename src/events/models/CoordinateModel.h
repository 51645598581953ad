#pragma once
// Payload records of the gesture recogniser. One record of each kind is made
// with the recogniser and overwritten by every event of its kind: listeners copy
// what they keep.
namespace tristate {

struct CoordinateModel {
    double x = 0, y = 0;
    CoordinateModel* setValueAndGetThis(double ax = 0, double ay = 0) {
        x = ax, y = ay;
        return this;
    }
};

struct CoordWithDeltaModel {
    double x = 0, y = 0, delta = 0;
    CoordWithDeltaModel* setValueAndGetThis(double ax = 0, double ay = 0, double d = 0) {
        x = ax, y = ay, delta = d;
        return this;
    }
};

struct AngleSwipeModel {
    double angle = 0;   // radians, screen axes (0 right, pi/2 down)
    double length = 0;  // pixels
    double time = 0;    // milliseconds from the first movement to the end
    AngleSwipeModel* setValueAndGetThis(double a = 0, double l = 0, double t = 0) {
        angle = a, length = l, time = t;
        return this;
    }
};

}  // namespace tristate
