/*
 * Draws a display stage with OpenGL: shader programs, texture uploads, blending and debug lines,
 * plus off-screen targets and PNG screenshots. renderStage clears the framebuffer, sets the
 * stage-to-clip transform and has the stage render through painter_, which is built on this
 * renderer; drawBatch then turns one batch into one indexed draw call. Programs and textures are
 * made on first use and kept in maps that last as long as the context. A generation number, raised
 * by build, marks which context a texture handle belongs to, so after recreateContext old handles
 * no longer match and textures are uploaded again when next drawn. The methods that talk to GL
 * need its context current.
 */
#include "engine/render/GlRenderer.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <cstddef>
#include <filesystem>

#include "engine/display/Texture.h"
#include "engine/runtime/Log.h"

namespace engine::render {
namespace {

using display::BlendMode;
using display::Vertex;

// uTransform holds a scale in xy and an offset in zw, so one vec4 maps stage coordinates to clip
// space without a matrix. The attribute locations 0 to 3 are fixed here and must agree with the
// pointers set in build.
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
uniform vec4 uTransform;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
void main() {
    gl_Position = vec4(aPosition * uTransform.xy + uTransform.zw, 0.0, 1.0);
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
}
)";

// A program's snippet is pasted between this head and the tail, inside main. It can read vUv,
// vLocal and fc0 to fc2 and changes the local variable color, so renaming any of these breaks the
// snippets. An empty snippet leaves texture times vertex colour.
const char* kFragmentHead = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
uniform sampler2D uTexture;
uniform vec4 fc0;
uniform vec4 fc1;
uniform vec4 fc2;
out vec4 fragColor;
void main() {
    vec4 color = texture(uTexture, vUv) * vColor;
)";

// Writing fragColor comes after the snippet, so whatever the snippet leaves in color is the
// result.
const char* kFragmentTail = R"(
    fragColor = color;
}
)";

// The renderer whose hook frees GL textures of destroyed TextureData.
GlRenderer* g_owner = nullptr;

// Writes the shader to out only on success; on failure out keeps its value, the shader is deleted
// and error takes at most the first 1023 characters of the GL log.
bool compileShader(GLenum kind, const std::string& source, GLuint& out, std::string& error) {
    GLuint s = glCreateShader(kind);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint okFlag = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &okFlag);
    if (!okFlag) {
        char log[1024] = {0};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = log;
        glDeleteShader(s);
        return false;
    }
    out = s;
    return true;
}

}  // namespace

std::string GlRenderer::contextDescription() {
    auto text = [](GLenum name) {
        // glGetString gives null when it fails, for instance with no current context, and a
        // std::string must not be built from null.
        const auto* value = reinterpret_cast<const char*>(glGetString(name));
        return std::string(value ? value : "?");
    };
    return "GL " + text(GL_VERSION) + " on " + text(GL_RENDERER);
}

// The renderer made last takes over the texture release hook. The hook captures nothing and finds
// its renderer through g_owner.
GlRenderer::GlRenderer() : painter_(this) {
    ok_ = build();
    g_owner = this;
    display::TextureData::setReleaseHook([](std::uint32_t handle, std::uint64_t generation) {
        // GL reuses names: handle 5 of a lost context may be another texture's handle in the new
        // one. Only a handle of the present generation is deleted.
        if (!g_owner || generation != g_owner->generation()) return;
        GLuint h = handle;
        glDeleteTextures(1, &h);
        // textures_ holds plain pointers to the texture data, so the entry must go with the
        // texture or recreateContext would follow a dangling pointer.
        g_owner->textures_.erase(handle);
    });
}

GlRenderer::~GlRenderer() {
    release(true);
    // A newer renderer may have taken the hook over; then it stays in place for that one.
    if (g_owner == this) {
        g_owner = nullptr;
        display::TextureData::setReleaseHook(nullptr);
    }
}

// Fills p only once linking has succeeded, so a failed compile leaves the caller's program as it
// was. Each failure path deletes the GL objects made up to then.
bool GlRenderer::compile(const std::string& snippet, Program& p, std::string& error) {
    GLuint vs = 0, fs = 0;
    if (!compileShader(GL_VERTEX_SHADER, kVertexShader, vs, error)) return false;
    if (!compileShader(GL_FRAGMENT_SHADER, std::string(kFragmentHead) + snippet + kFragmentTail, fs, error)) {
        glDeleteShader(vs);
        return false;
    }
    GLuint prog = glCreateProgram();
    glAttachShader(prog, vs);
    glAttachShader(prog, fs);
    glLinkProgram(prog);
    // The shaders are only marked for deletion while attached; GL frees them with the program, so
    // the program id is all that needs keeping.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &linked);
    if (!linked) {
        char log[1024] = {0};
        glGetProgramInfoLog(prog, sizeof log, nullptr, log);
        error = log;
        glDeleteProgram(prog);
        return false;
    }
    p.id = prog;
    // A uniform the linked program does not use has location -1, and glUniform calls ignore that
    // location. A snippet that reads only fc0 therefore needs no special case.
    p.transform = glGetUniformLocation(prog, "uTransform");
    p.texture = glGetUniformLocation(prog, "uTexture");
    p.fc[0] = glGetUniformLocation(prog, "fc0");
    p.fc[1] = glGetUniformLocation(prog, "fc1");
    p.fc[2] = glGetUniformLocation(prog, "fc2");
    return true;
}

// Makes the objects that every draw relies on. When it returns false, ok_ becomes false and
// renderStage and drawBatch return at once.
bool GlRenderer::build() {
    // Raised even if the build fails, so handles from before count as stale in any case.
    ++generation_;
    std::string err;
    if (!compile("", standard_, err)) {
        error_ = "cannot build the standard program: " + err;
        engine::logLine("[Renderer] " + error_);
        return false;
    }
    glGenVertexArrays(1, &vao_);
    // The vertex array must be bound before the rest: it records the attribute pointers and the
    // index buffer binding. Each glVertexAttribPointer also takes the buffer bound to
    // GL_ARRAY_BUFFER at that moment, hence vbo_ is bound first.
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    // The colour is four bytes, normalised on the way into the shader: 255 arrives as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, localX)));
    // One white texel stands in where there is no texture: sampling it gives 1 in every channel,
    // so the vertex colour passes through unchanged and untextured batches and lines use the same
    // program.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps; with the single level uploaded here the
    // texture would be incomplete and not sample white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return true;
}

// Forgets all GL names, deleting the objects first when asked. Zeroed names and empty maps make a
// second call do nothing.
void GlRenderer::release(bool deleteObjects) {
    if (deleteObjects) {
        if (standard_.id) glDeleteProgram(standard_.id);
        for (auto& [k, p] : programs_)
            if (p.id) glDeleteProgram(p.id);
        for (const auto& [t, data] : textures_) {
            GLuint h = t;
            glDeleteTextures(1, &h);
        }
        if (white_) glDeleteTextures(1, &white_);
        if (vbo_) glDeleteBuffers(1, &vbo_);
        if (ibo_) glDeleteBuffers(1, &ibo_);
        if (vao_) glDeleteVertexArrays(1, &vao_);
    }
    standard_ = Program{};
    programs_.clear();
    textures_.clear();
    white_ = vbo_ = ibo_ = vao_ = 0;
}

// The order matters: read back pixels, release the old objects, build the new ones, then tell the
// framework, whose handlers thus run after the rebuild.
void GlRenderer::recreateContext(display::Framework* framework) {
    // A simulated loss still owns its objects; a real one has lost them already
    // (deleting stale names in a new context is harmless). The pixels freed after their
    // upload come back from the old context while it is there.
    if (ok_) {
        for (const auto& [handle, data] : textures_) {
            // Textures that still have their pixels can be uploaded from those, and a handle of
            // another generation does not name this data's texture.
            if (data->hasPixels() || data->gpuGeneration != generation_) continue;
            // Four bytes per pixel: a 64x32 texture needs 8192 bytes.
            std::vector<std::uint8_t> pixels(std::size_t(data->pixelWidth()) * std::size_t(data->pixelHeight()) * 4);
            glBindTexture(GL_TEXTURE_2D, handle);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            data->restorePixels(std::move(pixels));
        }
    }
    release(true);
    ok_ = build();
    if (framework) framework->contextRestored();
}

// Does not return null: a missing hook, an empty snippet and a failed compile all give the
// standard program. The last two are cached as an entry with id 0, so the snippet is asked for and
// compiled once per key until release empties the map.
GlRenderer::Program* GlRenderer::programFor(display::ProgramHook* hook) {
    if (!hook) return &standard_;
    // A key names one snippet: look it up before asking for the snippet text, so a
    // steady frame copies no strings.
    int key = hook->programKey();
    auto it = programs_.find(key);
    if (it != programs_.end()) return it->second.id ? &it->second : &standard_;
    std::string snippet = hook->snippet();
    if (snippet.empty()) {
        programs_[key] = Program{};  // the standard program for this key
        return &standard_;
    }
    Program p;
    std::string err;
    if (!compile(snippet, p, err)) {
        engine::logLine("[Renderer] cannot compile program " + std::to_string(key) + ": " + err);
        programs_[key] = Program{};  // not tried again; draws with the standard program
        return &standard_;
    }
    return &(programs_[key] = p);
}

// Returns a GL texture with the data's current pixels, uploading only when there is no handle, the
// handle is from another context, or the version has moved on. An upload leaves the texture bound
// to the active unit.
std::uint32_t GlRenderer::textureFor(const display::TextureData* data) {
    if (!data) return white_;
    if (data->gpuHandle && data->gpuGeneration == generation_ && data->gpuVersion == data->version()) return data->gpuHandle;
    GLuint h = 0;
    if (data->gpuHandle && data->gpuGeneration == generation_) {
        // Keeping the name lets glTexImage2D replace the old storage, so nothing is left over to
        // delete.
        h = data->gpuHandle;  // new pixels for the same texture
    } else {
        glGenTextures(1, &h);
    }
    // Registered so that release, recreateContext and the release hook can find it.
    textures_[h] = data;
    if (!data->hasPixels())
        engine::logLine("[Renderer] a texture of " + std::to_string(data->pixelWidth()) + "x" +
                        std::to_string(data->pixelHeight()) + " has no pixels left to upload; it draws empty");
    glBindTexture(GL_TEXTURE_2D, h);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, data->pixelWidth(), data->pixelHeight(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 data->pixels().data());
    GLint wrap = data->options().repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (data->options().mipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    data->gpuHandle = h;
    data->gpuGeneration = generation_;
    // The version is recorded with the upload, so a later change of pixels makes the first test
    // above fail and brings a new upload.
    data->gpuVersion = data->version();
    data->releaseUploadedPixels();  // the GPU holds them now
    return h;
}

void GlRenderer::drawBatch(const display::DrawBatch& b) {
    if (!ok_) return;
    Program* p = programFor(b.program);
    glUseProgram(p->id);
    glUniform4fv(p->transform, 1, transform_);
    // Unit 0 is chosen before textureFor runs, since an upload binds to whichever unit is active.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textureFor(b.texture));
    glUniform1i(p->texture, 0);
    if (b.program && p != &standard_) {
        // Reset for each batch, so constants a hook leaves unset do not carry over from the batch
        // before.
        constants_ = display::ProgramConstants{};
        b.program->prepareContext(constants_, b.textureWidth, b.textureHeight);
        for (int i = 0; i < 3; ++i) glUniform4fv(p->fc[i], 1, constants_.fc[i]);
    }
    switch (b.blend) {
        case BlendMode::None: glDisable(GL_BLEND); break;
        case BlendMode::Add: glEnable(GL_BLEND), glBlendFunc(GL_ONE, GL_ONE); break;
        // The source colour is expected with alpha already multiplied in: half-transparent white
        // is (0.5, 0.5, 0.5, 0.5), and over black it gives 0.5.
        default: glEnable(GL_BLEND), glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
    }
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // New storage for each batch spares the driver from waiting until earlier draws have finished
    // with the old contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.vertexCount * sizeof(Vertex)), b.vertices, GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.indexCount * sizeof(std::uint32_t)), b.indices,
                 GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT, nullptr);
}

void GlRenderer::renderFrame(display::Framework& fw, int fbW, int fbH) {
    display::Rect vp = fw.viewPort();
    renderStage(fw.stage(), fbW, fbH, &fw.debugLines(), &vp);
}

// Draws into whichever framebuffer is bound. Without a viewPort the stage fills all of fbW x fbH.
void GlRenderer::renderStage(display::Stage& stage, int fbW, int fbH, display::DebugLines* lines, const display::Rect* viewPort) {
    if (!ok_) return;
    display::Rect vp = viewPort ? *viewPort : display::Rect{0, 0, static_cast<float>(fbW), static_cast<float>(fbH)};
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // glClear obeys the scissor box but not the viewport, so with the test off the whole
    // framebuffer takes the stage colour, including any borders around the view port.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, fbW, fbH);
    std::uint32_t c = stage.color();
    glClearColor(static_cast<float>((c >> 16) & 255) / 255.f, static_cast<float>((c >> 8) & 255) / 255.f,
                 static_cast<float>(c & 255) / 255.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The view port counts y from the top, GL from the bottom. With fbH 720, y 20 and height 600
    // the GL origin is 720 - 20 - 600 = 100.
    glViewport(static_cast<GLint>(vp.x), static_cast<GLint>(static_cast<float>(fbH) - vp.y - vp.height),
               static_cast<GLsizei>(vp.width), static_cast<GLsizei>(vp.height));
    // A stage without a positive size counts as 1, which avoids dividing by zero.
    float sw = stage.stageWidth() > 0 ? stage.stageWidth() : 1, sh = stage.stageHeight() > 0 ? stage.stageHeight() : 1;
    // Maps x from 0..sw to -1..1 and y from 0..sh to 1..-1, turning the y axis over. For sw 800
    // the scale is 0.0025: x 400 gives 0 and x 800 gives 1.
    transform_[0] = 2.f / sw;
    transform_[1] = -2.f / sh;
    transform_[2] = -1.f;
    transform_[3] = 1.f;
    painter_.begin();
    stage.render(painter_);
    painter_.finish();
    lastDrawCalls_ = painter_.drawCalls();
    if (lines) {
        // Drawn after the painter has finished, so the lines lie on top of the stage.
        if (lines->enabled && !lines->lines().empty()) drawLines(*lines);
        // Emptied even when disabled, or lines would pile up from frame to frame.
        lines->clear();
    }
}

// Puts all lines into one draw call, with the transform_ and viewport renderStage has just set.
// Each line adds two vertices and two indices: the second line has base 2 and indices 2 and 3. The
// vectors are members, so their capacity is reused.
void GlRenderer::drawLines(const display::DebugLines& lines) {
    lineVertices_.clear();
    lineIndices_.clear();
    for (const auto& l : lines.lines()) {
        std::uint32_t col = display::packColor(l.color, l.alpha);
        auto base = static_cast<std::uint32_t>(lineVertices_.size());
        lineVertices_.push_back(Vertex{l.x0, l.y0, 0, 0, col, l.x0, l.y0});
        lineVertices_.push_back(Vertex{l.x1, l.y1, 0, 0, col, l.x1, l.y1});
        lineIndices_.push_back(base);
        lineIndices_.push_back(base + 1);
    }
    glUseProgram(standard_.id);
    glUniform4fv(standard_.transform, 1, transform_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, white_);
    glUniform1i(standard_.texture, 0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lineVertices_.size() * sizeof(Vertex)), lineVertices_.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(lineIndices_.size() * sizeof(std::uint32_t)),
                 lineIndices_.data(), GL_STREAM_DRAW);
    glDrawElements(GL_LINES, static_cast<GLsizei>(lineIndices_.size()), GL_UNSIGNED_INT, nullptr);
}

// Gives an empty target, with zero names, for a size that is not positive or a framebuffer GL
// finds incomplete. On success the new framebuffer stays bound.
RenderTarget GlRenderer::createTarget(int width, int height) {
    RenderTarget t;
    if (width <= 0 || height <= 0) return t;
    t.width = width, t.height = height;
    glGenTextures(1, &t.colorTexture);
    glBindTexture(GL_TEXTURE_2D, t.colorTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // No mipmaps are made for a target, so the minifying filter must be one that needs none.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenFramebuffers(1, &t.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.colorTexture, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        engine::logLine("[Renderer] cannot create a render target");
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        destroyTarget(t);
    }
    return t;
}

void GlRenderer::finishFrame() { glFinish(); }

// Null selects framebuffer 0, the context's default one.
void GlRenderer::bindTarget(const RenderTarget* t) { glBindFramebuffer(GL_FRAMEBUFFER, t ? t->framebuffer : 0); }

// GL names of zero are skipped and the target is reset, so a half-made target or a second call is
// fine.
void GlRenderer::destroyTarget(RenderTarget& t) {
    if (t.framebuffer) glDeleteFramebuffers(1, &t.framebuffer);
    if (t.colorTexture) glDeleteTextures(1, &t.colorTexture);
    t = RenderTarget{};
}

// Reads the framebuffer bound for reading and returns RGBA rows from the top down; empty when
// either side is 0. With h 3, output row 0 comes from GL row 2.
std::vector<std::uint8_t> GlRenderer::readPixels(int w, int h) const {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    if (px.empty()) return px;
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // GL rows run bottom-up.
    std::vector<std::uint8_t> out(px.size());
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
        std::copy_n(px.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(h - 1 - y) * row), row,
                    out.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * row));
    return out;
}

bool GlRenderer::writePng(const std::string& path, int w, int h, const std::vector<std::uint8_t>& rgba) {
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    // An error here is not reported by itself; if the directory is missing, the write below fails
    // and is logged.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    // The flip setting is global to stb_image_write, and the rows passed in already start at the
    // top.
    stbi_flip_vertically_on_write(0);
    // The size is checked first, since the writer reads w * h * 4 bytes without knowing the
    // vector's length.
    if (w <= 0 || h <= 0 || rgba.size() < static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4 ||
        !stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4)) {
        engine::logLine("[Screenshot] cannot write '" + path + "'");
        return false;
    }
    return true;
}

// A size of zero yields no pixels, which writePng then refuses and logs.
bool GlRenderer::writeScreenshot(const std::string& path, int w, int h) const {
    auto px = readPixels(w, h);
    // The picture is shown opaque.
    for (std::size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    return writePng(path, w, h, px);
}

}  // namespace engine::render
