/*
 * Puts an animated skeleton on the display list. Time steps and pose changes only mark the draw
 * list dirty; currentList rebuilds it when bounds are asked for, while render forces a rebuild
 * each time. Render then flips y, applies the object's matrix and alpha to the vertices and hands
 * each item to the painter, provided its image was registered through addAtlas. After dispose,
 * stepping and rendering do nothing and the bounds are empty.
 */
#include "engine/skeletondisplay/SkeletonDisplay.h"

#include <algorithm>

#include "engine/display/Texture.h"
#include "engine/runtime/Log.h"

namespace engine::skeletondisplay {
namespace {

std::uint8_t channel(float v) {
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    return static_cast<std::uint8_t>(v * 255.f + 0.5f);
}

// Straight colour and alpha to the painter's premultiplied bytes r, g, b, a.
std::uint32_t premultiplied(float r, float g, float b, float a) {
    // Alpha is clamped before it multiplies the colour, so an alpha above 1 cannot brighten it.
    // Red 1 at alpha 0.5 packs as 128 in the lowest byte, with 128 for alpha in the highest.
    a = std::clamp(a, 0.f, 1.f);
    return static_cast<std::uint32_t>(channel(r * a)) | static_cast<std::uint32_t>(channel(g * a)) << 8 |
           static_cast<std::uint32_t>(channel(b * a)) << 16 | static_cast<std::uint32_t>(channel(a)) << 24;
}

display::BlendMode blendOf(skeleton::BlendMode mode, display::BlendMode inherited) {
    // Multiply and screen have no renderer mode: drawn as the inherited (normal) one.
    return mode == skeleton::BlendMode::Additive ? display::BlendMode::Add : inherited;
}

}  // namespace

SkeletonDisplay::SkeletonDisplay(std::shared_ptr<const skeleton::SkeletonData> data, display::TextureAtlasPtr atlas,
                                 skeleton::SkeletonFilter* filter, std::shared_ptr<const skeleton::AnimationStateData> stateData)
    : anim_(std::move(data), std::move(stateData)), program_(filter) {
    addAtlas(atlas);
    anim_.skeleton().setToSetupPose();
    anim_.advanceTime(0);
}

SkeletonDisplay::~SkeletonDisplay() = default;

// Registers the atlas image as one render may draw from. Atlases sharing an image add it once, and
// one without an image is ignored.
void SkeletonDisplay::addAtlas(const display::TextureAtlasPtr& atlas) {
    if (!atlas || !atlas->texture() || !atlas->texture()->root()) return;
    const auto& root = atlas->texture()->root();
    if (std::find(images_.begin(), images_.end(), root) == images_.end()) images_.push_back(root);
}

void SkeletonDisplay::setMeshRendering(bool on) {
    anim_.meshes = on;
    listDirty_ = true;
}

// The program and the animation each keep the pointer, so both are updated together. The program
// does not own the filter, which must outlive its use here or be replaced by null first.
void SkeletonDisplay::setFilter(skeleton::SkeletonFilter* filter) {
    program_.setFilter(filter);
    anim_.filter = filter;
}

// The switch lives in the filter itself, so displays sharing one filter change together.
void SkeletonDisplay::setTint(bool on) {
    if (auto* f = program_.filter()) f->setActive(on);
}

void SkeletonDisplay::advanceTime(double seconds) {
    if (isDisposed()) return;
    anim_.advanceTime(static_cast<float>(seconds));
    listDirty_ = true;
}

void SkeletonDisplay::updateWorldTransform() {
    if (isDisposed()) return;
    anim_.skeleton().updateWorldTransform();
    listDirty_ = true;
}

// Rebuilds at most once per change, so repeated bounds queries between steps reuse the same list.
const skeleton::DrawList& SkeletonDisplay::currentList() const {
    if (listDirty_) {
        anim_.buildDrawList();
        listDirty_ = false;
    }
    return anim_.drawList();
}

display::Rect SkeletonDisplay::localBounds() const {
    float minX, minY, maxX, maxY;
    // The four floats start uninitialised and are read only once bounds has reported success.
    if (isDisposed() || !currentList().bounds(minX, minY, maxX, maxY)) return {};
    // y flips: the skeleton's top is the object's smallest y.
    return {minX, -maxY, maxX - minX, maxY - minY};
}

void SkeletonDisplay::render(display::Painter& painter, const display::Matrix& parentMatrix, float parentAlpha,
                             display::BlendMode parentBlend) {
    if (isDisposed()) return;
    // Bones may have been written since the last step: build from the pose as it stands.
    listDirty_ = true;
    const skeleton::DrawList& list = currentList();
    if (list.items.empty()) return;
    const display::Matrix m = display::Matrix::concat(transformationMatrix(), parentMatrix);
    const float alpha = parentAlpha * this->alpha();
    const display::BlendMode inherited = resolveBlend(blendMode(), parentBlend);
    // A null hook tells the painter there is no filter program for these triangles.
    display::ProgramHook* program = program_.filter() ? &program_ : nullptr;

    const std::size_t n = list.vertexCount();
    // Sized for the whole list so that items keep their own offsets. The range of a skipped item
    // may hold values from an earlier frame, but it is not passed to the painter.
    vertices_.resize(n);
    indices_.resize(list.indices.size());
    for (const skeleton::DrawItem& item : list.items) {
        // Until a registered image matches, this pointer is only compared, since the cast alone
        // does not prove that it points to live TextureData.
        const auto* image = static_cast<const display::TextureData*>(item.texture);
        const bool known = std::any_of(images_.begin(), images_.end(), [&](const auto& d) { return d.get() == image; });
        if (!known) {
            if (!warnedForeign_) {
                engine::logLine("[Skeleton] a picture lies outside the skeleton's atlas images; left out");
                warnedForeign_ = true;
            }
            continue;
        }
        const float tw = static_cast<float>(image->pixelWidth()), th = static_cast<float>(image->pixelHeight());
        for (std::uint32_t i = item.firstVertex; i < item.firstVertex + item.vertexCount; ++i) {
            const float sx = list.positions[i * 2], sy = -list.positions[i * 2 + 1];
            const float u = list.uvs[i * 2], v = list.uvs[i * 2 + 1];
            const float* c = &list.colors[i * 4];
            const display::Point p = m.apply(sx, sy);
            // The last two values are the position in texture pixels: u 0.25 in a 2048 pixel wide
            // image gives 512. Only the alpha is scaled by the display's alpha here, as
            // premultiplied carries it into the colour.
            vertices_[i] = display::Vertex{p.x, p.y, u, v, premultiplied(c[0], c[1], c[2], c[3] * alpha), u * tw, v * th};
        }
        for (std::uint32_t k = item.firstIndex; k < item.firstIndex + item.indexCount; ++k) indices_[k] = list.indices[k];
        painter.drawTriangles(vertices_.data() + item.firstVertex, item.vertexCount, indices_.data() + item.firstIndex,
                              item.indexCount, image, tw, th, blendOf(item.blend, inherited), program);
    }
}

// The base class is disposed last, after the listeners, filter and images are let go; a second
// call returns at the guard.
void SkeletonDisplay::dispose() {
    if (isDisposed()) return;
    anim_.state().clearAllListeners();
    setFilter(nullptr);
    images_.clear();
    images_.shrink_to_fit();
    vertices_ = {};
    indices_ = {};
    DisplayObject::dispose();
}

}  // namespace engine::skeletondisplay
