/*
 * Turns a bitmap's alpha into a continuous field that a contour tracer can sample at any point,
 * with a fallback value that counts as empty space.
 */
#include "game/Objects/BitmapDataIso.h"

#include <algorithm>
#include <cmath>

namespace tristate {

BitmapDataIso::BitmapDataIso(std::unique_ptr<engine::display::Bitmap> bitmap, double alphaThreshold)
    : bitmapData_(std::move(bitmap)), alphaThreshold_(alphaThreshold) {
    if (bitmapData_) bounds_ = {0, 0, double(bitmapData_->width()), double(bitmapData_->height())};
}

double BitmapDataIso::iso(double x, double y) const {
    if (!bitmapData_ || bitmapData_->width() <= 0 || bitmapData_->height() <= 0) return alphaThreshold_;
    // A NaN or infinite coordinate cannot be converted to int, so it reads as fully transparent.
    if (!std::isfinite(x) || !std::isfinite(y)) return alphaThreshold_;
    const int w = bitmapData_->width(), h = bitmapData_->height();
    // Clamping happens while the value is still a double, since converting a huge one to int would
    // be undefined.
    const double tx = std::clamp(std::trunc(x), -1.0, double(w));
    const double ty = std::clamp(std::trunc(y), -1.0, double(h));
    const int i = std::clamp(int(tx), 0, w - 1);
    const int j = std::clamp(int(ty), 0, h - 1);
    // Pixels past the right or bottom edge read as alpha 0.
    auto corner = [&](int px, int py) { return alphaThreshold_ - double(bitmapData_->alphaAt(px, py)); };
    const double a = corner(i, j), b = corner(i + 1, j), c = corner(i, j + 1), d = corner(i + 1, j + 1);
    const double fx = x - i, fy = y - j;
    // With threshold 128, a point a quarter of the way from alpha 255 to alpha 0 gives -127 × 0.75
    // + 128 × 0.25 = -63.25, still inside.
    return a * (1 - fx) * (1 - fy) + b * fx * (1 - fy) + c * (1 - fx) * fy + d * fx * fy;
}

void BitmapDataIso::dispose() {
    bounds_ = {};
    bitmapData_.reset();
}

}  // namespace tristate
