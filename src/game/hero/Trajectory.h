#pragma once
// The aim dots over a liquid droplet on a web: three copies of one dot in a
// quad batch at 50 + 25 d, 75 + 50 d and 100 + 75 d from the centre (d the
// delta, 0 to 1), scales 0.5, 0.42 and 0.34, along the angle - pi (angle 0
// points left, pi/2 up, pi right). The batch is redrawn only by update.
#include <array>
#include <memory>

#include "engine/display/Quad.h"
#include "engine/display/QuadBatch.h"

namespace tristate {

class Trajectory : public engine::display::QuadBatch {
public:
    struct Dot {
        double x = 0, y = 0, scale = 0;
    };
    Trajectory();
    void update(double angle, double delta);
    void dispose() override;
    const Dot& dot(int i) const { return _dots[static_cast<std::size_t>(i)]; }

private:
    engine::display::ImagePtr _image;
    std::array<Dot, 3> _dots{};
};

}  // namespace tristate
