#pragma once
// The JSON reader of one skeleton name, bound to the atlas that holds its
// pictures: attachments take their regions from the atlas of that name in the
// asset queue, looked up under the name's region-name prefix.
#include <memory>
#include <optional>
#include <string>

#include "engine/display/AssetQueue.h"
#include "engine/skeleton/AttachmentLoader.h"
#include "engine/skeleton/SkeletonJson.h"
#include "engine/skeleton/TextureRegion.h"

namespace tristate {

// Regions of a named atlas of the queue, as the skeleton runtime sees them.
// The atlas is looked up when a region is asked for, so a released atlas
// simply yields no regions.
class QueueAtlasRegions : public engine::skeleton::RegionProvider {
public:
    QueueAtlasRegions(std::weak_ptr<engine::display::AssetQueue> queue, std::string atlasName)
        : queue_(std::move(queue)), atlasName_(std::move(atlasName)) {}
    std::optional<engine::skeleton::TextureRegion> findRegion(std::string_view name) const override;
    const std::string& atlasName() const { return atlasName_; }

private:
    std::weak_ptr<engine::display::AssetQueue> queue_;
    std::string atlasName_;
};

class SkeletonReader {
public:
    SkeletonReader(std::weak_ptr<engine::display::AssetQueue> queue, std::string atlasName, std::string prefix)
        : regions_(std::move(queue), std::move(atlasName)), loader_(&regions_, std::move(prefix)), json_(&loader_) {}
    SkeletonReader(const SkeletonReader&) = delete;
    SkeletonReader& operator=(const SkeletonReader&) = delete;

    const engine::skeleton::SkeletonJson& json() const { return json_; }
    const std::string& atlasName() const { return regions_.atlasName(); }
    const std::string& prefix() const { return loader_.prefix(); }
    bool attached() const { return loader_.attached(); }
    // Forgets the atlas: later reads find no pictures.
    void detach() { loader_.detach(); }

private:
    QueueAtlasRegions regions_;
    engine::skeleton::AtlasAttachmentLoader loader_;
    engine::skeleton::SkeletonJson json_;
};

}  // namespace tristate
