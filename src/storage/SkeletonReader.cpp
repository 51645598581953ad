#include "storage/SkeletonReader.h"

namespace tristate {

engine::skeleton::TextureRegion QueueAtlasRegions::toRegion(const engine::display::Texture& texture) {
    engine::skeleton::TextureRegion r;
    const auto& root = texture.root();
    r.texture = root.get();
    r.textureWidth = root ? root->pixelWidth() : 0;
    r.textureHeight = root ? root->pixelHeight() : 0;
    const auto& px = texture.pixelRegion();
    float tw = r.textureWidth > 0 ? static_cast<float>(r.textureWidth) : 1.0f;
    float th = r.textureHeight > 0 ? static_cast<float>(r.textureHeight) : 1.0f;
    r.u = px.x / tw;
    r.v = px.y / th;
    r.u2 = px.right() / tw;
    r.v2 = px.bottom() / th;
    r.rotated = texture.rotated();
    float scale = texture.scale() > 0 ? texture.scale() : 1.0f;
    // Upright size of the stored pixels, in logical units.
    float storedW = (r.rotated ? px.height : px.width) / scale;
    float storedH = (r.rotated ? px.width : px.height) / scale;
    r.width = storedW;
    r.height = storedH;
    if (const auto& frame = texture.frame()) {
        r.originalWidth = frame->width;
        r.originalHeight = frame->height;
        r.offsetX = -frame->x;
        r.offsetY = -frame->y;
    }
    return r;
}

std::optional<engine::skeleton::TextureRegion> QueueAtlasRegions::findRegion(std::string_view name) const {
    auto queue = queue_.lock();
    if (!queue) return std::nullopt;
    auto atlas = queue->getTextureAtlas(atlasName_);
    if (!atlas) return std::nullopt;
    auto texture = atlas->getTexture(name);
    if (!texture) return std::nullopt;
    return toRegion(*texture);
}

}  // namespace tristate
