#pragma once
// The chain of light flecks a liquid droplet shows while it acts as a lens in a
// sun beam: eight images on a line through the droplet's centre, tilted by
// 30 (2k - 1) degrees and faded in and out (alpha 2k up to k = 0.5, then 2 - 2k)
// by the lens position k from 0 to 1.
#include <array>
#include <vector>

#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Quad.h"

namespace tristate {

class LensFlare : public engine::display::DisplayObjectContainer {
public:
    static constexpr double OFFSET_ANGLE = 30;
    static constexpr std::array<double, 8> LENGTHS{-100, -70, -45, -126, -100, 75, 89, 100};
    static constexpr std::array<const char*, 8> NAMES{"rays", "3", "4", "1", "2", "5", "6", "7"};

    explicit LensFlare(int count = 8);
    void update(double value);
    void dispose() override;

    struct Fleck {
        double x = 0, y = 0, alpha = 0;
    };
    const Fleck& fleck(int i) const { return _flecks[static_cast<std::size_t>(i)]; }
    int count() const { return _count; }

private:
    int _count;
    std::array<Fleck, 8> _flecks{};
    std::vector<engine::display::ImagePtr> _imageArr;
};

}  // namespace tristate
