/*
 * Places up to eight fleck images at fixed heights, then slides them sideways and fades them
 * together. The constructor fixes each y once, and update derives each x from it.
 */
#include "game/hero/LensFlare.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "storage/AssetsStorage.h"

namespace tristate {

// The clamp keeps each later index inside the eight-entry tables.
LensFlare::LensFlare(int count) : _count(std::clamp(count, 0, 8)) {
    for (int i = 0; i < _count; ++i) {
        _flecks[static_cast<std::size_t>(i)].y = LENGTHS[static_cast<std::size_t>(i)];
        auto texture = AssetsStorage::getTextureFromAtlasOfManager(
            std::string("seedMoleculasWindow/lensFlare/lens_flare_") + NAMES[static_cast<std::size_t>(i)], "SomeAll");
        if (!texture) continue;
        auto image = std::make_shared<engine::display::Image>(texture);
        image->setPivot(image->width() / 2, image->height() / 2);
        image->setY(static_cast<float>(LENGTHS[static_cast<std::size_t>(i)]));
        addChildAt(image, 0);  // each new image beneath the earlier ones
        _imageArr.push_back(image);
    }
    update(0);
}

void LensFlare::update(double k) {
    // k = 0, 0.5 and 1 give -30, 0 and 30 degrees. At k = 1 a fleck at y = -100 goes to x = 57.7;
    // at k = 0.25 alpha is 0.5.
    const double tilt = OFFSET_ANGLE * (k * 2 - 1) * 3.14159265358979323846 / 180;
    const double alpha = k <= 0.5 ? 2 * k : 1 - 2 * (k - 0.5);
    std::size_t image = 0;
    for (int i = 0; i < _count; ++i) {
        auto& f = _flecks[static_cast<std::size_t>(i)];
        f.alpha = alpha;
        f.x = -std::tan(tilt) * f.y;
        if (image < _imageArr.size()) {
            _imageArr[image]->setX(static_cast<float>(f.x));
            _imageArr[image]->setAlpha(static_cast<float>(alpha));
            ++image;
        }
    }
}

void LensFlare::dispose() {
    for (auto& image : _imageArr) image->dispose();
    _imageArr.clear();
    removeChildren();
    DisplayObjectContainer::dispose();
}

}  // namespace tristate
