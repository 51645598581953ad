/*
 * Point arithmetic on instances drawn from the shared pool of P. The member operations change the
 * point in place and return it for chaining, while clone and the static add, mulScalar and normal
 * take another instance from the pool, which needs its own dispose. Coordinates are zeroed on the
 * way back to the pool and overwritten by getP on the way out.
 */
#include "utils/P.h"

#include <cmath>

#include "utils/NumberText.h"

namespace tristate {

P* P::getP(double x, double y) {
    P* p = poolOf<P>().take();
    p->x = x;
    p->y = y;
    p->disposed_ = false;
    return p;
}

void P::dispose() {
    // A second giveBack would put the same pointer in the free list twice, and two later getP
    // calls would then share one point.
    if (disposed_) return;
    x = 0;
    y = 0;
    disposed_ = true;
    poolOf<P>().giveBack(this);
}

P* P::setxy(double nx, double ny) {
    x = nx;
    y = ny;
    return this;
}

P* P::setP(P* p, bool dispose) {
    x = p->x;
    y = p->y;
    // When p is this point it stays live, since it is also the result handed back.
    if (dispose && p != this) p->dispose();
    return this;
}

P* P::add(P* p, bool dispose) {
    x += p->x;
    y += p->y;
    if (dispose && p != this) p->dispose();
    return this;
}

P* P::sub(P* p, bool dispose) {
    x -= p->x;
    y -= p->y;
    if (dispose && p != this) p->dispose();
    return this;
}

P* P::mulScalar(double s) {
    x *= s;
    y *= s;
    return this;
}

P* P::normal() {
    // The length is taken before x changes, because both divisions need the original one.
    const double len = length();
    x /= len;
    y /= len;
    return this;
}

double P::length() const { return std::sqrt(x * x + y * y); }

P* P::clone() const { return getP(x, y); }

bool P::equals(const P* p) const { return p && x == p->x && y == p->y; }

std::string P::toString() const { return "[P]: " + numberToText(x) + "; " + numberToText(y); }

P* P::add(P* p1, P* p2, bool dispose) {
    P* r = getP(p1->x + p2->x, p1->y + p2->y);
    // The sum already sits in r, so the inputs may be zeroed now. Passing the same point twice
    // works, as its second dispose returns at once.
    if (dispose) {
        p1->dispose();
        p2->dispose();
    }
    return r;
}

P* P::mulScalar(const P* p, double s) { return getP(p->x * s, p->y * s); }

P* P::normal(const P* p) {
    const double len = p->length();
    return getP(p->x / len, p->y / len);
}

double P::dot(const P* p1, const P* p2) { return p1->x * p2->x + p1->y * p2->y; }

double P::distance(const P* p1, const P* p2) {
    const double dx = p1->x - p2->x;
    const double dy = p1->y - p2->y;
    return std::sqrt(dx * dx + dy * dy);
}

void P::rotate(P* p, double rads) {
    const double c = std::cos(rads);
    const double s = std::sin(rads);
    // Both results are worked out before either is stored, since ny still needs the old x. A
    // quarter turn takes (1, 0) to about (0, 1).
    const double nx = p->x * c - p->y * s;
    const double ny = p->x * s + p->y * c;
    p->x = nx;
    p->y = ny;
}

}  // namespace tristate
