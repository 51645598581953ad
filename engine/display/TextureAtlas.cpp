/*
 * Builds a lookup from region names to sub-textures out of an XML description. The XML is parsed
 * into pixel rectangles, which are checked, converted to the atlas texture's logical units and
 * passed to Texture::sub. The resulting textures share the atlas texture's pixel data instead of
 * copying it. Lookups then read the sorted map, by exact name or by prefix.
 */
#include "engine/display/TextureAtlas.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstring>

#include "engine/runtime/Log.h"

namespace engine::display {

bool TextureAtlas::isAtlasXml(std::string_view xml) {
    pugi::xml_document doc;
    return doc.load_buffer(xml.data(), xml.size()) && std::strcmp(doc.document_element().name(), "TextureAtlas") == 0;
}

// Tests the XML, then its root element, then the texture, and stops at the first failure. A bad or
// nameless region is skipped without failing the atlas. On success `error` is left untouched.
std::shared_ptr<TextureAtlas> TextureAtlas::fromXml(TexturePtr texture, std::string_view xml, std::string* error) {
    pugi::xml_document doc;
    auto parsed = doc.load_buffer(xml.data(), xml.size());
    auto fail = [&](const std::string& e) -> std::shared_ptr<TextureAtlas> {
        if (error) *error = e;
        return nullptr;
    };
    if (!parsed) return fail(std::string("malformed XML: ") + parsed.description());
    auto root = doc.document_element();
    if (std::strcmp(root.name(), "TextureAtlas") != 0) return fail("not a texture atlas description");
    if (!texture) return fail("no texture for the atlas");
    auto atlas = std::make_shared<TextureAtlas>(std::move(texture));
    atlas->imagePath_ = root.attribute("imagePath").as_string();
    for (auto sub : root.children("SubTexture")) {
        std::string name = sub.attribute("name").as_string();
        if (name.empty()) continue;
        Rect region{sub.attribute("x").as_float(), sub.attribute("y").as_float(), sub.attribute("width").as_float(),
                    sub.attribute("height").as_float()};
        std::optional<Rect> frame;
        float fw = sub.attribute("frameWidth").as_float(), fh = sub.attribute("frameHeight").as_float();
        // Both sizes must be positive for a frame to exist; missing attributes read as 0, so an
        // untrimmed region gets none.
        if (fw > 0 && fh > 0) frame = Rect{sub.attribute("frameX").as_float(), sub.attribute("frameY").as_float(), fw, fh};
        // A number beyond float range reads as infinity; such a region cannot be drawn.
        auto usable = [](const Rect& r) {
            return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height) &&
                   r.width >= 0 && r.height >= 0;
        };
        if (!usable(region) || (frame && !usable(*frame))) {
            engine::logLine("[TextureAtlas] skipped region '" + name + "' of '" + atlas->imagePath_ + "': bad coordinates");
            continue;
        }
        atlas->addRegion(name, region, frame, sub.attribute("rotated").as_bool());
    }
    return atlas;
}

void TextureAtlas::addRegion(const std::string& name, Rect region, std::optional<Rect> frame, bool rotated) {
    // Texture::sub multiplies the region by the parent's scale, so it is divided out here: at
    // scale 2, x = 64 becomes 32 and is stored as 64 root pixels again. The frame stays in logical
    // units. Adding an existing name replaces its texture.
    float s = texture_ ? texture_->scale() : 1;
    Rect logical{region.x / s, region.y / s, region.width / s, region.height / s};
    if (frame) *frame = Rect{frame->x / s, frame->y / s, frame->width / s, frame->height / s};
    regions_[name] = Texture::sub(texture_, logical, frame, rotated);
}

void TextureAtlas::removeRegion(const std::string& name) { regions_.erase(name); }

TexturePtr TextureAtlas::getTexture(std::string_view name) const {
    auto it = regions_.find(name);
    return it == regions_.end() ? nullptr : it->second;
}

std::vector<TexturePtr> TextureAtlas::getTextures(std::string_view prefix) const {
    std::vector<TexturePtr> out;
    for (const auto& [name, t] : regions_)
        if (std::string_view(name).substr(0, prefix.size()) == prefix) out.push_back(t);
    return out;
}

std::vector<std::string> TextureAtlas::names(std::string_view prefix) const {
    std::vector<std::string> out;
    for (const auto& [name, t] : regions_)
        if (std::string_view(name).substr(0, prefix.size()) == prefix) out.push_back(name);
    return out;
}

void TextureAtlas::dispose() {
    // Sub-textures already handed out hold their own reference to the pixel data, which lives
    // until they are gone too.
    regions_.clear();
    if (texture_) texture_->dispose();
}

}  // namespace engine::display
