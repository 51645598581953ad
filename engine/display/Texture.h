#pragma once
// Textures without any GPU code: a TextureData holds the pixels and the renderer's
// handle; a Texture is a region of one, with an optional trim frame and rotation.
// Once the renderer has uploaded the pixels it frees the CPU copy, unless the
// texture's options keep it (for code that reads the pixels back); a simulated loss
// of the graphics context reads them back from the GPU first.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/Geometry.h"

namespace engine::display {

struct TextureOptions {
    float scale = 1;      // content scale: a texture of scale s covers 1/s of its pixel size
    bool repeat = false;  // tiles when sampled outside [0, 1]
    bool mipmaps = false;
    std::string format = "bgra";  // a hint only; pixels are always 8-bit RGBA
    bool keepPixels = false;      // the CPU copy of the pixels stays after the upload
};

// The largest image side the loader decodes; a file declaring more is refused
// before any pixels are allocated (GL drivers go no further either).
inline constexpr int kMaxTextureSide = 8192;

// Pixels (premultiplied RGBA, rows top-down) and the renderer's state for them.
class TextureData {
public:
    TextureData(int width, int height, std::vector<std::uint8_t> premultipliedRgba, TextureOptions options);
    ~TextureData();
    TextureData(const TextureData&) = delete;
    TextureData& operator=(const TextureData&) = delete;

    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    const TextureOptions& options() const { return options_; }
    // The CPU copy: empty once uploaded, unless the options keep it.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    bool hasPixels() const { return !pixels_.empty(); }
    // Replaces the pixels (same size); the renderer uploads them again.
    void updatePixels(std::vector<std::uint8_t> premultipliedRgba);
    // The renderer's side: frees the CPU copy after an upload (unless kept), and puts back
    // the pixels read from the GPU before a simulated context loss.
    void releaseUploadedPixels() const;
    void restorePixels(std::vector<std::uint8_t> premultipliedRgba) const;
    // Bumped whenever the pixels change.
    std::uint64_t version() const { return version_; }

    // Renderer bookkeeping: its handle and the context generation it belongs to.
    mutable std::uint32_t gpuHandle = 0;
    mutable std::uint64_t gpuGeneration = 0;
    mutable std::uint64_t gpuVersion = 0;

    // The renderer installs this to free handles of destroyed textures.
    using ReleaseHook = std::function<void(std::uint32_t handle, std::uint64_t generation)>;
    static void setReleaseHook(ReleaseHook hook);

private:
    int width_, height_;
    mutable std::vector<std::uint8_t> pixels_;
    TextureOptions options_;
    std::uint64_t version_ = 1;
};

class Texture {
public:
    // Straight-alpha RGBA pixels, rows top-down.
    static std::shared_ptr<Texture> fromRgba(int width, int height, const std::uint8_t* straightRgba,
                                             TextureOptions options = {});
    // PNG (or any stb-readable) bytes; null with a log line when they cannot be decoded.
    static std::shared_ptr<Texture> fromImageBytes(const std::vector<std::uint8_t>& bytes, TextureOptions options = {},
                                                   const std::string& nameForLog = "");
    // A solid colour 0xAARRGGBB of the given logical size (0x00000000 is fully transparent).
    static std::shared_ptr<Texture> fromColor(float width, float height, std::uint32_t argb, float scale = 1);
    // A region of `parent` (logical units of the parent); `frame` places the region inside a
    // larger untrimmed area (frame.x, frame.y are usually <= 0); `rotated` means the region is
    // stored turned 90 degrees clockwise, so the texture's width is the region's height.
    static std::shared_ptr<Texture> sub(const std::shared_ptr<Texture>& parent, Rect region, std::optional<Rect> frame = {},
                                        bool rotated = false);

    // Logical size (the frame's size when there is one).
    float width() const;
    float height() const;
    float scale() const { return root_ ? root_->options().scale : 1; }
    const std::shared_ptr<TextureData>& root() const { return root_; }
    bool repeat() const { return root_ && root_->options().repeat; }
    const std::optional<Rect>& frame() const { return frame_; }
    bool rotated() const { return rotated_; }
    // The region inside the root, in root pixels.
    const Rect& pixelRegion() const { return region_; }

    // Texture coordinates of the texture's corners, for the order top-left,
    // top-right, bottom-left, bottom-right.
    void cornerUvs(float uv[8]) const;
    // The drawn rectangle in the texture's own space: the region, offset by the frame.
    Rect drawnRect() const;

    // Releases the pixels; the texture then draws nothing.
    void dispose() { root_.reset(); }

private:
    std::shared_ptr<TextureData> root_;
    Rect region_;                // root pixels
    std::optional<Rect> frame_;  // logical units
    bool rotated_ = false;
};

using TexturePtr = std::shared_ptr<Texture>;

// Premultiplies straight RGBA in place.
void premultiplyRgba(std::vector<std::uint8_t>& rgba);

}  // namespace engine::display
