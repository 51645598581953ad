#include "app/Bootstrap.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/runtime/Log.h"
#include "engine/runtime/Script.h"
#include "engine/runtime/Trace.h"

namespace app {
namespace {

constexpr int kFrameRate = 30;

bool displayAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

nlohmann::ordered_json commandFields(const engine::ScriptCommand& c) {
    nlohmann::ordered_json f;
    f["action"] = engine::scriptActionName(c.action);
    switch (c.action) {
        case engine::ScriptAction::Swipe:
            f["x"] = c.x, f["y"] = c.y, f["x2"] = c.x2, f["y2"] = c.y2, f["ms"] = c.durationMs;
            break;
        case engine::ScriptAction::Tap:
        case engine::ScriptAction::TouchDown:
        case engine::ScriptAction::TouchMove:
        case engine::ScriptAction::TouchUp:
            f["x"] = c.x, f["y"] = c.y;
            break;
        case engine::ScriptAction::KeyDown:
        case engine::ScriptAction::KeyUp:
            f["keyCode"] = c.keyCode, f["ctrl"] = c.ctrl;
            break;
        case engine::ScriptAction::Screenshot:
            f["path"] = c.path;
            break;
        default:
            break;
    }
    return f;
}

struct GlWindow {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    ~GlWindow() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

}  // namespace

bool writeFramebufferPng(const std::string& path, int width, int height) {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows run bottom-up; PNG rows top-down.
    stbi_flip_vertically_on_write(1);
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (!stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4)) {
        engine::logLine("[Screenshot] cannot write '" + path + "'");
        return false;
    }
    return true;
}

int runApp(const AppOptions& options) {
    std::vector<engine::ScriptCommand> script;
    if (!options.scriptPath.empty()) {
        auto parsed = engine::loadScriptFile(options.scriptPath);
        if (!parsed.ok()) {
            std::fprintf(stderr, "tristate: %s\n", parsed.error.c_str());
            return 2;
        }
        script = std::move(parsed.commands);
    }
    if (!options.tracePath.empty()) {
        std::string error;
        if (!engine::Trace::instance().open(options.tracePath, error)) {
            std::fprintf(stderr, "tristate: %s\n", error.c_str());
            return 2;
        }
    }

    const bool headless = options.headless || !displayAvailable();
    if (headless) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const int width = options.portrait ? 640 : 1024;
    const int height = options.portrait ? 1024 : 640;

    engine::trace("start", {{"assets", options.assetsDir}, {"data", options.dataDir}, {"headless", headless}, {"seed", options.seed}});

    GlWindow gl;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "tristate: cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | (headless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE);
    gl.window = SDL_CreateWindow("Tristate", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!gl.window) {
        std::fprintf(stderr, "tristate: cannot open a window: %s\n", SDL_GetError());
        return 1;
    }
    gl.context = SDL_GL_CreateContext(gl.window);
    if (!gl.context) {
        std::fprintf(stderr, "tristate: cannot create an OpenGL 3.3 core context: %s\n", SDL_GetError());
        return 1;
    }
    if (!headless) SDL_GL_SetSwapInterval(0);
    engine::logLine(std::string("[Main] GL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
                    reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

    const Uint64 frameTicks = SDL_GetPerformanceFrequency() / kFrameRate;
    Uint64 nextFrame = SDL_GetPerformanceCounter();
    std::size_t nextCommand = 0;
    long frame = 0;
    bool running = true;
    while (running && (!options.frames || frame < *options.frames)) {
        engine::Trace::instance().setFrame(frame);
        SDL_Event ev;
        while (SDL_PollEvent(&ev))
            if (ev.type == SDL_QUIT) running = false;

        int drawW = width, drawH = height;
        SDL_GL_GetDrawableSize(gl.window, &drawW, &drawH);
        glViewport(0, 0, drawW, drawH);
        glClearColor(0.16f, 0.42f, 0.70f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);

        for (; nextCommand < script.size() && script[nextCommand].frame <= frame; ++nextCommand) {
            const auto& c = script[nextCommand];
            engine::trace("input", commandFields(c));
            if (c.action == engine::ScriptAction::Screenshot) {
                if (writeFramebufferPng(c.path, drawW, drawH)) engine::logLine("[Main] screenshot " + c.path);
            } else if (c.action == engine::ScriptAction::Quit) {
                running = false;
            }
        }

        bool last = !running || (options.frames && frame + 1 >= *options.frames);
        if (last && !options.screenshotPath.empty()) {
            glFinish();
            if (writeFramebufferPng(options.screenshotPath, drawW, drawH))
                std::printf("screenshot: %s\n", std::filesystem::absolute(options.screenshotPath).string().c_str());
        }
        SDL_GL_SwapWindow(gl.window);
        ++frame;

        if (!headless) {
            nextFrame += frameTicks;
            Uint64 now = SDL_GetPerformanceCounter();
            if (nextFrame > now) SDL_Delay(static_cast<Uint32>((nextFrame - now) * 1000 / SDL_GetPerformanceFrequency()));
            else nextFrame = now;  // fell behind: do not try to catch up
        }
    }
    engine::trace("exit", {{"frames", frame}});
    engine::Trace::instance().close();
    return 0;
}

}  // namespace app
