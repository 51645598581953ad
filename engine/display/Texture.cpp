#include "engine/display/Texture.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>

#include "engine/runtime/Log.h"

namespace engine::display {
namespace {
TextureData::ReleaseHook& releaseHook() {
    static TextureData::ReleaseHook hook;
    return hook;
}
}  // namespace

TextureData::TextureData(int width, int height, std::vector<std::uint8_t> pixels, TextureOptions options)
    : width_(width), height_(height), pixels_(std::move(pixels)), options_(std::move(options)) {
    if (!(options_.scale > 0)) options_.scale = 1;
}

TextureData::~TextureData() {
    if (gpuHandle && releaseHook()) releaseHook()(gpuHandle, gpuGeneration);
}

void TextureData::updatePixels(std::vector<std::uint8_t> pixels) {
    if (pixels.size() != static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4) return;
    pixels_ = std::move(pixels);
    ++version_;
}

void TextureData::releaseUploadedPixels() const {
    if (options_.keepPixels) return;
    std::vector<std::uint8_t>().swap(pixels_);
}

void TextureData::restorePixels(std::vector<std::uint8_t> pixels) const {
    if (pixels.size() == static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4) pixels_ = std::move(pixels);
}

void TextureData::setReleaseHook(ReleaseHook hook) { releaseHook() = std::move(hook); }

void premultiplyRgba(std::vector<std::uint8_t>& p) {
    for (std::size_t i = 0; i + 3 < p.size(); i += 4) {
        unsigned a = p[i + 3];
        if (a == 255) continue;
        for (int k = 0; k < 3; ++k) p[i + k] = static_cast<std::uint8_t>((p[i + k] * a + 127) / 255);
    }
}

std::shared_ptr<Texture> Texture::fromRgba(int width, int height, const std::uint8_t* rgba, TextureOptions options) {
    if (width <= 0 || height <= 0) return nullptr;
    std::vector<std::uint8_t> px(rgba, rgba + static_cast<std::size_t>(width) * height * 4);
    premultiplyRgba(px);
    auto t = std::make_shared<Texture>();
    t->root_ = std::make_shared<TextureData>(width, height, std::move(px), std::move(options));
    t->region_ = {0, 0, static_cast<float>(width), static_cast<float>(height)};
    return t;
}

namespace {
// The image decoder sizes its buffer for a PNG's compressed data from the lengths the
// chunks declare, before it checks that the bytes are there: a few hundred bytes that
// declare a 2 GB chunk make it allocate 2 GB. So the chunk list of a PNG is walked
// here first, and a chunk that runs past the end of the file refuses the whole file.
constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

bool isPng(const std::vector<std::uint8_t>& bytes) {
    return bytes.size() >= 8 && std::equal(kPngSignature, kPngSignature + 8, bytes.begin());
}

bool pngChunksFit(const std::vector<std::uint8_t>& bytes) {
    if (!isPng(bytes)) return true;
    std::size_t at = 8;
    while (at + 12 <= bytes.size()) {
        const std::size_t length = (std::size_t{bytes[at]} << 24) | (std::size_t{bytes[at + 1]} << 16) |
                                   (std::size_t{bytes[at + 2]} << 8) | bytes[at + 3];
        if (length > bytes.size() - at - 12) return false;
        const bool end = std::equal(bytes.begin() + static_cast<std::ptrdiff_t>(at + 4),
                                    bytes.begin() + static_cast<std::ptrdiff_t>(at + 8), "IEND");
        at += 12 + length;
        if (end) return true;
    }
    return at == bytes.size();
}
}  // namespace

std::shared_ptr<Texture> Texture::fromImageBytes(const std::vector<std::uint8_t>& bytes, TextureOptions options,
                                                 const std::string& name) {
    int w = 0, h = 0, n = 0;
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
        engine::logLine("[Texture] cannot decode '" + name + "': empty file");
        return nullptr;
    }
    // Textures are PNG files. The decoder also reads other formats (PNM, PSD, HDR, GIF, ...),
    // whose readers are not checked here (a 16-bit PNM header makes it write out of
    // bounds), so anything that is not a PNG is refused before it reaches the decoder.
    if (!isPng(bytes)) {
        engine::logLine("[Texture] cannot decode '" + name + "': not a PNG image");
        return nullptr;
    }
    if (!pngChunksFit(bytes)) {
        engine::logLine("[Texture] cannot decode '" + name + "': a PNG chunk runs past the end of the file");
        return nullptr;
    }
    const int length = static_cast<int>(bytes.size());
    if (stbi_info_from_memory(bytes.data(), length, &w, &h, &n) && (w > kMaxTextureSide || h > kMaxTextureSide)) {
        engine::logLine("[Texture] cannot decode '" + name + "': " + std::to_string(w) + " x " + std::to_string(h) +
                        " is larger than " + std::to_string(kMaxTextureSide) + " pixels a side");
        return nullptr;
    }
    unsigned char* data = stbi_load_from_memory(bytes.data(), length, &w, &h, &n, 4);
    if (!data || w <= 0 || h <= 0 || w > kMaxTextureSide || h > kMaxTextureSide) {
        if (data) {
            stbi_image_free(data);
            engine::logLine("[Texture] cannot decode '" + name + "': bad image size");
            return nullptr;
        }
        engine::logLine("[Texture] cannot decode '" + name + "': " + (stbi_failure_reason() ? stbi_failure_reason() : "unknown"));
        return nullptr;
    }
    auto t = fromRgba(w, h, data, std::move(options));
    stbi_image_free(data);
    return t;
}

std::shared_ptr<Texture> Texture::fromColor(float width, float height, std::uint32_t argb, float scale) {
    if (!(scale > 0)) scale = 1;
    int w = std::max(1, static_cast<int>(std::ceil(width * scale)));
    int h = std::max(1, static_cast<int>(std::ceil(height * scale)));
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    std::uint8_t r = (argb >> 16) & 255, g = (argb >> 8) & 255, b = argb & 255, a = argb >> 24;
    for (std::size_t i = 0; i < px.size(); i += 4) px[i] = r, px[i + 1] = g, px[i + 2] = b, px[i + 3] = a;
    TextureOptions o;
    o.scale = scale;
    auto t = fromRgba(w, h, px.data(), o);
    // The logical size is exactly what was asked for, also when it is not a whole pixel count.
    t->region_ = {0, 0, width * scale, height * scale};
    return t;
}

std::shared_ptr<Texture> Texture::sub(const std::shared_ptr<Texture>& parent, Rect region, std::optional<Rect> frame,
                                      bool rotated) {
    if (!parent) return nullptr;
    auto t = std::make_shared<Texture>();
    t->root_ = parent->root_;
    float s = parent->scale();
    // Regions are given in the parent's logical units; store them as root pixels.
    t->region_ = {parent->region_.x + region.x * s, parent->region_.y + region.y * s, region.width * s, region.height * s};
    t->frame_ = frame;
    t->rotated_ = rotated;
    return t;
}

float Texture::width() const {
    if (frame_) return frame_->width;
    float s = scale();
    return (rotated_ ? region_.height : region_.width) / s;
}

float Texture::height() const {
    if (frame_) return frame_->height;
    float s = scale();
    return (rotated_ ? region_.width : region_.height) / s;
}

Rect Texture::drawnRect() const {
    float s = scale();
    float w = (rotated_ ? region_.height : region_.width) / s;
    float h = (rotated_ ? region_.width : region_.height) / s;
    if (frame_) return {-frame_->x, -frame_->y, w, h};
    return {0, 0, w, h};
}

void Texture::cornerUvs(float uv[8]) const {
    float pw = root_ ? static_cast<float>(root_->pixelWidth()) : 1.f;
    float ph = root_ ? static_cast<float>(root_->pixelHeight()) : 1.f;
    float u0 = region_.x / pw, v0 = region_.y / ph, u1 = region_.right() / pw, v1 = region_.bottom() / ph;
    if (!rotated_) {
        const float c[8] = {u0, v0, u1, v0, u0, v1, u1, v1};
        std::copy(c, c + 8, uv);
    } else {
        // Stored turned clockwise: the picture's top-left lies at the region's top-right.
        const float c[8] = {u1, v0, u1, v1, u0, v0, u0, v1};
        std::copy(c, c + 8, uv);
    }
}

}  // namespace engine::display
