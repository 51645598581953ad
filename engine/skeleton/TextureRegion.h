#pragma once
// The picture of an attachment: a rectangle of an atlas texture. The skeleton
// module never touches the texture itself; `texture` is the renderer's handle.
//
// Conventions:
// - (u, v) is the top-left and (u2, v2) the bottom-right corner of the stored
//   rectangle in texture coordinates (v grows downwards).
// - rotated: the picture is stored turned a quarter turn counter-clockwise, so
//   its top edge lies along the left edge of the stored rectangle (the XML atlas
//   convention). width and height are always the picture's upright size.
// - Trimmed pictures: originalWidth × originalHeight is the untrimmed size and
//   (offsetX, offsetY) the top-left of the stored pixels inside it (y down).
#include <optional>
#include <string_view>

namespace engine::skeleton {

struct TextureRegion {
    const void* texture = nullptr;
    int textureWidth = 0, textureHeight = 0;
    float u = 0, v = 0, u2 = 1, v2 = 1;
    bool rotated = false;
    float width = 0, height = 0;
    float originalWidth = 0, originalHeight = 0;  // 0: same as width and height
    float offsetX = 0, offsetY = 0;
};

// Looks regions up by their full name, e.g. "dropGraphics/cloudbody".
class RegionProvider {
public:
    virtual ~RegionProvider() = default;
    virtual std::optional<TextureRegion> findRegion(std::string_view name) const = 0;
};

}  // namespace engine::skeleton
