#pragma once
// A horizontal swipe recogniser on the runtime's own stage (outside the display
// list, so a swipe counts wherever it starts, also on a button). A press keeps
// its stage position and time; its end (the pointer going up or leaving the
// stage) raises "swipeLeft" or "swipeRight" when the horizontal offset passes
// the distance (exactly the distance does not) within the time limit (exactly
// the limit still counts), else "NONE". Only the first end of a press counts:
// an "out" that follows an "up" has no press of its own and raises nothing.
#include <cstdint>

#include "engine/display/EventDispatcher.h"

namespace tristate {

class GestureSwipe : public engine::display::EventDispatcher {
public:
    static constexpr const char* SWIPE_LEFT = "swipeLeft";
    static constexpr const char* SWIPE_RIGHT = "swipeRight";
    static constexpr const char* SWIPE_UP = "swipeUp";
    static constexpr const char* SWIPE_DOWN = "swipeDown";
    static constexpr const char* NONE = "NONE";
    static constexpr double DEFAULT_TIME_MS = 500;
    // What the gallery and the cross-promotion screen use.
    static constexpr double MENU_TIME_MS = 700;

    // Listens on the current runtime's stage at once.
    explicit GestureSwipe(double distance, double timeLimitMs = DEFAULT_TIME_MS);
    ~GestureSwipe() override;
    // A quarter of the stage's full width in device pixels.
    static double menuDistance();

    void destroy();
    // The recogniser's steps (the stage's pointer events; tests call them).
    void onDown(float x, float y, std::int32_t ms);
    void onEnd(float x, float y, std::int32_t ms);

private:
    double distance_, timeLimit_;
    float downX_ = 0, downY_ = 0;
    std::int32_t downMs_ = 0;
    bool pressed_ = false;
    int handle_ = -1;
};

}  // namespace tristate
