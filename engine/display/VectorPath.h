#pragma once
// Outlines built from moves, lines and cubic curves, flattened into closed
// polygons, with an even-odd triangulation (holes and overlaps follow the
// even-odd rule) and an even-odd scanline fill for CPU bitmaps.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/display/Geometry.h"

namespace engine::display {

class VectorPath {
public:
    void moveTo(float x, float y);
    void lineTo(float x, float y);
    void curveTo(float cx, float cy, float x, float y);  // quadratic
    void cubicCurveTo(float c1x, float c1y, float c2x, float c2y, float x, float y);
    void clear() { contours_.clear(); }
    bool empty() const;
    Point pen() const { return pen_; }
    // Flattened contours; each is closed implicitly from its last point to its first.
    const std::vector<std::vector<Point>>& contours() const { return contours_; }

private:
    std::vector<std::vector<Point>> contours_;
    Point pen_;
};

// Triangles covering the even-odd interior of closed contours. Vertices are
// appended to `vertices`; indices refer to them.
void triangulateEvenOdd(const std::vector<std::vector<Point>>& contours, std::vector<Point>& vertices,
                        std::vector<std::uint32_t>& indices);

// Calls span(y, x0, x1) for each pixel row y in [0, height) and each run of pixel
// columns [x0, x1) whose centres lie inside the even-odd interior.
void scanlineEvenOdd(const std::vector<std::vector<Point>>& contours, int width, int height,
                     const std::function<void(int y, int x0, int x1)>& span);

}  // namespace engine::display
