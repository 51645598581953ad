/*
 * Joins prefix and path into a region name and looks it up in the atlas; once the loader is
 * detached, every lookup reports no picture.
 */
#include "engine/skeleton/AttachmentLoader.h"

namespace engine::skeleton {

std::string AtlasAttachmentLoader::joinRegionName(std::string_view prefix, std::string_view path) {
    if (prefix.empty()) return std::string(path);
    std::string name(prefix);
    if (name.back() != '/') name += '/';
    name += path;
    return name;
}

std::optional<TextureRegion> AtlasAttachmentLoader::resolve(std::string_view path) const {
    if (!atlas_) return std::nullopt;
    return atlas_->findRegion(joinRegionName(prefix_, path));
}

}  // namespace engine::skeleton
