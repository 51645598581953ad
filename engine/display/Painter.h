#pragma once
// The frame's batching: display objects hand their triangles to the Painter,
// which merges consecutive draws of equal state (texture, blend mode, program)
// into one batch and passes each batch to a RenderBackend. No GL here.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/display/Geometry.h"

namespace engine::display {

class TextureData;

enum class BlendMode : std::uint8_t {
    Auto,    // inherit the parent's mode
    Normal,  // premultiplied source over
    None,    // opaque: the source replaces the target (backgrounds)
    Add,     // additive
};

// One vertex as the renderer reads it: stage position, texture coordinate,
// premultiplied colour (bytes r, g, b, a in memory) and the vertex's position in
// its object's own space (interpolated for program snippets).
struct Vertex {
    float x, y;
    float u, v;
    std::uint32_t color;
    float localX, localY;
};

// Packs a colour 0xRRGGBB and an alpha into a premultiplied vertex colour.
inline std::uint32_t packColor(std::uint32_t rgb, float alpha) {
    if (alpha < 0) alpha = 0;
    if (alpha > 1) alpha = 1;
    auto ch = [&](int shift) { return static_cast<std::uint32_t>(((rgb >> shift) & 255) * alpha + 0.5f); };
    std::uint32_t a = static_cast<std::uint32_t>(alpha * 255 + 0.5f);
    return ch(16) | (ch(8) << 8) | (ch(0) << 16) | (a << 24);
}

// Fragment constants a program snippet's owner uploads before its draw.
struct ProgramConstants {
    float fc[3][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    void set(int index, float x, float y, float z, float w) {
        if (index < 0 || index > 2) return;
        fc[index][0] = x, fc[index][1] = y, fc[index][2] = z, fc[index][3] = w;
    }
};

// An application program: the standard textured-colour program followed by a
// GLSL snippet, compiled once and cached by the renderer under programKey().
// The snippet runs after the standard computation and may read and change
//   vec4 color     the working colour (premultiplied alpha),
//   vec2 vLocal    the interpolated position in the drawn object's own space (vLocal.y is y),
//   vec4 fc0, fc1, fc2   the fragment constants filled by prepareContext,
//   sampler2D uTexture, vec2 vUv.
// An empty snippet means the standard program. Keys must be unique per snippet text.
class ProgramHook {
public:
    virtual ~ProgramHook() = default;
    virtual int programKey() const = 0;
    virtual std::string snippet() const = 0;
    // Called right before the draw that uses the program; `textureWidth/Height` are
    // the logical size of the texture about to be drawn (0 when untextured).
    virtual void prepareContext(ProgramConstants& constants, float textureWidth, float textureHeight) = 0;
};

struct DrawBatch {
    const Vertex* vertices = nullptr;
    std::size_t vertexCount = 0;
    const std::uint32_t* indices = nullptr;
    std::size_t indexCount = 0;
    const TextureData* texture = nullptr;  // null: untextured (white)
    float textureWidth = 0, textureHeight = 0;
    BlendMode blend = BlendMode::Normal;
    ProgramHook* program = nullptr;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual void drawBatch(const DrawBatch& batch) = 0;
};

class Painter {
public:
    explicit Painter(RenderBackend* backend = nullptr) : backend_(backend) {
        vertices_.reserve(4096);
        indices_.reserve(6144);
    }
    void setBackend(RenderBackend* backend) { backend_ = backend; }

    // Starts a frame: counters back to zero.
    void begin();
    // Appends triangles (indices relative to `vertices`).
    void drawTriangles(const Vertex* vertices, std::size_t vertexCount, const std::uint32_t* indices, std::size_t indexCount,
                       const TextureData* texture, float textureWidth, float textureHeight, BlendMode blend,
                       ProgramHook* program = nullptr);
    // Appends one quad given in the order top-left, top-right, bottom-left, bottom-right.
    void drawQuad(const Vertex quad[4], const TextureData* texture, float textureWidth, float textureHeight, BlendMode blend,
                  ProgramHook* program = nullptr);
    // Sends what is pending to the backend.
    void flush();
    void finish() { flush(); }

    int drawCalls() const { return drawCalls_; }
    std::size_t trianglesDrawn() const { return triangles_; }

private:
    bool sameState(const TextureData* t, BlendMode b, ProgramHook* p) const {
        return t == texture_ && b == blend_ && p == program_;
    }
    RenderBackend* backend_;
    std::vector<Vertex> vertices_;
    std::vector<std::uint32_t> indices_;
    const TextureData* texture_ = nullptr;
    float texW_ = 0, texH_ = 0;
    BlendMode blend_ = BlendMode::Normal;
    ProgramHook* program_ = nullptr;
    int drawCalls_ = 0;
    std::size_t triangles_ = 0;
};

}  // namespace engine::display
