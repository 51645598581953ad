/*
 * Stamps one dot image three times into a quad batch, farther out and smaller each time, and keeps
 * the placements for dot().
 */
#include "game/hero/Trajectory.h"

#include <cmath>

#include "storage/AssetsStorage.h"

namespace tristate {

Trajectory::Trajectory() {
    if (auto texture = AssetsStorage::getTextureFromAtlasOfManager("trajectory/aim_circle", "SomeAll")) {
        _image = std::make_shared<engine::display::Image>(texture);
        _image->setPivot(_image->width() / 2, _image->height() / 2);
    }
    update(0, 0);
}

void Trajectory::update(double angle, double delta) {
    // Without the clear, each update would add three more dots to the old ones.
    clear();
    constexpr double kBase = 25;
    const double a = angle - 3.14159265358979323846;
    double length = kBase;
    for (int i = 1; i <= 3; ++i) {
        // Each length builds on the one before. With delta 1 they are 25 * 2 + 25 = 75, (75 - 25)
        // * 3 / 2 + 50 = 125 and (125 - 50) * 4 / 3 + 75 = 175.
        length = (length - kBase * delta * (i - 1)) * (i + 1) / i + kBase * delta * i;
        auto& d = _dots[static_cast<std::size_t>(i - 1)];
        // The base vector turned to angle - pi in screen axes (y down): 0 points left.
        d.x = std::cos(a) * length;
        d.y = std::sin(a) * length;
        d.scale = 0.5 * (1 - 0.16 * (i - 1));
        if (_image) {
            _image->setPosition(static_cast<float>(d.x), static_cast<float>(d.y));
            _image->setScale(static_cast<float>(d.scale));
            addImage(*_image);
        }
    }
}

void Trajectory::dispose() {
    _image.reset();
    QuadBatch::dispose();
}

}  // namespace tristate
