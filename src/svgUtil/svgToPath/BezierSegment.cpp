/*
 * Evaluates cubic curves whose segments are reused through a pool. getBezierSegment takes a
 * segment and fills it, and dispose zeroes it and hands it back, so a pointer must not be used
 * after dispose.
 */
#include "svgUtil/svgToPath/BezierSegment.h"

#include "utils/P.h"

namespace tristate {

namespace {

// The cubic written as a polynomial in t.
double cubic(double t, double a1, double c1, double c2, double a2) {
    // t = 0 gives a1 and t = 1 gives a2. With a1 = c1 = 0 and c2 = a2 = 10, t = 0.5 gives -2.5 +
    // 7.5 = 5.
    return t * t * t * (a2 + 3 * (c1 - c2) - a1) + 3 * t * t * (a1 - 2 * c1 + c2) + 3 * t * (c1 - a1) + a1;
}

}  // namespace

BezierSegment* BezierSegment::getBezierSegment(double a1x, double a1y, double a2x, double a2y, double c1x, double c1y, double c2x,
                                               double c2y) {
    BezierSegment* s = poolOf<BezierSegment>().take();
    s->disposed_ = false;
    return s->setac(a1x, a1y, a2x, a2y, c1x, c1y, c2x, c2y);
}

BezierSegment* BezierSegment::setac(double na1x, double na1y, double na2x, double na2y, double nc1x, double nc1y, double nc2x,
                                    double nc2y) {
    a1x = na1x;
    a1y = na1y;
    a2x = na2x;
    a2y = na2y;
    c1x = nc1x;
    c1y = nc1y;
    c2x = nc2x;
    c2y = nc2y;
    return this;
}

P* BezierSegment::getP(double t) const { return P::getP(getPX(t), getPY(t)); }

double BezierSegment::getPX(double t) const { return cubic(t, a1x, c1x, c2x, a2x); }

double BezierSegment::getPY(double t) const { return cubic(t, a1y, c1y, c2y, a2y); }

void BezierSegment::dispose() {
    if (disposed_) return;
    setac();
    // The flag keeps a second dispose from giving the same segment back twice.
    disposed_ = true;
    poolOf<BezierSegment>().giveBack(this);
}

}  // namespace tristate
