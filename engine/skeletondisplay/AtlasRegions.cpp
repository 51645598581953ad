/*
 * Translates atlas textures into the region form the skeleton module reads, with corners scaled
 * from pixels to texture coordinates and trim offsets measured inside the untrimmed frame. Both
 * providers look a name up in their atlas and pass the hit through regionOf, so a missing atlas,
 * an unknown name and a texture without pixels all come back as nullopt.
 */
#include "engine/skeletondisplay/AtlasRegions.h"

#include <utility>

#include "engine/runtime/Log.h"

namespace engine::skeletondisplay {

std::optional<skeleton::TextureRegion> regionOf(const display::Texture& t) {
    const auto& root = t.root();
    if (!root) return std::nullopt;
    skeleton::TextureRegion r;
    // A raw pointer that owns nothing: the image has to be kept alive elsewhere while the region
    // is in use.
    r.texture = root.get();
    r.textureWidth = root->pixelWidth();
    r.textureHeight = root->pixelHeight();
    const float pw = static_cast<float>(r.textureWidth), ph = static_cast<float>(r.textureHeight);
    const display::Rect& px = t.pixelRegion();
    // A picture 256 pixels wide at x 512 of a 1024 pixel wide image gives u 0.5 and u2 0.75.
    r.u = px.x / pw, r.v = px.y / ph, r.u2 = px.right() / pw, r.v2 = px.bottom() / ph;
    r.rotated = t.rotated();
    if (r.rotated) {
        std::swap(r.u, r.u2);
        std::swap(r.v, r.v2);
    }
    // Logical sizes: the stored picture upright, and the untrimmed frame around it.
    const display::Rect drawn = t.drawnRect();
    r.width = drawn.width, r.height = drawn.height;
    if (const auto& frame = t.frame()) {
        r.originalWidth = frame->width, r.originalHeight = frame->height;
        // The frame's origin is relative to the stored pixels, so a frame x of -3 becomes an
        // offsetX of 3.
        r.offsetX = -frame->x, r.offsetY = -frame->y;
    }
    return r;
}

std::optional<skeleton::TextureRegion> AtlasRegionProvider::findRegion(std::string_view name) const {
    if (!atlas_) return std::nullopt;
    auto t = atlas_->getTexture(name);
    return t ? regionOf(*t) : std::nullopt;
}

QueueRegionProvider::QueueRegionProvider(const display::AssetQueue& queue, std::string_view atlasName)
    : atlas_(queue.getTextureAtlas(atlasName)) {
    if (!atlas_) engine::logLine("[Skeleton] no atlas '" + std::string(atlasName) + "' for skeleton pictures");
}

std::optional<skeleton::TextureRegion> QueueRegionProvider::findRegion(std::string_view name) const {
    if (!atlas_) return std::nullopt;
    auto t = atlas_->getTexture(name);
    return t ? regionOf(*t) : std::nullopt;
}

}  // namespace engine::skeletondisplay
