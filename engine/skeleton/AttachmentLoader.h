#pragma once
// Finds the pictures of attachments while skeleton data is read.
//
// Joining rule of AtlasAttachmentLoader: the region name is the prefix, a "/",
// and the attachment's path (its "path" field, else its name); with an empty
// prefix it is the path alone. So under the prefix "dropGraphics" the
// attachment "cloudbody" takes the region "dropGraphics/cloudbody". A prefix
// that already ends in "/" gets no second one.
#include <optional>
#include <string>
#include <string_view>

#include "engine/skeleton/TextureRegion.h"

namespace engine::skeleton {

class AttachmentLoader {
public:
    virtual ~AttachmentLoader() = default;
    // The picture of an attachment path; nullopt when there is none.
    virtual std::optional<TextureRegion> resolve(std::string_view path) const = 0;
    // The full region name the path resolves to, for messages.
    virtual std::string regionName(std::string_view path) const { return std::string(path); }
};

class AtlasAttachmentLoader : public AttachmentLoader {
public:
    AtlasAttachmentLoader(const RegionProvider* atlas, std::string prefix) : atlas_(atlas), prefix_(std::move(prefix)) {}

    static std::string joinRegionName(std::string_view prefix, std::string_view path);

    std::optional<TextureRegion> resolve(std::string_view path) const override;
    std::string regionName(std::string_view path) const override { return joinRegionName(prefix_, path); }

    // Forgets the atlas: later reads find no pictures. Data read before keeps
    // the regions it found.
    void detach() { atlas_ = nullptr; }
    bool attached() const { return atlas_ != nullptr; }
    const std::string& prefix() const { return prefix_; }

private:
    const RegionProvider* atlas_;
    std::string prefix_;
};

}  // namespace engine::skeleton
