#pragma once
// A CPU bitmap of 32-bit ARGB pixels: filled vector outlines drawn without
// anti-aliasing, per-pixel reads that give 0 past the edge, and upload to a texture.
#include <cstdint>
#include <vector>

#include "engine/display/Texture.h"
#include "engine/display/VectorPath.h"

namespace engine::display {

class Bitmap {
public:
    // W x H, fully transparent. Sizes below 1 give an empty bitmap.
    Bitmap(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    // 0xAARRGGBB; 0 outside the bitmap.
    std::uint32_t getPixel32(int x, int y) const;
    void setPixel32(int x, int y, std::uint32_t argb);
    std::uint8_t alphaAt(int x, int y) const { return static_cast<std::uint8_t>(getPixel32(x, y) >> 24); }
    void fill(std::uint32_t argb);
    // Fills the even-odd interior of the path (pixel centres inside are set),
    // offset by (dx, dy), with an opaque colour 0xRRGGBB.
    void fillPath(const VectorPath& path, std::uint32_t rgb = 0xACACAC, float dx = 0, float dy = 0);
    const std::vector<std::uint32_t>& pixels() const { return pixels_; }
    TexturePtr toTexture(TextureOptions options = {}) const;

private:
    int width_, height_;
    std::vector<std::uint32_t> pixels_;
};

}  // namespace engine::display
