/*
 * Builds the shader snippet and the colour constants once at construction, then works out the size
 * constants before each draw from the texture and the current stage size. Switching the filter on
 * or off changes only the flag and the ID derived from it.
 */
#include "utils/SkeletonTintFilter.h"

#include "utils/ScreenMetrics.h"

namespace tristate {

SkeletonTintFilter::SkeletonTintFilter(std::uint32_t color, double alpha, double offset)
    : _color(color), _alpha(alpha), _offsetValue(offset), _thisQuantity(++ALL_THIS_QUANTITY) {
    // The ID is built from _thisQuantity, which the initializer list has just drawn from the
    // counter: a filter numbered 3 gets ID 7 while active and 6 while not.
    setActive(true);
    _ones = {1, 0.5f, 2, static_cast<float>(offset)};
    // Each 8-bit channel is shifted down and scaled to 0..1, so 0xFF8000 becomes about (1, 0.5,
    // 0).
    _myColor = {static_cast<float>((color >> 16) & 0xFF) / 255.f, static_cast<float>((color >> 8) & 0xFF) / 255.f,
                static_cast<float>(color & 0xFF) / 255.f, static_cast<float>(alpha)};
    // vTexel.y is the pixel's row in the texture (origin top, y down); the colour is
    // premultiplied, so the tint is scaled by the texel's alpha.
    _fragmentProgramCode =
        "float k = vTexel.y / fc2.y + fc0.y * fc0.w;\n"
        "float w = fc1.a * k;\n"
        "color.rgb = fc1.rgb * (w * color.a) + color.rgb * (1.0 - w);\n";
}

void SkeletonTintFilter::setActive(bool on) {
    _active = on;
    updateID();
}

void SkeletonTintFilter::prepareContext(engine::skeleton::FilterContext& context,
                                        const engine::skeleton::FilterTexture& texture) {
    if (!_active) return;
    const double s = _offsetValue;
    const double w = texture.width, h = texture.height;
    // The stage size is 0 until a view port has been set; 1 then stands in to keep the divisions
    // below finite.
    const double stageW = ScreenMetrics::width() > 0 ? ScreenMetrics::width() : 1,
                 stageH = ScreenMetrics::height() > 0 ? ScreenMetrics::height() : 1;
    // With h = 200 and s = 1 the second value is 100, so at alpha 0.3 the tint weight runs from
    // 0.15 at the top edge to 0.75 at the bottom.
    _mySize = {static_cast<float>(w * 0.5 / s), static_cast<float>(h * 0.5 / s), static_cast<float>(w / stageW * s),
               static_cast<float>(h / stageH * s)};
    context.setFragmentConstants(0, _ones);
    context.setFragmentConstants(1, _myColor);
    context.setFragmentConstants(2, _mySize);
}

// The flag and ID stay as they were, but getFilterCode returns an empty string from here on, even
// while active.
void SkeletonTintFilter::dispose() { _fragmentProgramCode.clear(); }

}  // namespace tristate
