#pragma once
// The OpenGL 3.3 core renderer of the display list: one batched textured-triangle
// pipeline with premultiplied alpha, cached snippet programs, a debug-lines pass,
// render targets, read-back and recovery from a lost context. Needs a current GL
// context when constructed and whenever it is used.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/display/DebugLines.h"
#include "engine/display/Framework.h"
#include "engine/display/Painter.h"

namespace engine::render {

// An offscreen colour buffer to render into (screenshots, tests).
struct RenderTarget {
    std::uint32_t framebuffer = 0, colorTexture = 0;
    int width = 0, height = 0;
};

class GlRenderer : public display::RenderBackend {
public:
    GlRenderer();
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // False (with error()) when the standard program could not be built.
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    // "GL <version> on <renderer>" of the current context, for the start-up log line.
    static std::string contextDescription();

    // Draws the framework's stage into the bound framebuffer of the given pixel size,
    // inside the framework's view port, then its debug lines (which are cleared).
    void renderFrame(display::Framework& framework, int framebufferWidth, int framebufferHeight);
    // Draws a stage over the whole framebuffer.
    void renderStage(display::Stage& stage, int framebufferWidth, int framebufferHeight, display::DebugLines* lines = nullptr,
                     const display::Rect* viewPort = nullptr);
    int lastDrawCalls() const { return lastDrawCalls_; }
    // Waits until the GL work queued so far has run. An offscreen context has no
    // presentation that would make a software driver run (and free) each frame's
    // commands, so headless loops call this once a frame; otherwise the queue and
    // its memory grow with every frame.
    void finishFrame();

    RenderTarget createTarget(int width, int height);
    // Binds a target (null: the window's framebuffer).
    void bindTarget(const RenderTarget* target);
    void destroyTarget(RenderTarget& target);

    // The bound framebuffer's pixels, RGBA rows top-down.
    std::vector<std::uint8_t> readPixels(int width, int height) const;
    // Reads the bound framebuffer and writes a PNG; false with a log line on failure.
    bool writeScreenshot(const std::string& path, int width, int height) const;
    static bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgbaTopDown);

    // After the platform lost and re-created the GL context (or to simulate that):
    // every GL object is rebuilt, textures are uploaded again on their next draw, and the
    // framework raises "context3DCreate". The textures whose CPU pixels were freed after
    // their upload are read back from the old context first (a simulated loss keeps it).
    void recreateContext(display::Framework* framework);
    std::uint64_t generation() const { return generation_; }
    // Number of snippet programs compiled so far (the standard one excluded).
    // Programs actually compiled (keys that use the standard program are not counted).
    std::size_t compiledPrograms() const {
        std::size_t n = 0;
        for (const auto& [key, program] : programs_) n += program.id ? 1 : 0;
        return n;
    }

    void drawBatch(const display::DrawBatch& batch) override;

private:
    struct Program {
        std::uint32_t id = 0;
        int transform = -1, texture = -1, fc[3] = {-1, -1, -1};
    };
    bool build();
    void release(bool deleteObjects);
    Program* programFor(display::ProgramHook* hook);
    bool compile(const std::string& snippet, Program& out, std::string& error);
    std::uint32_t textureFor(const display::TextureData* data);
    void drawLines(const display::DebugLines& lines);

    bool ok_ = false;
    std::string error_;
    std::uint64_t generation_ = 0;
    Program standard_;
    std::map<int, Program> programs_;
    std::uint32_t vao_ = 0, vbo_ = 0, ibo_ = 0, white_ = 0;
    // The textures this context holds, with their data (whose pixels are freed once uploaded).
    std::map<std::uint32_t, const display::TextureData*> textures_;
    float transform_[4] = {1, 1, 0, 0};
    display::Painter painter_;
    display::ProgramConstants constants_;
    int lastDrawCalls_ = 0;
    std::vector<display::Vertex> lineVertices_;
    std::vector<std::uint32_t> lineIndices_;
};

}  // namespace engine::render
