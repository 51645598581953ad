/*
 * Supplies the arithmetic for nesting and measuring objects. A matrix carries points from one
 * space to another, two matrices chain into one, and an inverse leads back; a builder grows a box
 * around points fed to it. All are plain values with no shared state.
 */
#pragma once
// Plain 2D value types of the display list: points, rectangles and affine matrices.
#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::display {

struct Point {
    float x = 0, y = 0;
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    float right() const { return x + width; }
    float bottom() const { return y + height; }
    // All four edges count as inside, so two rectangles that share an edge both contain its
    // points.
    bool contains(float px, float py) const { return px >= x && py >= y && px <= x + width && py <= y + height; }
};

// Maps (x, y) to (a*x + c*y + tx, b*x + d*y + ty).
struct Matrix {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Point apply(float x, float y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }

    // The matrix that applies `first`, then `then`.
    static Matrix concat(const Matrix& first, const Matrix& then) {
        Matrix m;
        m.a = first.a * then.a + first.b * then.c;
        m.b = first.a * then.b + first.b * then.d;
        m.c = first.c * then.a + first.d * then.c;
        m.d = first.c * then.b + first.d * then.d;
        m.tx = first.tx * then.a + first.ty * then.c + then.tx;
        m.ty = first.tx * then.b + first.ty * then.d + then.ty;
        return m;
    }

    Matrix inverted() const {
        float det = a * d - b * c;
        // A matrix that flattens the plane, such as a scale of 0, has no inverse. This result
        // sends every point to (-tx, -ty) instead of dividing by zero.
        if (det == 0) return Matrix{0, 0, 0, 0, -tx, -ty};
        Matrix m;
        m.a = d / det;
        m.b = -b / det;
        m.c = -c / det;
        m.d = a / det;
        // Uses the inverted linear part, so m.a to m.d must be set first. With a = d = 2 and tx =
        // 10, m.a is 0.5 and m.tx is -5: x = 3 maps to 16 and back to 3.
        m.tx = -(m.a * tx + m.c * ty);
        m.ty = -(m.b * tx + m.d * ty);
        return m;
    }
};

// Accumulates points into a bounding rectangle.
struct BoundsBuilder {
    // The box starts inside out, so the first point sets both ends, and a builder without points
    // is recognised by minX > maxX.
    float minX = std::numeric_limits<float>::max(), minY = std::numeric_limits<float>::max();
    float maxX = std::numeric_limits<float>::lowest(), maxY = std::numeric_limits<float>::lowest();
    void add(Point p) {
        minX = std::min(minX, p.x), minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x), maxY = std::max(maxY, p.y);
    }
    void addRect(const Rect& r) {
        add(Point{r.x, r.y});
        add(Point{r.right(), r.bottom()});
    }
    bool empty() const { return minX > maxX; }
    Rect rect() const { return empty() ? Rect{} : Rect{minX, minY, maxX - minX, maxY - minY}; }
};

}  // namespace engine::display
