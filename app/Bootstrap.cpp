#include "app/Bootstrap.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/runtime/FrameDriver.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Script.h"
#include "engine/runtime/SdlDriver.h"
#include "engine/runtime/Trace.h"
#include "src/Version.h"

namespace app {
namespace {

namespace rt = engine::runtime;

bool displayAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

struct GlContext {
    SDL_GLContext context = nullptr;
    ~GlContext() {
        if (context) SDL_GL_DeleteContext(context);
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

    rt::SdlWindow window("Tristate", width, height, headless);
    if (!window.ok()) {
        std::fprintf(stderr, "tristate: %s\n", window.error().c_str());
        return 1;
    }
    GlContext gl;
    gl.context = SDL_GL_CreateContext(window.window());
    if (!gl.context) {
        std::fprintf(stderr, "tristate: cannot create an OpenGL 3.3 core context: %s\n", SDL_GetError());
        return 1;
    }
    if (!headless) SDL_GL_SetSwapInterval(0);
    engine::logLine(std::string("[Main] GL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
                    reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

    rt::RuntimeConfig config;
    config.appDir = options.assetsDir;
    config.dataDir = options.dataDir;
    if (options.seedGiven) config.seed = options.seed;
    config.device = window.deviceFacts(tristate::Version::v);
    window.drawableSize(config.stageWidth, config.stageHeight);
    rt::Runtime runtime(config);
    rt::Runtime::install(&runtime);
    if (!headless) runtime.setLinkOpener(rt::openLinkWithSystem);
    const auto& device = runtime.device();
    engine::trace("device", {{"platform", device.platformCode()},
                             {"manufacturer", device.manufacturer},
                             {"os", device.os},
                             {"language", device.language},
                             {"resolution", device.resolution()},
                             {"dpi", device.dpi},
                             {"version", device.versionLabel}});

    rt::ScriptPlayer player(std::move(script));
    std::unique_ptr<rt::FrameDriver> driver;
    if (headless)
        driver = std::make_unique<rt::HeadlessDriver>(&player);
    else
        driver = std::make_unique<rt::SdlDriver>(&window, &player);

    rt::FrameLoopOptions loop;
    loop.maxFrames = options.frames;
    loop.render = [&](const rt::FrameEvent& frame) {
        int drawW = width, drawH = height;
        window.drawableSize(drawW, drawH);
        glViewport(0, 0, drawW, drawH);
        glClearColor(0.16f, 0.42f, 0.70f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        for (const auto& path : player.takeScreenshots())
            if (writeFramebufferPng(path, drawW, drawH)) engine::logLine("[Main] screenshot " + path);
        bool last = runtime.exitRequested() || (options.frames && frame.frame + 1 >= *options.frames);
        if (last && !options.screenshotPath.empty()) {
            glFinish();
            if (writeFramebufferPng(options.screenshotPath, drawW, drawH))
                std::printf("screenshot: %s\n", std::filesystem::absolute(options.screenshotPath).string().c_str());
        }
        SDL_GL_SwapWindow(window.window());
    };
    long frames = rt::runFrameLoop(runtime, *driver, loop);
    rt::Runtime::install(nullptr);
    engine::trace("exit", {{"frames", frames}});
    engine::Trace::instance().close();
    return 0;
}

}  // namespace app
