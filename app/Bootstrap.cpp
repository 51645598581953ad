#include "app/Bootstrap.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "app/DemoScene.h"
#include "engine/audio/MixerBackend.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/display/AssetQueue.h"
#include "engine/display/Framework.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/render/GlRenderer.h"
#include "engine/runtime/FrameDriver.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Script.h"
#include "engine/runtime/SdlDriver.h"
#include "engine/runtime/Trace.h"
#include "src/Options.h"
#include "src/ProcessReset.h"
#include "src/Version.h"
#include "src/storage/StoredDataStartup.h"
#include "src/Launcher.h"
#include "src/Main.h"
#include "src/game/Game.h"
#include "src/page/StartClass.h"
#include "src/UIControls/window/LoadingScreen.h"
#include "app/CommandLine.h"
#include "src/statistic/ServiceSettings.h"
#include "engine/services/CurlTransport.h"
#include "engine/services/EventTracking.h"

namespace app {
namespace {

namespace rt = engine::runtime;

bool displayAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

// Hands the runtime's single touch to the display framework, which maps window
// pixels through its view port onto the stage.
class GameTouches : public rt::TouchSink {
public:
    // fixed: the demo's framework; null: the game's, once Main has started it.
    explicit GameTouches(engine::display::Framework* fixed) : fixed_(fixed) {}
    void onTouch(rt::TouchPhase phase, float x, float y) override {
        using DP = engine::display::TouchPhase;
        auto* fw = fixed_ ? fixed_ : tristate::Main::framework();
        if (!fw) return;
        if (phase == rt::TouchPhase::Out) {
            fw->handlePointerOut();
            return;
        }
        DP p = phase == rt::TouchPhase::Began   ? DP::Began
               : phase == rt::TouchPhase::Moved ? DP::Moved
               : phase == rt::TouchPhase::Ended ? DP::Ended
                                                : DP::Hover;
        fw->handleWindowTouch(p, x, y);
    }

private:
    engine::display::Framework* fixed_;
};

// The engine demo scene (--demo): the registry and the stored data, a plain
// sprite root, the demo assets and the menu music; suspension stops the
// framework clock and silences the sound groups.
struct DemoRun {
    engine::display::Framework framework;
    engine::display::AssetQueue queue;
    engine::audio::SoundLibrary& sound;
    rt::Runtime& runtime;
    int appHandle = -1, frameHandle = -1;

    DemoRun(rt::Runtime& rt_, engine::audio::SoundLibrary& sound_, const AppOptions& options, int width, int height, int drawW,
            int drawH)
        : framework([] { return engine::display::makeSprite(); }, static_cast<float>(width), static_cast<float>(height)),
          queue(options.assetsDir),
          sound(sound_),
          runtime(rt_) {
        tristate::Options::init(runtime.stores());
        bool freshInstall = tristate::StoredDataStartup::run();
        engine::trace("storedData", {{"freshInstall", freshInstall}});
        framework.setViewPort({0, 0, static_cast<float>(drawW), static_cast<float>(drawH)});
        framework.setFrameRate(static_cast<float>(runtime.stage().frameRate()));
        framework.createRoot();
        framework.start();
        enqueueDemoAssets(queue);
        queue.loadNow();
        if (!buildDemoScene(framework, queue)) engine::logLine("[Main] the demo scene found none of its assets");
        sound.music().load(options.assetsDir + "/assets/sounds/QM_05.2016_Laboratory_02 LOOP.mp3", "InMenu");
        sound.music().playLoop("InMenu");
        appHandle = runtime.stage().app.add([this](rt::AppEvent e) {
            if (e == rt::AppEvent::Deactivate) {
                framework.stop();
                sound.suspend();
            } else if (e == rt::AppEvent::Activate) {
                framework.start();
                sound.resume();
            }
        });
        frameHandle = runtime.stage().frame.add(
            [this](const rt::FrameEvent& frame) { tristate::Main::advanceClocks(frame.deltaMs, framework, nullptr, &sound); });
    }
    ~DemoRun() {
        runtime.stage().app.remove(appHandle);
        runtime.stage().frame.remove(frameHandle);
    }
};

// What the options phase settles for the later ones.
struct RunPlan {
    std::vector<engine::ScriptCommand> script;
    bool headless = false;
    int width = 1024, height = 640;
};

// Phase 1, the options: the paths, the script, the trace file, the direct level and the
// root screen's start-up settings. Returns the exit code of a refused run (2), or none.
std::optional<int> settleOptions(const AppOptions& options, RunPlan& plan) {
    if (std::string error = checkOptionPaths(options); !error.empty()) {
        std::fprintf(stderr, "tristate: %s\n", error.c_str());
        return 2;
    }
    if (!options.scriptPath.empty()) {
        auto parsed = engine::loadScriptFile(options.scriptPath);
        if (!parsed.ok()) {
            std::fprintf(stderr, "tristate: %s\n", parsed.error.c_str());
            return 2;
        }
        plan.script = std::move(parsed.commands);
    }
    if (!options.tracePath.empty()) {
        std::string error;
        if (!engine::Trace::instance().open(options.tracePath, error)) {
            std::fprintf(stderr, "tristate: %s\n", error.c_str());
            return 2;
        }
    }

    if (options.level) {
        const auto document = std::filesystem::path(options.assetsDir) / options.level->documentPath();
        std::error_code ec;
        if (!std::filesystem::is_regular_file(document, ec)) {
            std::fprintf(stderr, "tristate: there is no level %s in the mode %s (no %s)\n", options.level->id().c_str(),
                         options.mode.c_str(), document.string().c_str());
            return 2;
        }
        tristate::StartClass::setDirectLevel(*options.level);
    }
    if (options.rebuildCaches) tristate::StartClass::startCacheRebuild();
    if (options.showStats) tristate::StartClass::setShowStats(true);

    plan.headless = options.headless || !displayAvailable();
    if (plan.headless) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    plan.width = options.portrait ? 640 : 1024;
    plan.height = options.portrait ? 1024 : 640;
    return std::nullopt;
}

// Phase 2, the runtime (after the window): its folders, seed and device facts, installed
// as the current one and traced.
std::unique_ptr<rt::Runtime> openRuntime(const AppOptions& options, const rt::SdlWindow& window, bool headless) {
    rt::RuntimeConfig config;
    config.appDir = options.assetsDir;
    config.dataDir = options.dataDir;
    if (options.seedGiven) config.seed = options.seed;
    config.device = window.deviceFacts(tristate::Version::v);
    window.drawableSize(config.stageWidth, config.stageHeight);
    auto runtime = std::make_unique<rt::Runtime>(config);
    rt::Runtime::install(runtime.get());
    if (!headless) runtime->setLinkOpener(rt::openLinkWithSystem);
    const auto& device = runtime->device();
    engine::trace("device", {{"platform", device.platformCode()},
                             {"manufacturer", device.manufacturer},
                             {"os", device.os},
                             {"language", device.language},
                             {"resolution", device.resolution()},
                             {"dpi", device.dpi},
                             {"version", device.versionLabel}});
    return runtime;
}

// Phase 3, the game: its own start-up (Launcher -> Main -> StartClass), or the engine demo
// scene, with the touches handed to its framework.
struct GameRun {
    std::unique_ptr<tristate::Launcher> launcher;
    std::unique_ptr<DemoRun> demo;

    GameRun(const AppOptions& options, rt::Runtime& runtime, engine::audio::SoundLibrary& sound, const RunPlan& plan, int drawW,
            int drawH) {
        if (options.demo) {
            demo = std::make_unique<DemoRun>(runtime, sound, options, plan.width, plan.height, drawW, drawH);
            return;
        }
        tristate::MainSetup setup;
        setup.sound = &sound;
        setup.services = tristate::loadServiceSettings(options.dataDir);
        setup.eventTracking = engine::services::loadEventTrackingSettings(options.dataDir);
        setup.httpTransport = engine::services::openCurlTransport;
        setup.desktop = true;
        setup.joystickID = options.joystick;
        // Headless runs are the scripted and traced ones: their loading must not follow the wall clock.
        if (plan.headless) setup.loadStepBudgetMs = 0;
        launcher = std::make_unique<tristate::Launcher>(runtime, std::move(setup));
    }
    engine::display::Framework* framework() const { return demo ? &demo->framework : tristate::Main::framework(); }
};

// Phase 4, the driver loop: scripted input, the frame loop and what each frame draws
// (the framework, the launch picture over it, screenshots, --until-screen). Returns the
// frames run.
long runDriverLoop(const AppOptions& options, RunPlan& plan, rt::SdlWindow& window, rt::Runtime& runtime,
                   engine::render::GlRenderer& renderer, const GameRun& game, int drawW, int drawH) {
    rt::ScriptPlayer player(std::move(plan.script));
    // The script's probe command: one trace line with the level and hero state, and the
    // draw calls of the last frame drawn.
    player.setProbe([&renderer] {
        auto fields = tristate::Game::probe();
        fields["drawCalls"] = renderer.lastDrawCalls();
        engine::trace("probe", fields);
    });
    std::unique_ptr<rt::FrameDriver> driver;
    if (plan.headless) driver = std::make_unique<rt::HeadlessDriver>(&player);
    else driver = std::make_unique<rt::SdlDriver>(&window, &player);

    // --until-screen: half a second (at 30 frames per second) for the screen's entrance.
    constexpr long kFramesAfterScreen = 15;
    long screenFrame = -1;
    rt::FrameLoopOptions loop;
    loop.maxFrames = options.frames;
    loop.render = [&](const rt::FrameEvent& frame) {
        window.drawableSize(drawW, drawH);
        renderer.bindTarget(nullptr);
        if (auto* fw = game.framework()) {
            if (game.demo) fw->setViewPort({0, 0, static_cast<float>(drawW), static_cast<float>(drawH)});
            renderer.renderFrame(*fw, drawW, drawH);
        }
        // The launch picture covers the framework's drawing until "hideLaunchScreen".
        if (game.launcher)
            if (auto* launchStage = game.launcher->launchStage()) renderer.renderStage(*launchStage, drawW, drawH);
        for (const auto& path : player.takeScreenshots())
            if (renderer.writeScreenshot(path, drawW, drawH)) engine::logLine("[Main] screenshot " + path);
        if (options.untilScreen && !game.demo) {
            // The first frame with a screen in the root's container and no loading overlay over it.
            if (screenFrame < 0 && tristate::StartClass::container && tristate::StartClass::container->numChildren() > 0 &&
                !tristate::LoadingScreen::isShown())
                screenFrame = frame.frame;
            if (screenFrame >= 0 && frame.frame >= screenFrame + kFramesAfterScreen) runtime.exit();
        }
        bool last = runtime.exitRequested() || (options.frames && frame.frame + 1 >= *options.frames);
        if (last && !options.screenshotPath.empty()) {
            if (renderer.writeScreenshot(options.screenshotPath, drawW, drawH))
                std::printf("screenshot: %s\n", std::filesystem::absolute(options.screenshotPath).string().c_str());
        }
        window.swapBuffers();
        if (plan.headless) renderer.finishFrame();
    };
    return rt::runFrameLoop(runtime, *driver, loop);
}

// Phase 5, the exit: the game goes before the process state is reset, then the runtime is
// uninstalled and the trace closed with the frame count.
void endRun(rt::Runtime& runtime, GameRun& game, long frames) {
    runtime.stage().setTouchSink(nullptr);
    game.launcher.reset();
    game.demo.reset();
    tristate::resetProcessState();
    rt::Runtime::install(nullptr);
    engine::trace("exit", {{"frames", frames}});
    engine::Trace::instance().close();
}

}  // namespace

int runApp(const AppOptions& options) {
    RunPlan plan;
    if (auto refused = settleOptions(options, plan)) return *refused;

    engine::trace(
        "start", {{"assets", options.assetsDir}, {"data", options.dataDir}, {"headless", plan.headless}, {"seed", options.seed}});
    rt::SdlWindow window("Tristate", plan.width, plan.height, plan.headless);
    if (!window.ok()) {
        std::fprintf(stderr, "tristate: %s\n", window.error().c_str());
        return 1;
    }
    // After SDL has started, so these replace its handlers: SIGTERM and SIGINT end the run cleanly.
    rt::installStopSignalHandlers();
    engine::logLine("[Main] " + engine::render::GlRenderer::contextDescription());
    std::unique_ptr<rt::Runtime> runtime = openRuntime(options, window, plan.headless);

    engine::audio::SoundLibrary sound(engine::audio::openAudioBackend());
    int drawW = plan.width, drawH = plan.height;
    window.drawableSize(drawW, drawH);
    engine::render::GlRenderer renderer;
    if (!renderer.ok()) {
        std::fprintf(stderr, "tristate: %s\n", renderer.error().c_str());
        return 1;
    }

    GameRun game(options, *runtime, sound, plan, drawW, drawH);
    GameTouches touches(game.demo ? &game.demo->framework : nullptr);
    runtime->stage().setTouchSink(&touches);

    long frames = runDriverLoop(options, plan, window, *runtime, renderer, game, drawW, drawH);
    endRun(*runtime, game, frames);
    return 0;
}

}  // namespace app
