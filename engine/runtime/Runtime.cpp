/*
 * Ties the stage, clock, stores and input together behind one current instance. A driver feeds
 * keys, touches and focus changes in and calls stepFrame, which moves the clock before the frame
 * listeners run. Input is normalised and traced here before it reaches the stage's listeners.
 * exit() only raises a flag for the frame loop to read; the exit event itself goes out through
 * dispatchExit. g_current is a plain pointer that owns nothing, while g_default owns the fallback
 * runtime.
 */
#include "engine/runtime/Runtime.h"

#include <unistd.h>

#include <atomic>

#include "engine/runtime/Log.h"
#include "engine/runtime/Trace.h"

namespace engine::runtime {
namespace fs = std::filesystem;

namespace {

Runtime* g_current = nullptr;
std::unique_ptr<Runtime> g_default;

// The process id and a counter keep the folders of several runtimes apart, within one process and
// across running ones. Only the path is built here.
fs::path freshDataDir() {
    static std::atomic<int> counter{0};
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    return base / ("tristate-runtime-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
}

RuntimeConfig withDefaults(RuntimeConfig c) {
    if (c.dataDir.empty()) c.dataDir = freshDataDir();
    return c;
}

bool allowedLink(const std::string& url) {
    for (const char* scheme : {"http://", "https://", "mailto:"})
        if (url.rfind(scheme, 0) == 0 && url.size() > std::char_traits<char>::length(scheme)) return true;
    return false;
}

}  // namespace

// Members initialise in declaration order, so config_ has its data folder before stores_ reads it,
// and device_ is ready before files_ asks isDesktop().
Runtime::Runtime(RuntimeConfig config)
    : config_(withDefaults(std::move(config))),
      random_(config_.seed ? *config_.seed : Random::entropySeed()),
      device_(config_.device),
      stores_(config_.dataDir),
      files_(config_.appDir, device_.isDesktop() ? std::optional<fs::path>(config_.appDir) : std::nullopt) {
    stage_.setSize(config_.stageWidth, config_.stageHeight);
    stage_.setFrameRate(config_.frameRate);
}

Runtime::~Runtime() {
    if (g_current == this) g_current = nullptr;
}

Runtime& Runtime::current() {
    if (g_current) return *g_current;
    if (!g_default) {
        // Not put in g_current, so hasCurrent() stays false and a later install takes over at
        // once.
        g_default = std::make_unique<Runtime>();
        engine::logLine("[Runtime] no runtime installed; using a default one with stores in '" +
                        g_default->stores().dataDir().string() + "'");
    }
    return *g_default;
}

bool Runtime::hasCurrent() { return g_current != nullptr; }

void Runtime::install(Runtime* runtime) { g_current = runtime; }

bool Runtime::openLink(const std::string& url) {
    if (!allowedLink(url)) {
        engine::logLine("[Runtime] refused to open link '" + url + "': only http, https and mailto links open");
        return false;
    }
    // Recorded before the opener runs, so openedLinks() also lists links the opener failed on.
    openedLinks_.push_back(url);
    engine::trace("openLink", {{"url", url}});
    if (linkOpener_) return linkOpener_(url);
    engine::logLine("[Runtime] open link " + url);
    return true;
}

void Runtime::exit() {
    if (!exitRequested_) engine::trace("exitRequested");
    exitRequested_ = true;
}

void Runtime::stepFrame(double deltaMs) {
    // Written as a negation so that NaN is caught too and becomes 0, as negative steps do.
    if (!(deltaMs >= 0)) deltaMs = 0;
    clock_.advance(deltaMs);
    FrameEvent e;
    // The first frame is number 0, and frameCount() already reads 1 while its listeners run.
    e.frame = frames_++;
    e.timeMs = clock_.getTimer();
    e.deltaMs = deltaMs;
    e.stageWidth = stage_.width();
    e.stageHeight = stage_.height();
    e.frameRate = stage_.frameRate();
    lastFrame_ = e;
    stage_.frame.emit(e);
}

bool Runtime::key(KeyEvent& event) {
    const bool down = event.phase == KeyPhase::Down;
    // Traced before the listeners run, so the key comes before what it causes.
    engine::trace(down ? "keyDown" : "keyUp", {{"keyCode", event.keyCode}, {"ctrl", event.ctrl}, {"repeat", event.repeat}});
    stage_.key.emitUntil([&] { return event.isPropagationStopped(); }, event);
    const bool prevented = event.isDefaultPrevented();
    if (down && event.keyCode == keys::Back) {
        engine::trace("backKey", {{"prevented", prevented}});
        if (!prevented) exit();  // the default action: leave the application
    }
    return prevented;
}

bool Runtime::keyDown(int keyCode, bool ctrl, bool repeat) {
    KeyEvent e(KeyPhase::Down, keyCode, ctrl, repeat);
    return key(e);
}

bool Runtime::keyUp(int keyCode, bool ctrl) {
    KeyEvent e(KeyPhase::Up, keyCode, ctrl);
    return key(e);
}

void Runtime::touch(TouchPhase phase, float x, float y) {
    // One touch point: a second press while pressed and moves or ends without a press are not touches.
    switch (phase) {
        case TouchPhase::Began:
            if (touchDown_) return;
            touchDown_ = true;
            break;
        case TouchPhase::Moved:
            // A move without a press becomes a hover, and below a hover during a press becomes a
            // move, so touchDown_ decides between them, not the caller.
            if (!touchDown_) phase = TouchPhase::Hover;
            break;
        case TouchPhase::Ended:
            if (!touchDown_) return;
            touchDown_ = false;
            break;
        case TouchPhase::Hover:
            if (touchDown_) phase = TouchPhase::Moved;
            break;
        case TouchPhase::Out: break;
    }
    lastTouchX_ = x, lastTouchY_ = y;
    if (phase != TouchPhase::Hover) engine::trace("touch", {{"phase", touchPhaseName(phase)}, {"x", x}, {"y", y}});
    if (auto* sink = stage_.touchSink()) sink->onTouch(phase, x, y);
    stage_.touches.emit(phase, x, y);
}

void Runtime::activate() {
    if (active_) return;
    active_ = true;
    engine::trace("activate");
    stage_.app.emit(AppEvent::Activate);
}

void Runtime::deactivate() {
    if (!active_) return;
    // Cleared before the emit, so a listener that calls deactivate() again returns at once.
    active_ = false;
    engine::trace("deactivate");
    stage_.app.emit(AppEvent::Deactivate);
    // In the background the system may end the app at any moment: the stores reach the disk now.
    stores_.waitForWrites();
}

void Runtime::dispatchExit() {
    if (exitSent_) return;
    exitSent_ = true;
    stage_.app.emit(AppEvent::Exit);
}

// previous_ takes g_current before the body installs the new runtime; the Runtime constructor does
// not install itself.
RuntimeScope::RuntimeScope(RuntimeConfig config) : runtime_(std::make_unique<Runtime>(std::move(config))), previous_(g_current) {
    Runtime::install(runtime_.get());
}

// Runs before runtime_ is destroyed, so nested scopes must end in reverse order to restore the
// right runtime.
RuntimeScope::~RuntimeScope() { Runtime::install(previous_); }

}  // namespace engine::runtime
