#pragma once
// Named regions of one texture, read from Sparrow-style XML:
//   <TextureAtlas imagePath="..."><SubTexture name x y width height
//       [frameX frameY frameWidth frameHeight] [rotated="true"]/></TextureAtlas>
// Coordinates are pixels of the atlas image.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display/Texture.h"

namespace engine::display {

class TextureAtlas {
public:
    explicit TextureAtlas(TexturePtr texture) : texture_(std::move(texture)) {}
    // Null with `error` set when the XML is not an atlas description.
    static std::shared_ptr<TextureAtlas> fromXml(TexturePtr texture, std::string_view xml, std::string* error = nullptr);
    // True when the XML's root element is <TextureAtlas>.
    static bool isAtlasXml(std::string_view xml);

    // Region and frame in atlas pixels.
    void addRegion(const std::string& name, Rect region, std::optional<Rect> frame = {}, bool rotated = false);
    void removeRegion(const std::string& name);
    // Null when the atlas has no such region.
    TexturePtr getTexture(std::string_view name) const;
    // Regions whose names begin with `prefix`, in ascending name order.
    std::vector<TexturePtr> getTextures(std::string_view prefix = {}) const;
    std::vector<std::string> names(std::string_view prefix = {}) const;
    const TexturePtr& texture() const { return texture_; }
    const std::string& imagePath() const { return imagePath_; }
    void dispose();

private:
    TexturePtr texture_;
    std::string imagePath_;
    std::map<std::string, TexturePtr, std::less<>> regions_;
};

using TextureAtlasPtr = std::shared_ptr<TextureAtlas>;

}  // namespace engine::display
