#pragma once
// The drawing hook through which an application adds a fragment computation to
// the skeleton's program (e.g. a tint). GL-free: the renderer supplies the
// compiler and the constant upload; this side composes the program text,
// caches compiled programs under the filter's key and calls the filter before
// each draw.
//
// The standard fragment program (GLSL ES 1.0) gives the snippet:
//   vec4 color   the working colour: texture sample × vertex colour; the
//                snippet may change it, the result is what is drawn
//   vec2 vTexel  the interpolated position in the texture, in texture pixels
//                (origin at the texture's top-left corner, y down)
//   vec4 fc0, fc1, fc2   fragment constants 0, 1 and 2, owned by the filter
// For example a vertical tint: `float w = fc1.a * (vTexel.y / fc2.y + 0.5 * fc0.w);
// color.rgb = fc1.rgb * w + color.rgb * (1.0 - w);`
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/skeleton/DrawList.h"

namespace engine::skeleton {

struct FilterTexture {
    const void* handle = nullptr;
    int width = 0, height = 0;
};

// What a filter may do to the rendering context before a draw.
class FilterContext {
public:
    virtual ~FilterContext() = default;
    // Uploads values as fragment constants from register first on, four
    // values per register.
    virtual void setFragmentConstants(int first, std::span<const float> values) = 0;
};

class SkeletonFilter {
public:
    virtual ~SkeletonFilter() = default;
    // Key of the compiled program; two states of one filter use two keys.
    virtual int ID() const = 0;
    // Appended to the standard fragment computation; empty for none.
    virtual std::string getFilterCode() const = 0;
    // Called before each draw with the texture about to be drawn.
    virtual void prepareContext(FilterContext& context, const FilterTexture& texture) = 0;
    // The tint switch of a skeleton display object sets this; filters without
    // an on/off state ignore it.
    virtual bool active() const { return true; }
    virtual void setActive(bool) {}
};

namespace shader {
extern const char* const kVertex;
// The standard fragment program with the filter code inserted.
std::string fragment(std::string_view filterCode);
}  // namespace shader

using ProgramHandle = std::uint32_t;

class SkeletonProgramCache {
public:
    using Compiler = std::function<ProgramHandle(const std::string& vertex, const std::string& fragment)>;
    explicit SkeletonProgramCache(Compiler compiler) : compiler_(std::move(compiler)) {}

    // The plain program without a filter, or the filter's program by its ID,
    // compiled on first use.
    ProgramHandle program(const SkeletonFilter* filter);
    std::size_t compiledCount() const { return byId_.size() + (plain_ ? 1 : 0); }
    // Forgets every program (after the graphics context was lost).
    void clear() {
        byId_.clear();
        plain_.reset();
    }

private:
    Compiler compiler_;
    std::map<int, ProgramHandle> byId_;
    std::optional<ProgramHandle> plain_;
};

// Draws a list through the hook: per item the program of the filter, then
// prepareContext with the item's texture, then submit.
void drawWithFilter(const DrawList& list, SkeletonFilter* filter, SkeletonProgramCache& programs, FilterContext& context,
                    const std::function<void(const DrawItem&, ProgramHandle)>& submit);

}  // namespace engine::skeleton
