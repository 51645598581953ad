/*
 * Turns the event enums into lowercase names and keeps the stage's size and frame rate within
 * range; reset() empties the listener lists but leaves the size alone.
 */
#include "engine/runtime/Stage.h"

#include "engine/runtime/Trace.h"

namespace engine::runtime {

const char* appEventName(AppEvent e) {
    switch (e) {
        case AppEvent::Activate: return "activate";
        case AppEvent::Deactivate: return "deactivate";
        case AppEvent::Exit: return "exit";
    }
    return "?";
}

const char* touchPhaseName(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began: return "began";
        case TouchPhase::Moved: return "moved";
        case TouchPhase::Ended: return "ended";
        case TouchPhase::Out: return "out";
        case TouchPhase::Hover: return "hover";
    }
    return "?";
}

void Stage::setSize(int width, int height) {
    width_ = width > 0 ? width : 0;
    height_ = height > 0 ? height : 0;
}

void Stage::setFrameRate(double fps) {
    // The negated test also catches NaN, which fails every ordered comparison: NaN and 0.5 both
    // become 1, and 500 becomes 240 below.
    if (!(fps >= 1)) fps = 1;
    if (fps > 240) fps = 240;
    // Compared after clamping, so asking for 500 while at 240 writes no second trace line.
    if (fps == frameRate_) return;
    frameRate_ = fps;
    engine::trace("frameRate", {{"fps", fps}});
}

void Stage::reset() {
    frame.clear();
    app.clear();
    key.clear();
    touches.clear();
    touchSink_ = nullptr;
    frameRate_ = 30;
    scaleMode = "noScale";
    align = "TL";
    quality = "low";
    audioPlaybackMode = "ambient";
}

}  // namespace engine::runtime
