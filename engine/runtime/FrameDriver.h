#pragma once
// Frame drivers and the frame loop.
//
//   ScriptPlayer   turns --script commands into runtime input, frame by frame
//                  (swipes move over several frames); screenshot commands are
//                  queued for the renderer.
//   FrameDriver    what a backend does around a frame: gather input, say how
//                  far the clock moves, wait for the next frame.
//   HeadlessDriver fixed step of 1000 / frame rate ms, no real waiting.
//   runFrameLoop   input -> stepFrame -> render, until exit or the frame limit,
//                  then the exit event.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/runtime/Runtime.h"
#include "engine/runtime/Script.h"

namespace engine::runtime {

class ScriptPlayer {
public:
    explicit ScriptPlayer(std::vector<engine::ScriptCommand> commands = {});

    // Runs the commands of this frame and advances running swipes; stepMs is the frame's clock step.
    void apply(Runtime& runtime, long frame, double stepMs);
    // Screenshot paths asked for by the commands applied so far; emptied by the call.
    std::vector<std::string> takeScreenshots();
    bool finished() const;
    // What the probe command runs (the application writes its state to the trace).
    void setProbe(std::function<void()> probe) { probe_ = std::move(probe); }

private:
    struct Swipe {
        float x1, y1, x2, y2;
        double durationMs, elapsedMs;
    };
    void run(Runtime& runtime, const engine::ScriptCommand& c);

    std::vector<engine::ScriptCommand> commands_;
    std::size_t next_ = 0;
    std::optional<Swipe> swipe_;
    bool swipeStartedThisFrame_ = false;
    std::vector<std::string> screenshots_;
    std::function<void()> probe_;
};

class FrameDriver {
public:
    virtual ~FrameDriver() = default;
    // Feeds the input of this frame into the runtime.
    virtual void beginFrame(Runtime& runtime, long frame) = 0;
    // How far the runtime clock moves for this frame.
    virtual double frameStepMs(const Runtime& runtime) = 0;
    // After the frame is drawn: wait (or not) for the next one.
    virtual void endFrame(const Runtime& runtime) = 0;
};

class HeadlessDriver : public FrameDriver {
public:
    explicit HeadlessDriver(ScriptPlayer* script = nullptr) : script_(script) {}
    void beginFrame(Runtime& runtime, long frame) override;
    double frameStepMs(const Runtime& runtime) override { return 1000.0 / runtime.stage().frameRate(); }
    void endFrame(const Runtime&) override {}

private:
    ScriptPlayer* script_;
};

struct FrameLoopOptions {
    std::optional<long> maxFrames;                  // stop after this many frames
    std::function<void(const FrameEvent&)> render;  // draws the frame (after the frame event)
};

// Runs frames until the runtime is asked to exit, maxFrames is reached or a stop
// signal arrives, then sends the exit event and writes every open store.
// Returns the number of frames run.
long runFrameLoop(Runtime& runtime, FrameDriver& driver, const FrameLoopOptions& options);

// SIGTERM and SIGINT end the frame loop after the current frame, like an exit
// request. The binary installs these handlers after SDL has started, replacing
// SDL's own (they only queue a quit event, which a headless run never reads).
void installStopSignalHandlers();
// The stop signal received so far, or 0.
int stopSignal();

}  // namespace engine::runtime
