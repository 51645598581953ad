#pragma once
// The liquid droplet's vertical tint: a colour mixed into the body skeleton,
// weakly at the top of its texture and strongly at the bottom. The skeleton's
// drawing hook appends getFilterCode() to its program, caches programs by ID()
// (two keys per filter: odd while active, even while not) and calls
// prepareContext before each draw, which uploads fragment constants 0 to 2:
//   fc0 = (1, 0.5, 2, s)    fc1 = (R, G, B, a)    fc2 = (W/2/s, H/2/s, W/stageW*s, H/stageH*s)
// Per pixel: w = a * (y / fc2.y + 0.5 * s); rgb = tint * w + rgb * (1 - w).
#include <array>
#include <cstdint>
#include <string>

#include "engine/skeleton/TintHook.h"

namespace tristate {

class SkeletonTintFilter : public engine::skeleton::SkeletonFilter {
public:
    explicit SkeletonTintFilter(std::uint32_t color = 0xFFFFFF, double alpha = 1, double offset = 1);

    static void setDefault() { ALL_THIS_QUANTITY = 0; }
    static void resetStatics() { setDefault(); }

    int ID() const override { return _id; }
    std::string getFilterCode() const override { return _active ? _fragmentProgramCode : std::string(); }
    void prepareContext(engine::skeleton::FilterContext& context, const engine::skeleton::FilterTexture& texture) override;
    bool active() const override { return _active; }
    void setActive(bool on) override;
    void dispose();

    const std::array<float, 4>& ones() const { return _ones; }
    const std::array<float, 4>& myColor() const { return _myColor; }
    const std::array<float, 4>& mySize() const { return _mySize; }
    int thisQuantity() const { return _thisQuantity; }

private:
    void updateID() { _id = (_thisQuantity << 1) + (_active ? 1 : 0); }

    inline static int ALL_THIS_QUANTITY = 0;
    int _id = 0;
    std::array<float, 4> _ones{1, 0.5f, 2, 1};
    std::array<float, 4> _myColor{1, 1, 1, 1};
    std::array<float, 4> _mySize{1, 1, 1, 1};
    std::string _fragmentProgramCode;
    // The tint's colour and alpha are kept as given; the shader reads only the offset.
    [[maybe_unused]] std::uint32_t _color;
    [[maybe_unused]] double _alpha;
    double _offsetValue;
    bool _active = true;
    int _thisQuantity;
};

}  // namespace tristate
