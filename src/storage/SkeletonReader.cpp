#include "storage/SkeletonReader.h"

#include "engine/skeletondisplay/AtlasRegions.h"

namespace tristate {

std::optional<engine::skeleton::TextureRegion> QueueAtlasRegions::findRegion(std::string_view name) const {
    auto queue = queue_.lock();
    if (!queue) return std::nullopt;
    auto atlas = queue->getTextureAtlas(atlasName_);
    if (!atlas) return std::nullopt;
    auto texture = atlas->getTexture(name);
    if (!texture) return std::nullopt;
    // The display list's adapter also maps rotated and trimmed regions.
    return engine::skeletondisplay::regionOf(*texture);
}

}  // namespace tristate
