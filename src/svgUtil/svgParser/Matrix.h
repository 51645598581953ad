#pragma once
// A 2D affine matrix mapping (x, y) to (a*x + c*y + tx, b*x + d*y + ty).
// "M followed by N" maps a point first by M, then by N.
#include <string>

namespace tristate {

struct Vec2 {
    double x = 0;
    double y = 0;
};

class Matrix {
public:
    double a = 1;
    double b = 0;
    double c = 0;
    double d = 1;
    double tx = 0;
    double ty = 0;

    Matrix() = default;
    Matrix(double a, double b, double c, double d, double tx, double ty);

    static Matrix identity() { return {}; }
    void setIdentity() { *this = Matrix(); }
    bool isIdentity() const;

    // This matrix followed by m (m is applied afterwards).
    void concat(const Matrix& m);
    // Each appended after the matrix so far, translation and all.
    void translate(double dx, double dy);
    void scale(double sx, double sy);
    // q in radians: (1, 0) goes to (cos q, sin q), from the x axis towards the y axis.
    void rotate(double q);

    Vec2 transformPoint(double x, double y) const;
    bool operator==(const Matrix& o) const = default;
    std::string toString() const;
};

}  // namespace tristate
