/*
 * Recycles segments through an object pool: getLine() takes one, gives it two pooled points and
 * copies coordinates into them, and dispose() returns the points, then the segment. setLine() and
 * setxy() need both points, so they are valid only between those calls.
 */
#include "utils/Line.h"

#include <cmath>

namespace tristate {

Line* Line::getLine(P* a, P* b, bool dispose) {
    Line* l = poolOf<Line>().take();
    l->p1 = P::getP();
    l->p2 = P::getP();
    l->disposed_ = false;
    return l->setLine(a, b, dispose);
}

void Line::dispose() {
    if (disposed_) return;
    if (p1) p1->dispose();
    if (p2) p2->dispose();
    p1 = nullptr;
    p2 = nullptr;
    disposed_ = true;
    poolOf<Line>().giveBack(this);
}

Line* Line::setLine(P* a, P* b, bool dispose) {
    p1->setxy(a ? a->x : 0, a ? a->y : 0);
    p2->setxy(b ? b->x : 0, b ? b->y : 0);
    if (dispose) {
        // The segment's own points stay with it.
        auto own = [this](const P* q) { return q == p1 || q == p2; };
        if (a && !own(a)) a->dispose();
        // The comparison with a keeps one point passed for both ends from being given back twice.
        if (b && b != a && !own(b)) b->dispose();
    }
    return this;
}

Line* Line::setxy(double p1X, double p1Y, double p2X, double p2Y) {
    p1->setxy(p1X, p1Y);
    p2->setxy(p2X, p2Y);
    return this;
}

std::string Line::toString() const {
    return "[Line]: " + (p1 ? p1->toString() : std::string("null")) + "; " + (p2 ? p2->toString() : std::string("null"));
}

double Line::getLength(const P* a, const P* b) { return P::distance(a, b); }

// In radians, from a towards b: (0, 0) to (0, 5) gives about 1.571. Both points must be non-null.
double Line::getAngle(const P* a, const P* b) { return std::atan2(b->y - a->y, b->x - a->x); }

}  // namespace tristate
