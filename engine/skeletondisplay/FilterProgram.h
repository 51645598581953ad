#pragma once
// Turns a skeleton tint filter into a display-list program: the filter's ID is
// the program key, its filter code the snippet, and its prepareContext runs
// right before each draw with fragment constants 0 to 2 and the size of the
// texture about to be drawn.
//
// Snippet contract (GLSL 3.30, appended to the renderer's standard program):
//   vec4 color     the working colour, premultiplied alpha; the snippet changes it
//   vec2 vTexel    the interpolated position in the atlas texture, in texture
//                  pixels (origin at the texture's top-left corner, y down);
//                  for skeleton draws vLocal holds the same value
//   vec4 fc0, fc1, fc2   fragment constants 0, 1 and 2, owned by the filter
// The code runs inside its own block, so it may declare local variables. After
// it the colour is clamped to a valid premultiplied one (no channel above alpha),
// so a tint that ignores alpha cannot light up transparent texels.
// prepareContext receives the atlas image's pixel size; its handle is null
// (the renderer does not pass the texture itself to programs).
#include <string>

#include "engine/display/Painter.h"
#include "engine/skeleton/TintHook.h"

namespace engine::skeletondisplay {

// Writes a filter's constant uploads into the renderer's fragment constants
// (registers outside 0..2 are ignored).
class ConstantsContext : public skeleton::FilterContext {
public:
    explicit ConstantsContext(display::ProgramConstants& constants) : constants_(constants) {}
    void setFragmentConstants(int first, std::span<const float> values) override;

private:
    display::ProgramConstants& constants_;
};

class FilterProgram : public display::ProgramHook {
public:
    explicit FilterProgram(skeleton::SkeletonFilter* filter = nullptr) : filter_(filter) {}
    void setFilter(skeleton::SkeletonFilter* filter) { filter_ = filter, cachedKey_ = kNoKey; }
    skeleton::SkeletonFilter* filter() const { return filter_; }

    int programKey() const override { return filter_ ? filter_->ID() : 0; }
    // Empty while the filter gives no code. The text is built once per key.
    std::string snippet() const override;
    void prepareContext(display::ProgramConstants& constants, float textureWidth, float textureHeight) override;

    // The snippet text for a filter's code.
    static std::string wrap(const std::string& filterCode);

private:
    static constexpr int kNoKey = -0x7fffffff;
    skeleton::SkeletonFilter* filter_;
    mutable int cachedKey_ = kNoKey;
    mutable std::string cached_;
};

}  // namespace engine::skeletondisplay
