#pragma once
// The events the runtime delivers: frames, application state, keys and the
// single-touch stream.
#include <cstdint>

namespace engine::runtime {

// Key codes of the runtime (the phone runtime's codes; desktop keys map onto them).
namespace keys {
inline constexpr int Back = 16777238;  // hardware back key; Escape on desktop
inline constexpr int Enter = 13;
inline constexpr int Escape = 27;  // only from scripts: the desktop Escape key arrives as Back
inline constexpr int Space = 32;
inline constexpr int Left = 37, Up = 38, Right = 39, Down = 40;
inline constexpr int A = 65, D = 68, S = 83, W = 87;
inline constexpr int Backslash = 220;
}  // namespace keys

// The per-frame event that drives everything.
struct FrameEvent {
    long frame = 0;           // frames since start, from 0
    std::int32_t timeMs = 0;  // getTimer() at this frame
    double deltaMs = 0;       // clock time since the previous frame
    int stageWidth = 0;       // stage size in device pixels (0 while minimised)
    int stageHeight = 0;
    double frameRate = 30;  // the frame rate asked for
};

enum class AppEvent { Activate, Deactivate, Exit };

const char* appEventName(AppEvent e);  // "activate", "deactivate", "exit"

enum class KeyPhase { Down, Up };

class KeyEvent {
public:
    KeyEvent(KeyPhase phase, int keyCode, bool ctrl = false, bool repeat = false)
        : phase(phase), keyCode(keyCode), ctrl(ctrl), repeat(repeat) {}

    KeyPhase phase;
    int keyCode;
    bool ctrl = false;
    bool repeat = false;  // an auto-repeated key-down
    bool shift = false;
    bool alt = false;

    // Stops the runtime's default action (for the back key: leaving the application).
    void preventDefault() { prevented_ = true; }
    bool isDefaultPrevented() const { return prevented_; }
    // No later listener receives the event.
    void stopPropagation() { stopped_ = true; }
    bool isPropagationStopped() const { return stopped_; }

private:
    bool prevented_ = false;
    bool stopped_ = false;
};

// Single touch in stage coordinates (device pixels, origin top-left, y down).
// Hover is pointer motion without a press (desktop mouse only). Out: the
// pointer left the stage (the desktop window), at its last position; a press
// stays pressed (its release still arrives).
enum class TouchPhase { Began, Moved, Ended, Hover, Out };

const char* touchPhaseName(TouchPhase p);  // "began", "moved", "ended", "hover", "out"

// Implemented by the display layer; the runtime hands it every touch.
class TouchSink {
public:
    virtual ~TouchSink() = default;
    virtual void onTouch(TouchPhase phase, float x, float y) = 0;
};

}  // namespace engine::runtime
