#pragma once
// A scalar field over a bitmap's alpha for marching squares: negative where a pixel is
// more opaque than the threshold, positive where it is more transparent, blended
// bilinearly between pixel points. The field owns its bitmap and releases it in dispose.
#include <memory>

#include "engine/display/Bitmap.h"
#include "engine/physics/Types.h"

namespace tristate {

class BitmapDataIso {
public:
    explicit BitmapDataIso(std::unique_ptr<engine::display::Bitmap> bitmap, double alphaThreshold = 128);

    double iso(double x, double y) const;
    void dispose();

    const engine::display::Bitmap* bitmapData() const { return bitmapData_.get(); }
    double alphaThreshold() const { return alphaThreshold_; }
    const engine::physics::Bounds& bounds() const { return bounds_; }

private:
    std::unique_ptr<engine::display::Bitmap> bitmapData_;
    double alphaThreshold_;
    engine::physics::Bounds bounds_;
};

}  // namespace tristate
