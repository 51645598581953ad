#pragma once
// Skeleton pictures from the display list's atlases. A region's texture handle
// is the atlas image's TextureData (what the painter batches by); its
// coordinates are those of the atlas image.
//
// Rotated regions: the display atlas stores a rotated picture turned 90 degrees
// clockwise, while a skeleton TextureRegion describes one turned a quarter turn
// counter-clockwise. The two differ by a half turn, so the adapter swaps both
// corners (u <-> u2, v <-> v2): the skeleton's counter-clockwise mapping over the
// swapped corners lands on exactly the texels of the clockwise-stored picture.
//
// Region names follow the attachment loader's joining rule: prefix + "/" + path
// (AtlasAttachmentLoader::joinRegionName), e.g. "dropGraphics/cloudbody".
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/display/AssetQueue.h"
#include "engine/display/TextureAtlas.h"
#include "engine/skeleton/TextureRegion.h"

namespace engine::skeletondisplay {

// The region a display texture covers; nullopt for a texture without pixels.
std::optional<skeleton::TextureRegion> regionOf(const display::Texture& texture);

// The regions of one atlas. Keeps the atlas (and so its image) alive.
class AtlasRegionProvider : public skeleton::RegionProvider {
public:
    explicit AtlasRegionProvider(display::TextureAtlasPtr atlas) : atlas_(std::move(atlas)) {}
    std::optional<skeleton::TextureRegion> findRegion(std::string_view name) const override;
    const display::TextureAtlasPtr& atlas() const { return atlas_; }

private:
    display::TextureAtlasPtr atlas_;
};

// The regions of the asset queue's atlas of a given name, looked up when the
// provider is built; an unknown atlas gives a provider that finds nothing (with
// a log line).
class QueueRegionProvider : public skeleton::RegionProvider {
public:
    QueueRegionProvider(const display::AssetQueue& queue, std::string_view atlasName);
    std::optional<skeleton::TextureRegion> findRegion(std::string_view name) const override;
    const display::TextureAtlasPtr& atlas() const { return atlas_; }

private:
    display::TextureAtlasPtr atlas_;
};

}  // namespace engine::skeletondisplay
