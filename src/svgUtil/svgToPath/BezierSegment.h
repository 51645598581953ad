#pragma once
// A pooled cubic Bezier segment: start anchor a1, end anchor a2, control points c1 and c2.
#include <cstddef>
#include <vector>

#include "utils/ObjectPool.h"

namespace tristate {

class P;

class BezierSegment {
public:
    double a1x = 0, a1y = 0;
    double a2x = 0, a2y = 0;
    double c1x = 0, c1y = 0;
    double c2x = 0, c2y = 0;

    // The anchors first, then the control points.
    static BezierSegment* getBezierSegment(double a1x, double a1y, double a2x, double a2y, double c1x, double c1y, double c2x,
                                           double c2y);
    BezierSegment* setac(double a1x = 0, double a1y = 0, double a2x = 0, double a2y = 0, double c1x = 0, double c1y = 0,
                         double c2x = 0, double c2y = 0);

    // The point at 0 <= t <= 1, as a pooled point or as its coordinates.
    P* getP(double t) const;
    double getPX(double t) const;
    double getPY(double t) const;

    // First call only: zeroes the values and gives the segment back.
    void dispose();
    void doNoDispose() { disposed_ = false; }
    bool isDisposed() const { return disposed_; }

    static std::size_t pullCount() { return poolOf<BezierSegment>().pullCount(); }
    static std::size_t allCount() { return poolOf<BezierSegment>().allCount(); }
    static const std::vector<BezierSegment*>& pull() { return poolOf<BezierSegment>().pull(); }

private:
    friend class ObjectPool<BezierSegment>;
    BezierSegment() = default;
    bool disposed_ = true;
};

}  // namespace tristate
