/*
 * Pixels sit row by row in one vector of width * height ARGB words, and reads, writes, fills and
 * the conversion to a texture all work on that vector.
 */
#include "engine/display/Bitmap.h"

#include <algorithm>

namespace engine::display {

Bitmap::Bitmap(int width, int height) : width_(std::max(0, width)), height_(std::max(0, height)) {
    // One empty side empties both, so width_ == 0 alone means "no pixels", the test toTexture
    // relies on.
    if (width_ == 0 || height_ == 0) width_ = height_ = 0;
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
}

std::uint32_t Bitmap::getPixel32(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
}

void Bitmap::setPixel32(int x, int y, std::uint32_t argb) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] = argb;
}

void Bitmap::fill(std::uint32_t argb) { std::fill(pixels_.begin(), pixels_.end(), argb); }

void Bitmap::fillPath(const VectorPath& path, std::uint32_t rgb, float dx, float dy) {
    auto contours = path.contours();
    for (auto& c : contours)
        for (auto& p : c) p.x += dx, p.y += dy;
    // Full alpha replaces whatever the top byte held: 0x12ACACAC and 0xACACAC both store
    // 0xFFACACAC.
    const std::uint32_t argb = 0xFF000000u | (rgb & 0xFFFFFFu);
    scanlineEvenOdd(contours, width_, height_, [&](int y, int x0, int x1) {
        // Nothing is clipped here, so spans must already lie within the width_ and height_ handed
        // over; x1 is exclusive.
        auto row = pixels_.begin() + static_cast<std::ptrdiff_t>(y) * width_;
        std::fill(row + x0, row + x1, argb);
    });
}

TexturePtr Bitmap::toTexture(TextureOptions options) const {
    if (width_ == 0) return nullptr;
    std::vector<std::uint8_t> rgba(pixels_.size() * 4);
    for (std::size_t i = 0; i < pixels_.size(); ++i) {
        std::uint32_t p = pixels_[i];
        // Shifting fixes the byte order as R, G, B, A on any machine: 0x80FF4020 becomes FF 40 20
        // 80.
        rgba[i * 4] = (p >> 16) & 255;
        rgba[i * 4 + 1] = (p >> 8) & 255;
        rgba[i * 4 + 2] = p & 255;
        rgba[i * 4 + 3] = p >> 24;
    }
    return Texture::fromRgba(width_, height_, rgba.data(), std::move(options));
}

}  // namespace engine::display
