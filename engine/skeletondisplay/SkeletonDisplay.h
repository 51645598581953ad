#pragma once
// A skeleton on the display list: it poses a SkeletonAnimation, builds its draw
// list and hands the triangles to the painter, one call per drawn slot (the
// painter merges consecutive slots of one texture, blend mode and program into
// one batch).
//
// - Clock: add it to the framework's juggler (it is an Animatable) or call
//   advanceTime yourself; advanceTime(0) applies the current animations' pose.
// - Bones written directly (x, y, rotation of skeleton().bones()): call
//   updateWorldTransform() so the drawing and the bounds follow. Do not call
//   advanceTime(0) for that: it re-applies the animations, and every bone an
//   animation keys goes back to the keyed value.
// - Axes: the skeleton is y up, the display list y down; the object flips y,
//   so the skeleton's origin is the object's origin and its bones point up.
//   Scale, position, rotation and mirroring (negative scale) are the display
//   object's.
// - Pictures: the skeleton data must have been read with an attachment loader
//   over AtlasRegionProvider/QueueRegionProvider (see AtlasRegions.h); the
//   object keeps the atlas images it was given alive until dispose(). Slots
//   whose picture lies in another image are left out with one log line.
// - Blend modes: normal and additive are drawn as such; multiply and screen
//   are drawn as normal (the renderer has no such modes).
// - Tint hook: a SkeletonFilter given at construction (or later) becomes the
//   program of every draw (FilterProgram.h); setTint switches its active flag.
#include <memory>
#include <vector>

#include "engine/display/DisplayObject.h"
#include "engine/display/Juggler.h"
#include "engine/display/TextureAtlas.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeletondisplay/FilterProgram.h"

namespace engine::skeletondisplay {

class SkeletonDisplay : public display::DisplayObject, public display::Animatable {
public:
    SkeletonDisplay(std::shared_ptr<const skeleton::SkeletonData> data, display::TextureAtlasPtr atlas,
                    skeleton::SkeletonFilter* filter = nullptr,
                    std::shared_ptr<const skeleton::AnimationStateData> stateData = nullptr);
    ~SkeletonDisplay() override;

    skeleton::SkeletonAnimation& animation() { return anim_; }
    skeleton::Skeleton& skeleton() { return anim_.skeleton(); }
    skeleton::AnimationState& state() { return anim_.state(); }

    // Another atlas image whose regions the skeleton's pictures may use.
    void addAtlas(const display::TextureAtlasPtr& atlas);

    // Mesh attachments drawn or left out.
    void setMeshRendering(bool on);
    bool meshRendering() const { return anim_.meshes; }
    // Scales the time this object's clock advances it by (0 holds it).
    void setPlaybackRate(float rate) { anim_.playbackRate = rate; }
    float playbackRate() const { return anim_.playbackRate; }

    // The tint hook; the filter is not owned and must outlive its use here.
    void setFilter(skeleton::SkeletonFilter* filter);
    skeleton::SkeletonFilter* filter() const { return program_.filter(); }
    // The tint switch: sets the filter's active flag (no effect without a filter).
    void setTint(bool on);
    bool tint() const { return program_.filter() && program_.filter()->active(); }

    void advanceTime(double seconds) override;
    // Recomputes the world transforms from the bones as they stand (after bones
    // were written by hand); the animations are not applied.
    void updateWorldTransform();
    // A disposed skeleton leaves its juggler.
    bool finished() const override { return isDisposed(); }

    void render(display::Painter& painter, const display::Matrix& parentMatrix, float parentAlpha,
                display::BlendMode parentBlend) override;
    // Stops the animation's listeners, forgets the filter and releases the atlas images.
    void dispose() override;

protected:
    display::Rect localBounds() const override;

private:
    const skeleton::DrawList& currentList() const;

    mutable skeleton::SkeletonAnimation anim_;
    mutable bool listDirty_ = true;
    FilterProgram program_;
    std::vector<std::shared_ptr<display::TextureData>> images_;
    std::vector<display::Vertex> vertices_;
    std::vector<std::uint32_t> indices_;
    bool warnedForeign_ = false;
};

using SkeletonDisplayPtr = std::shared_ptr<SkeletonDisplay>;

}  // namespace engine::skeletondisplay
