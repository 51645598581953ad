/*
 * Runs the main loop and replays scripted input through it. runFrameLoop lets the driver feed
 * input, steps the runtime, renders, then hands back to the driver; with HeadlessDriver the input
 * comes from ScriptPlayer, which walks its commands with a cursor and holds at most one swipe
 * across frames. The signal handler and the loop share one flag, tested between frames. The exit
 * event goes out before the stores are flushed, so data changed while handling it is still
 * written.
 */
#include "engine/runtime/FrameDriver.h"

#include <signal.h>

#include <csignal>

#include "engine/runtime/Log.h"
#include "engine/runtime/Trace.h"

namespace engine::runtime {
namespace {

// Builds the trace record of a command. Only the fields its action uses are added; actions such as
// Back or Quit carry the name alone.
engine::formats::Value commandFields(const engine::ScriptCommand& c) {
    engine::formats::Value f;
    f["action"] = engine::scriptActionName(c.action);
    switch (c.action) {
        case engine::ScriptAction::Swipe:
            f["x"] = c.x, f["y"] = c.y, f["x2"] = c.x2, f["y2"] = c.y2, f["ms"] = c.durationMs;
            break;
        case engine::ScriptAction::Tap:
        case engine::ScriptAction::TouchDown:
        case engine::ScriptAction::TouchMove:
        case engine::ScriptAction::TouchUp: f["x"] = c.x, f["y"] = c.y; break;
        case engine::ScriptAction::KeyDown:
        case engine::ScriptAction::KeyUp: f["keyCode"] = c.keyCode, f["ctrl"] = c.ctrl; break;
        case engine::ScriptAction::Screenshot: f["path"] = c.path; break;
        default: break;
    }
    return f;
}

}  // namespace

ScriptPlayer::ScriptPlayer(std::vector<engine::ScriptCommand> commands) : commands_(std::move(commands)) {}

void ScriptPlayer::run(Runtime& rt, const engine::ScriptCommand& c) {
    using A = engine::ScriptAction;
    // A new gesture ends a swipe still under way at its end point.
    auto endSwipe = [&] {
        if (swipe_) {
            rt.touch(TouchPhase::Ended, swipe_->x2, swipe_->y2);
            swipe_.reset();
        }
    };
    switch (c.action) {
        case A::Tap:
            endSwipe();
            rt.touch(TouchPhase::Began, c.x, c.y);
            // Press and release reach the runtime in the same frame, with no clock step between
            // them.
            rt.touch(TouchPhase::Ended, c.x, c.y);
            break;
        case A::Swipe:
            endSwipe();
            rt.touch(TouchPhase::Began, c.x, c.y);
            swipe_ = Swipe{c.x, c.y, c.x2, c.y2, static_cast<double>(c.durationMs), 0};
            swipeStartedThisFrame_ = true;
            break;
        case A::TouchDown:
            endSwipe();
            rt.touch(TouchPhase::Began, c.x, c.y);
            break;
        case A::TouchMove: rt.touch(TouchPhase::Moved, c.x, c.y); break;
        case A::TouchUp: rt.touch(TouchPhase::Ended, c.x, c.y); break;
        case A::KeyDown: rt.keyDown(c.keyCode, c.ctrl); break;
        case A::KeyUp: rt.keyUp(c.keyCode, c.ctrl); break;
        case A::Back:
            rt.keyDown(keys::Back);
            rt.keyUp(keys::Back);
            break;
        case A::Suspend: rt.deactivate(); break;
        case A::Resume: rt.activate(); break;
        case A::Screenshot: screenshots_.push_back(c.path); break;
        case A::Probe:
            if (probe_) probe_();
            break;
        case A::Quit: rt.exit(); break;
        case A::Out: rt.pointerOut(); break;
    }
}

void ScriptPlayer::apply(Runtime& rt, long frame, double stepMs) {
    // A swipe started on an earlier frame moves on by one frame step.
    if (swipe_ && !swipeStartedThisFrame_) {
        swipe_->elapsedMs += stepMs;
        // A duration of zero or less counts as complete, which also avoids dividing by zero.
        double t = swipe_->durationMs <= 0 ? 1.0 : swipe_->elapsedMs / swipe_->durationMs;
        // The tolerance absorbs rounding: three steps of 1000/30 ms in a 100 ms swipe may add up
        // to just under 1, and would otherwise need a fourth step.
        if (t >= 1 - 1e-9) {
            // The exact end point is sent, not an interpolated one, so overshoot in t never
            // carries the touch past it.
            rt.touch(TouchPhase::Moved, swipe_->x2, swipe_->y2);
            rt.touch(TouchPhase::Ended, swipe_->x2, swipe_->y2);
            swipe_.reset();
        } else {
            auto lerp = [t](float a, float b) {
                // Interpolates from the start point each time, so rounding does not build up: from
                // 100 to 200 at t = 0.4 gives 140.
                return static_cast<float>(static_cast<double>(a) + static_cast<double>(b - a) * t);
            };
            rt.touch(TouchPhase::Moved, lerp(swipe_->x1, swipe_->x2), lerp(swipe_->y1, swipe_->y2));
        }
    }
    swipeStartedThisFrame_ = false;
    // Commands must be sorted by frame, because the cursor stops at the first one still in the
    // future: with frames 5 and 3 in that order, the second waits for frame 5. A command whose
    // frame has passed runs at the next call.
    for (; next_ < commands_.size() && commands_[next_].frame <= frame; ++next_) {
        // Traced before it runs, so the input precedes its effects in the trace.
        engine::trace("input", commandFields(commands_[next_]));
        run(rt, commands_[next_]);
    }
}

std::vector<std::string> ScriptPlayer::takeScreenshots() { return std::exchange(screenshots_, {}); }

// The last command may have started a swipe that still has frames to go.
bool ScriptPlayer::finished() const { return next_ >= commands_.size() && !swipe_; }

void HeadlessDriver::beginFrame(Runtime& runtime, long frame) {
    // The script is optional; without one, frames run with no input. The swipe step uses the same
    // formula as the clock step.
    if (script_) script_->apply(runtime, frame, frameStepMs(runtime));
}

namespace {
// A signal handler may portably write only a few kinds of object, this type among them. 0 means
// none arrived, as no signal has that number.
volatile std::sig_atomic_t receivedStopSignal = 0;
extern "C" void onStopSignal(int signal) { receivedStopSignal = signal; }
}  // namespace

void installStopSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // a store being written goes on writing
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

int stopSignal() { return receivedStopSignal; }

long runFrameLoop(Runtime& runtime, FrameDriver& driver, const FrameLoopOptions& options) {
    long frame = 0;
    // Tested before a frame starts, so a limit of 0 runs no frame but still sends the exit event
    // and flushes.
    while (!runtime.exitRequested() && !stopSignal() && (!options.maxFrames || frame < *options.maxFrames)) {
        // Set before the input is fed in, so input traces carry this frame's number.
        engine::Trace::instance().setFrame(frame);
        driver.beginFrame(runtime, frame);
        runtime.stepFrame(driver.frameStepMs(runtime));
        if (options.render) options.render(runtime.lastFrame());
        ++frame;
        driver.endFrame(runtime);
    }
    if (int signal = stopSignal()) {
        engine::logLine("[Main] stopping on signal " + std::to_string(signal));
        engine::trace("signal", {{"signal", signal}});
    }
    runtime.dispatchExit();
    runtime.stores().flushAll();
    return frame;
}

}  // namespace engine::runtime
