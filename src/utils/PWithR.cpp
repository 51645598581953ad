/*
 * Moves values of x, y and r in and out of their pool, singly or through the list that owns them.
 * Taking one sets all three fields and marks it live; disposing zeroes them and hands the instance
 * back once per take.
 */
#include "utils/PWithR.h"

#include "utils/NumberText.h"

namespace tristate {

PWithR* PWithR::getPWithR(double x, double y, double r) {
    PWithR* p = poolOf<PWithR>().take();
    p->x = x;
    p->y = y;
    p->r = r;
    p->disposed_ = false;
    return p;
}

void PWithR::dispose() {
    if (disposed_) return;
    x = 0;
    y = 0;
    r = 0;
    disposed_ = true;
    poolOf<PWithR>().giveBack(this);
}

PWithR* PWithR::setxyr(double nx, double ny, double nr) {
    x = nx;
    y = ny;
    r = nr;
    return this;
}

PWithR* PWithR::setPWithR(const PWithR* p) {
    x = p->x;
    y = p->y;
    r = p->r;
    return this;
}

PWithR* PWithR::clone() const { return getPWithR(x, y, r); }

bool PWithR::equals(const PWithR* p) const { return p && x == p->x && y == p->y && r == p->r; }

std::string PWithR::toString() const { return "[PWithR]: " + numberToText(x) + "; " + numberToText(y) + "; " + numberToText(r); }

void PWithRList::truncate(std::size_t n) {
    // Values leave from the end: with a, b, c and n = 1, c and then b go back, so b is the next
    // one taken. An n at or above the size changes nothing.
    while (items_.size() > n) {
        PWithR* p = items_.back();
        items_.pop_back();
        p->dispose();
    }
}

}  // namespace tristate
