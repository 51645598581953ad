/*
 * Draws shapes, patterns and text into a pixel buffer in memory and saves it as PNG. The drawing
 * methods work out a colour and a coverage per pixel and pass both to blend, which does the
 * clipping and compositing, so shapes may hang over the canvas edge. Calls layer in order, later
 * ones on top. Text needs font bytes from the caller, which findFont and readFileBytes can supply.
 */
#include "tools/assetgen/Raster.h"

#include <stb_image_write.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace assetgen {

bool parseColor(const std::string& text, Rgba& out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    unsigned v[4] = {0, 0, 0, 255};
    // Each step reads two hex digits after the '#': "#ff8000" gives 255, 128, 0 and keeps the
    // preset alpha of 255. The colour in out changes only on success.
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        std::string byte = text.substr(i + 1, 2);
        char* end = nullptr;
        unsigned long n = std::strtoul(byte.c_str(), &end, 16);
        if (end != byte.c_str() + 2) return false;
        v[i / 2] = static_cast<unsigned>(n);
    }
    out = {static_cast<std::uint8_t>(v[0]), static_cast<std::uint8_t>(v[1]), static_cast<std::uint8_t>(v[2]),
           static_cast<std::uint8_t>(v[3])};
    return true;
}

// The zero fill makes a new canvas fully transparent. The cast comes first so that the product is
// computed in size_t, not int.
Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height * 4, 0) {}

Rgba Canvas::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    const auto* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Canvas::blend(int x, int y, Rgba c, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0) return;
    auto* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    // Source-over with colours that are not premultiplied, hence the division by the resulting
    // alpha. Opaque red at coverage 0.5 on an empty pixel gives oa = 0.5 and stays pure red with
    // alpha 128, instead of darkening towards black.
    float sa = (c.a / 255.0f) * std::min(coverage, 1.0f);
    float da = p[3] / 255.0f;
    float oa = sa + da * (1 - sa);
    if (oa <= 0) return;
    auto mix = [&](std::uint8_t s, std::uint8_t d) {
        return static_cast<std::uint8_t>(std::lround((s * sa + d * da * (1 - sa)) / oa));
    };
    p[0] = mix(c.r, p[0]);
    p[1] = mix(c.g, p[1]);
    p[2] = mix(c.b, p[2]);
    p[3] = static_cast<std::uint8_t>(std::lround(oa * 255));
}

void Canvas::fillRect(int x, int y, int w, int h, Rgba c) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) blend(i, j, c);
}

void Canvas::fillRoundRect(int x, int y, int w, int h, float radius, Rgba c) {
    // The cap also keeps the lower bound of the clamps below from exceeding the upper one, which
    // std::clamp does not allow.
    radius = std::min({radius, w / 2.0f, h / 2.0f});
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            float px = i + 0.5f, py = j + 0.5f;
            // The nearest point of the rectangle inset by the radius; the distance to it is what
            // rounds the corners. With radius 8, the corner pixel is about 10.6 away and stays
            // empty, while a pixel halfway along a side is 7.5 away and is filled.
            float cx = std::clamp(px, radius, w - radius), cy = std::clamp(py, radius, h - radius);
            float d = std::hypot(px - cx, py - cy);
            blend(x + i, y + j, c, std::clamp(radius - d + 0.5f, 0.0f, 1.0f));
        }
}

void Canvas::fillEllipse(int x, int y, int w, int h, Rgba c) {
    float rx = w / 2.0f, ry = h / 2.0f;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            float dx = (i + 0.5f - rx) / rx, dy = (j + 0.5f - ry) / ry;
            float d = std::sqrt(dx * dx + dy * dy);
            // Scaling by the smaller radius turns the normalised distance into approximate pixels,
            // so the soft edge stays about one pixel wide. It is exact for circles only.
            float edge = (1 - d) * std::min(rx, ry);
            blend(x + i, y + j, c, std::clamp(edge + 0.5f, 0.0f, 1.0f));
        }
}

void Canvas::fillRing(int x, int y, int w, int h, float thickness, Rgba c) {
    float rx = w / 2.0f, ry = h / 2.0f;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            float dx = (i + 0.5f - rx) / rx, dy = (j + 0.5f - ry) / ry;
            float fromEdge = (1 - std::sqrt(dx * dx + dy * dy)) * std::min(rx, ry);  // pixels inside the outline
            // The lower of the outer and inner edge coverages wins. With thickness 4, a pixel 2
            // inside the outline is full, and one at 0 or 4 gets half.
            float coverage = std::min(fromEdge + 0.5f, thickness - fromEdge + 0.5f);
            blend(x + i, y + j, c, std::clamp(coverage, 0.0f, 1.0f));
        }
}

void Canvas::strokeRect(int x, int y, int w, int h, int lineWidth, Rgba c) {
    fillRect(x, y, w, lineWidth, c);
    fillRect(x, y + h - lineWidth, w, lineWidth, c);
    // The side strips leave out the corners, which the top and bottom strips already cover; a
    // translucent colour would otherwise blend twice there.
    fillRect(x, y + lineWidth, lineWidth, h - 2 * lineWidth, c);
    fillRect(x + w - lineWidth, y + lineWidth, lineWidth, h - 2 * lineWidth, c);
}

void Canvas::fillPattern(int x, int y, int w, int h, const std::string& pattern, Rgba a, Rgba b, int cell, std::uint32_t seed) {
    cell = std::max(cell, 1);
    // A xorshift state of zero would stay zero forever, so a zero seed is replaced.
    std::uint32_t state = seed ? seed : 0x9e3779b9u;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            bool second = false;
            if (pattern == "checker") second = ((i / cell) + (j / cell)) % 2 == 1;
            else if (pattern == "stripes") second = ((i + j) / cell) % 2 == 1;
            else if (pattern == "dots") {
                // Offsets from the centre of a tile two cells wide. With cell 8 the squared limit
                // is 22.4, a dot radius of about 4.7 pixels.
                float cx = (i % (2 * cell)) - cell + 0.5f, cy = (j % (2 * cell)) - cell + 0.5f;
                second = cx * cx + cy * cy < cell * cell * 0.35f;
            } else if (pattern == "noise") {
                // The state advances once per pixel, row by row, so the same seed and size repeat
                // the same noise. About one pixel in eight takes colour b.
                state ^= state << 13, state ^= state >> 17, state ^= state << 5;
                second = (state & 7u) == 0;
            }
            blend(x + i, y + j, second ? b : a);
        }
}

void Canvas::drawLabel(int x, int y, int w, int h, const std::string& text, Rgba c, const std::vector<unsigned char>& ttf) {
    if (text.empty() || ttf.empty() || w <= 0 || h <= 0) return;
    stbtt_fontinfo font;
    if (!stbtt_InitFont(&font, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) return;
    // Starts at 60 percent of the height, at most 28, and shrinks by one until the text fits with
    // 4 pixels to spare. At 6 or below it is drawn even if too wide, which also ends the loop.
    float px = std::min(h * 0.6f, 28.0f);
    for (;;) {
        float scale = stbtt_ScaleForPixelHeight(&font, px);
        int width = 0;
        // Each byte is taken as one code point; unsigned char keeps values above 127 from turning
        // negative.
        for (unsigned char ch : text) {
            int adv = 0, lsb = 0;
            stbtt_GetCodepointHMetrics(&font, ch, &adv, &lsb);
            width += static_cast<int>(adv * scale);
        }
        if (width <= w - 4 || px <= 6) {
            int ascent = 0, descent = 0, gap = 0;
            stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);
            float penX = x + (w - width) / 2.0f;
            // descent is negative, so the sum centres the line on its full extent. With h = 40 and
            // scaled values 18 and -5, the baseline lies 26 below the top.
            int baseline = y + static_cast<int>((h + (ascent + descent) * scale) / 2);
            for (unsigned char ch : text) {
                int gw = 0, gh = 0, xoff = 0, yoff = 0;
                unsigned char* bmp = stbtt_GetCodepointBitmap(&font, scale, scale, ch, &gw, &gh, &xoff, &yoff);
                for (int j = 0; j < gh; ++j)
                    for (int i = 0; i < gw; ++i)
                        blend(static_cast<int>(penX) + xoff + i, baseline + yoff + j, c, bmp[j * gw + i] / 255.0f);
                stbtt_FreeBitmap(bmp, nullptr);
                int adv = 0, lsb = 0;
                stbtt_GetCodepointHMetrics(&font, ch, &adv, &lsb);
                penX += adv * scale;
            }
            return;
        }
        px -= 1;
    }
}

bool Canvas::writePng(const std::string& path) const {
    std::error_code ec;
    // An error here is not reported on its own; without the folder the PNG write fails and returns
    // false.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // This stb setting is global to the process, so it is set before each write to keep the top
    // row first.
    stbi_flip_vertically_on_write(0);
    return stbi_write_png(path.c_str(), width_, height_, 4, pixels_.data(), width_ * 4) != 0;
}

std::vector<unsigned char> readFileBytes(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    // ok tells only whether the file opened: an empty file gives an empty vector with ok true.
    ok = static_cast<bool>(in);
    if (!ok) return {};
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

std::string findFont(const std::string& fileName) {
    // The folders are tried in this order and not searched recursively; the result is empty when
    // none holds the file.
    for (const char* dir : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype", "/usr/share/fonts"}) {
        std::filesystem::path p = std::filesystem::path(dir) / fileName;
        if (std::filesystem::exists(p)) return p.string();
    }
    return {};
}

}  // namespace assetgen
