#pragma once
// The stage: its size in device pixels, the frame rate, the settings the
// program sets, and the listener lists of frames, application events and
// keys, plus the one touch sink. The Runtime fills and dispatches it.
#include <functional>
#include <string>

#include "engine/runtime/Events.h"
#include "engine/runtime/Signal.h"

namespace engine::runtime {

class Stage {
public:
    // Device-pixel size; either side is 0 while the window is minimised or not
    // yet shown: wait for a frame that reports both non-zero (hasSize()).
    int width() const { return width_; }
    int height() const { return height_; }
    bool hasSize() const { return width_ > 0 && height_ > 0; }
    void setSize(int width, int height);

    // Frames per second asked for (30 by default; clamped to 1..240).
    double frameRate() const { return frameRate_; }
    void setFrameRate(double fps);

    // Settings the program sets; kept and readable, though the desktop ignores them.
    std::string scaleMode = "noScale";
    std::string align = "TL";
    std::string quality = "low";
    std::string audioPlaybackMode = "ambient";
    bool multitouch = false;  // always off: one touch point

    // Listener lists. Keys: every listener sees the event until one stops its propagation.
    Signal<const FrameEvent&> frame;
    Signal<AppEvent> app;
    Signal<KeyEvent&> key;

    // The receiver of the touch stream (the display layer); null drops touches.
    void setTouchSink(TouchSink* sink) { touchSink_ = sink; }
    // Further subscribers of the same stream (phase, x, y), called after the sink.
    Signal<TouchPhase, float, float> touches;
    TouchSink* touchSink() const { return touchSink_; }

    // Forgets listeners and the sink, restores the defaults (tests).
    void reset();

private:
    int width_ = 0, height_ = 0;
    double frameRate_ = 30;
    TouchSink* touchSink_ = nullptr;
};

}  // namespace engine::runtime
