/*
 * Composes 2D affine transforms by appending: scale and rotate build a matrix and hand it to
 * concat, while translate adds to the offsets directly, and transformPoint applies the result.
 */
#include "svgUtil/svgParser/Matrix.h"

#include <cmath>

#include "utils/NumberText.h"

namespace tristate {

Matrix::Matrix(double na, double nb, double nc, double nd, double ntx, double nty)
    : a(na), b(nb), c(nc), d(nd), tx(ntx), ty(nty) {}

bool Matrix::isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }

void Matrix::concat(const Matrix& m) {
    // The copy keeps the old values, which the later lines still need once a, b and the rest are
    // overwritten. Scaling by 2 a matrix with tx = 3 gives tx = 6.
    const Matrix s = *this;
    a = m.a * s.a + m.c * s.b;
    b = m.b * s.a + m.d * s.b;
    c = m.a * s.c + m.c * s.d;
    d = m.b * s.c + m.d * s.d;
    tx = m.a * s.tx + m.c * s.ty + m.tx;
    ty = m.b * s.tx + m.d * s.ty + m.ty;
}

void Matrix::translate(double dx, double dy) {
    tx += dx;
    ty += dy;
}

void Matrix::scale(double sx, double sy) { concat(Matrix(sx, 0, 0, sy, 0, 0)); }

void Matrix::rotate(double q) {
    const double cs = std::cos(q);
    const double sn = std::sin(q);
    concat(Matrix(cs, sn, -sn, cs, 0, 0));
}

Vec2 Matrix::transformPoint(double x, double y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }

std::string Matrix::toString() const {
    return "(a=" + numberToText(a) + ", b=" + numberToText(b) + ", c=" + numberToText(c) + ", d=" + numberToText(d) +
           ", tx=" + numberToText(tx) + ", ty=" + numberToText(ty) + ")";
}

}  // namespace tristate
