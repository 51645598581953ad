/*
 * Turns a per-pixel colour callback into an encoded PNG held in a byte vector; solid is the
 * one-colour case and takes the same path.
 */
#pragma once
// Builds small PNG files in memory for texture and asset-queue tests.
#include <stb_image_write.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace testpng {

inline std::vector<std::uint8_t> make(int w, int h, const std::function<std::uint32_t(int x, int y)>& rgba) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Colours read 0xRRGGBBAA with straight alpha, so 0xFF000080 becomes the bytes 255, 0,
            // 0, 128.
            std::uint32_t c = rgba(x, y);
            std::size_t i = (static_cast<std::size_t>(y) * w + x) * 4;
            px[i] = c >> 24, px[i + 1] = (c >> 16) & 255, px[i + 2] = (c >> 8) & 255, px[i + 3] = c & 255;
        }
    std::vector<std::uint8_t> out;
    // The lambda captures nothing so that it converts to stb's plain function pointer; the output
    // vector travels through ctx.
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            auto* o = static_cast<std::vector<std::uint8_t>*>(ctx);
            o->insert(o->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
        },
        &out, w, h, 4, px.data(), w * 4);
    return out;
}

inline std::vector<std::uint8_t> solid(int w, int h, std::uint32_t rgba) {
    return make(w, h, [rgba](int, int) { return rgba; });
}

}  // namespace testpng
