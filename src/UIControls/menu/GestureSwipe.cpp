/*
 * Turns the stage's raw pointer phases into one swipe result per press. The constructor registers
 * a stage listener, onDown stores where and when the press began, and onEnd uses that up and
 * dispatches the result. Without a current runtime nothing is registered, and only direct calls of
 * onDown and onEnd drive it.
 */
#include "UIControls/menu/GestureSwipe.h"

#include "engine/runtime/Runtime.h"
#include "engine/runtime/Trace.h"

namespace tristate {

namespace rt = engine::runtime;

GestureSwipe::GestureSwipe(double distance, double timeLimitMs)
    : distance_(distance), timeLimit_(timeLimitMs > 0 ? timeLimitMs : DEFAULT_TIME_MS) {
    if (!rt::Runtime::hasCurrent()) return;
    // The listener holds a bare this, so the handle must be removed before the object dies; the
    // destructor does so through destroy.
    handle_ = rt::Runtime::current().stage().touches.add([this](rt::TouchPhase phase, float x, float y) {
        const std::int32_t now = rt::getTimer();
        if (phase == rt::TouchPhase::Began) onDown(x, y, now);
        else if (phase == rt::TouchPhase::Ended || phase == rt::TouchPhase::Out) onEnd(x, y, now);
    });
}

GestureSwipe::~GestureSwipe() { destroy(); }

double GestureSwipe::menuDistance() { return rt::Runtime::hasCurrent() ? rt::Runtime::current().stage().width() / 4.0 : 256.0; }

void GestureSwipe::destroy() {
    if (handle_ >= 0 && rt::Runtime::hasCurrent()) rt::Runtime::current().stage().touches.remove(handle_);
    handle_ = -1;
    pressed_ = false;
}

void GestureSwipe::onDown(float x, float y, std::int32_t ms) {
    downX_ = x, downY_ = y, downMs_ = ms;
    pressed_ = true;
}

void GestureSwipe::onEnd(float x, float, std::int32_t ms) {
    if (!pressed_) return;
    pressed_ = false;
    const double offset = static_cast<double>(x) - static_cast<double>(downX_);
    downX_ = downY_ = 0;
    // An end past the time limit raises no event at all, not even NONE.
    if (static_cast<double>(ms - downMs_) > timeLimit_) return;
    // With a distance of 256, a press at x 600 that ends at 300 has offset -300 and gives
    // SWIPE_LEFT; ending at 344 gives exactly -256 and so NONE.
    const char* result = offset < -distance_ ? SWIPE_LEFT : offset > distance_ ? SWIPE_RIGHT : NONE;
    if (result != NONE) engine::trace("swipe", {{"result", result}});
    dispatchEventWith(result);
}

}  // namespace tristate
