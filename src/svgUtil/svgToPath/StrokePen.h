/*
 * Keeps just the end point of the last move, line or curve and ignores control points. NaN in both
 * coordinates means no position is set, the state that clear() and dispose() restore.
 */
#pragma once
// The pen of a stroke layer while it reads paths.
#include <limits>

namespace tristate {

class StrokePen {
public:
    // NaN compares unequal even to itself, so an unset pen has to be tested with std::isnan.
    double penPosX = std::numeric_limits<double>::quiet_NaN();
    double penPosY = std::numeric_limits<double>::quiet_NaN();

    void moveTo(double x, double y) { set(x, y); }
    void lineTo(double x, double y) { set(x, y); }
    void curveTo(double, double, double x, double y) { set(x, y); }
    void cubicCurveTo(double, double, double, double, double x, double y) { set(x, y); }
    void clear() { set(std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()); }
    void dispose() { clear(); }

private:
    void set(double x, double y) {
        penPosX = x;
        penPosY = y;
    }
};

}  // namespace tristate
