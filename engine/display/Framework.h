#pragma once
// The display framework instance: the stage, its root object, the clock, the
// view port, start/stop (suspension) and the graphics context's life.
// The runtime drives it: advanceTime(dt) each frame, Stage::handleTouch for input.
#include <functional>
#include <memory>

#include "engine/display/DebugLines.h"
#include "engine/display/Juggler.h"
#include "engine/display/Stage.h"

namespace engine::display {

class Framework : public EventDispatcher {
public:
    using RootFactory = std::function<DisplayObjectPtr()>;

    // `rootClass` builds the root once createRoot() runs; the stage has the logical size.
    Framework(RootFactory rootClass, float stageWidth, float stageHeight);
    ~Framework() override;

    // The instance created last (null when none lives).
    static Framework* current();

    Stage& stage() { return *stage_; }
    const std::shared_ptr<Stage>& stagePtr() const { return stage_; }
    Juggler& juggler() { return *juggler_; }
    const std::shared_ptr<Juggler>& jugglerPtr() const { return juggler_; }
    DebugLines& debugLines() { return debugLines_; }

    // The window area (pixels) that shows the stage.
    Rect viewPort() const { return viewPort_; }
    void setViewPort(Rect r) { viewPort_ = r; }

    // Builds the root, adds it to the stage and raises "rootCreated" (data: the root).
    // Runs once; later calls do nothing.
    void createRoot();
    DisplayObjectPtr root() const { return root_; }

    // While stopped the clock stands still: no tweens, delayed calls or enter-frame events.
    void start() { started_ = true; }
    void stop() { started_ = false; }
    bool isStarted() const { return started_; }

    // A touch in window pixels: mapped through the view port onto the stage.
    void handleWindowTouch(TouchPhase phase, float windowX, float windowY);
    void handlePointerOut() { stage_->handlePointerOut(); }

    // One frame of the runtime.
    void advanceTime(double seconds);

    // The frame rate the runtime should run at.
    float frameRate() const { return frameRate_; }
    void setFrameRate(float fps) {
        if (fps > 0) frameRate_ = fps;
    }

    // The graphics context: a renderer reports loss and re-creation. After a
    // re-creation every texture is uploaded again from its kept pixels and
    // "context3DCreate" is raised, so owners of vector paths can redraw.
    bool contextValid() const { return contextValid_; }
    void contextLost() { contextValid_ = false; }
    void contextRestored();
    // A test can force a loss followed by a re-creation.
    void forceContextLoss() { contextLost(), contextRestored(); }
    std::uint64_t contextGeneration() const { return generation_; }

    // "WIN", "MAC" or "LNX" on desktops.
    static const char* platform();

private:
    RootFactory rootClass_;
    std::shared_ptr<Stage> stage_;
    std::shared_ptr<Juggler> juggler_;
    DebugLines debugLines_;
    DisplayObjectPtr root_;
    Rect viewPort_;
    bool started_ = false, contextValid_ = true;
    float frameRate_ = 60;
    std::uint64_t generation_ = 1;
};

}  // namespace engine::display
