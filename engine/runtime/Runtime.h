#pragma once
// The application runtime: stage, clock and timers, random source, device
// facts, local stores, application files and the small services (links, GC
// hint, accelerometer, exit). One Runtime is current per process; the app
// installs it, tests install their own with RuntimeScope.
//
// Frame drivers (HeadlessDriver, SdlDriver) feed input into it and call
// stepFrame(); nothing here needs a window.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/runtime/AppFiles.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Device.h"
#include "engine/runtime/Events.h"
#include "engine/runtime/LocalStore.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Stage.h"

namespace engine::runtime {

struct RuntimeConfig {
    std::filesystem::path appDir = ".";  // holds assets/
    std::filesystem::path dataDir;       // local stores; empty: a fresh folder under the temp directory
    std::optional<std::uint64_t> seed;   // random seed; none: from the OS
    DeviceFacts device = deviceFactsFor(Platform::Linux);
    int stageWidth = 1024, stageHeight = 640;  // device pixels
    double frameRate = 30;
};

class Runtime {
public:
    explicit Runtime(RuntimeConfig config = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The installed runtime. When none is installed a default one is made
    // (temporary data folder, application directory ".") with a log line.
    static Runtime& current();
    static bool hasCurrent();
    static void install(Runtime* runtime);  // null uninstalls

    Stage& stage() { return stage_; }
    const Stage& stage() const { return stage_; }
    Clock& clock() { return clock_; }
    Random& random() { return random_; }
    const DeviceFacts& device() const { return device_; }
    void setDevice(DeviceFacts facts) { device_ = std::move(facts); }
    LocalStores& stores() { return stores_; }
    AppFiles& files() { return files_; }

    // getTimer of the runtime: milliseconds since start, 32-bit.
    std::int32_t getTimer() const { return clock_.getTimer(); }

    // Services.
    // Opens an http, https or mailto link with the system opener (desktop with
    // a display) or only records it (headless: trace "openLink" and a log line).
    // Other schemes are refused. True when the link was handed on or recorded.
    bool openLink(const std::string& url);
    using LinkOpener = std::function<bool(const std::string& url)>;
    void setLinkOpener(LinkOpener opener) { linkOpener_ = std::move(opener); }
    const std::vector<std::string>& openedLinks() const { return openedLinks_; }
    // Garbage-collection hint: nothing to collect in this build; counted for tests.
    void gcHint() { ++gcHints_; }
    int gcHintCount() const { return gcHints_; }
    // The desktop has no accelerometer.
    bool accelerometerSupported() const { return false; }
    // Asks the application to exit after the current frame.
    void exit();
    bool exitRequested() const { return exitRequested_; }

    // Driven by the frame driver (and by tests).
    // Advances the clock by deltaMs (timers fire), then dispatches the frame event.
    void stepFrame(double deltaMs);
    long frameCount() const { return frames_; }
    const FrameEvent& lastFrame() const { return lastFrame_; }
    // Key events go to the stage's key listeners; an unprevented back key-down
    // then runs the default action, exit(). Returns whether it was prevented.
    bool key(KeyEvent& event);
    bool keyDown(int keyCode, bool ctrl = false, bool repeat = false);
    bool keyUp(int keyCode, bool ctrl = false);
    // One touch; the sink, then the stage's touch subscribers, get it in stage coordinates.
    void touch(TouchPhase phase, float x, float y);
    // The pointer left the stage: an "out" touch at the last touch position.
    void pointerOut() { touch(TouchPhase::Out, lastTouchX_, lastTouchY_); }
    bool touchDown() const { return touchDown_; }
    // Application focus. Repeated activations or deactivations are dropped.
    void activate();
    void deactivate();
    bool active() const { return active_; }
    // Sends the exit event once (the frame loop calls it when it ends).
    void dispatchExit();

private:
    RuntimeConfig config_;
    Stage stage_;
    Clock clock_;
    Random random_;
    DeviceFacts device_;
    LocalStores stores_;
    AppFiles files_;
    LinkOpener linkOpener_;
    std::vector<std::string> openedLinks_;
    int gcHints_ = 0;
    bool exitRequested_ = false;
    bool exitSent_ = false;
    bool active_ = true;
    bool touchDown_ = false;
    float lastTouchX_ = 0, lastTouchY_ = 0;
    long frames_ = 0;
    FrameEvent lastFrame_;
};

// Installs a runtime for the lifetime of the scope and restores the previous one.
class RuntimeScope {
public:
    explicit RuntimeScope(RuntimeConfig config = {});
    ~RuntimeScope();
    RuntimeScope(const RuntimeScope&) = delete;
    RuntimeScope& operator=(const RuntimeScope&) = delete;
    Runtime& runtime() { return *runtime_; }
    Runtime* operator->() { return runtime_.get(); }

private:
    std::unique_ptr<Runtime> runtime_;
    Runtime* previous_;
};

// Shorthands on the current runtime.
inline std::int32_t getTimer() { return Runtime::current().getTimer(); }
inline double randomUnit() { return Runtime::current().random().next(); }
inline const DeviceFacts& device() { return Runtime::current().device(); }

}  // namespace engine::runtime
