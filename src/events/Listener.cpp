/*
 * Turns the touches on one display object into gesture events: down, move, tap, up and several
 * kinds of swipe. onTouch records the start and latest positions, and endGesture classifies the
 * distance between them once the touch ends, disappears or travels endLength. The flags
 * _isStartTouch, _needSwipe and _isEndTouch carry the gesture's state between the two. After a
 * gesture has ended, further moves are ignored until the next press.
 */
#include "events/Listener.h"

#include <cmath>

#include "engine/display/TouchEvent.h"
#include "engine/runtime/Runtime.h"
#include "events/ListenerEvent.h"

namespace tristate {

using engine::display::TouchEvent;
using engine::display::TouchPhase;

namespace {
// Without a current runtime the time stays 0, so a gesture's duration comes out as 0 too.
std::int32_t clockNow() { return engine::runtime::Runtime::hasCurrent() ? engine::runtime::getTimer() : 0; }
}  // namespace

Listener::Listener(std::shared_ptr<engine::display::DisplayObject> target) : _target(target) {
    if (target)
        _touchListener = target->subscribe(engine::display::events::kTouch, [this](engine::display::Event& e) { onTouch(e); });
}

Listener::~Listener() { dispose(); }

void Listener::send(const char* type) {
    if (hasEventListener(type)) dispatchEventWith(type);
}

template <class T>
void Listener::send(const char* type, T payload) {
    if (hasEventListener(type)) dispatchEventWith(type, false, payload);
}

void Listener::onTouch(engine::display::Event& event) {
    auto* touchEvent = dynamic_cast<TouchEvent*>(&event);
    auto target = _target.lock();
    if (!touchEvent || !target) return;
    const auto* touch = touchEvent->getTouch(*target);
    // The touch is gone from the target, so an open gesture finishes at the last recorded
    // position.
    if (!touch) {
        if (!_isEndTouch) endGesture();
        return;
    }
    _globalX = static_cast<double>(touch->globalX);
    _globalY = static_cast<double>(touch->globalY);
    switch (touch->phase) {
        case TouchPhase::Began:
            _isEndTouch = false;
            _isStartTouch = true;
            _startX = _globalX;
            _startY = _globalY;
            _needSwipe = false;
            send(ListenerEvent::DOWN, _coord.setValueAndGetThis(_startX, _startY));
            break;
        case TouchPhase::Moved: {
            if (_isEndTouch) break;
            // -1 means no move yet. Timing starts at the first move, so holding still before a
            // drag does not count towards the swipe's duration.
            if (_startTime == -1) _startTime = clockNow();
            // Decided before MOVE goes out, so a handler that changes endLength affects only the
            // next move. A limit of 0 or less never ends the gesture early.
            const bool reached = endLength > 0 && std::hypot(_globalX - _startX, _globalY - _startY) >= endLength;
            send(ListenerEvent::MOVE, _coord.setValueAndGetThis(_globalX, _globalY));
            _needSwipe = true;
            if (reached && !_isEndTouch) endGesture();
            break;
        }
        case TouchPhase::Ended:
            if (!_isEndTouch) endGesture();
            break;
        default: break;
    }
}

void Listener::endGesture() {
    // Set before any event is sent, so a handler that leads back into onTouch cannot end the same
    // gesture twice.
    _isEndTouch = true;
    // Start minus end, so left and up are positive: a drag from x 200 to 120 gives 80. Fractions
    // are cut off towards zero.
    _deltaX = static_cast<std::int32_t>(std::trunc(_startX - _globalX));
    _deltaY = static_cast<std::int32_t>(std::trunc(_startY - _globalY));
    const double dx = _deltaX, dy = _deltaY;
    // 0.0 - d keeps a zero positive: a straight left drag is +pi.
    const double angle = (dx == 0 && dy == 0) ? 0.0 : std::atan2(0.0 - dy, 0.0 - dx);
    const double length = std::sqrt(dx * dx + dy * dy);
    if (std::abs(dx) >= kMinDist || std::abs(dy) >= kMinDist) _isStartTouch = false;
    // Still a tap if neither axis moved by kMinDist, even when small moves came in between;
    // clearing _needSwipe then rules out a swipe.
    if (_isStartTouch) {
        _needSwipe = false;
        _isStartTouch = false;
        send(ListenerEvent::TAP, _coordDelta.setValueAndGetThis(_globalX, _globalY, 0.3));
    }
    send(ListenerEvent::UP, _coordDelta.setValueAndGetThis(_startX, _startY, 0.3));
    _deltaTime = clockNow() - _startTime;
    if (_needSwipe) {
        // A listener for this event replaces the directional swipes below: while one is
        // registered, neither short nor long swipes are sent.
        if (hasEventListener(ListenerEvent::ANGLE_TIME_SWIPE)) {
            send(ListenerEvent::ANGLE_TIME_SWIPE, _angleSwipe.setValueAndGetThis(angle, length, _deltaTime));
        } else {
            // The axes are tested separately, so a quick diagonal drag with both distances in
            // range sends two events, such as SWIPE_LEFT and then SWIPE_UP.
            if (_deltaTime <= kDuration) {
                if (dx >= kMinDist && dx <= kMaxDist) send(ListenerEvent::SWIPE_LEFT);
                if (-dx >= kMinDist && -dx <= kMaxDist) send(ListenerEvent::SWIPE_RIGHT);
                if (dy >= kMinDist && dy <= kMaxDist) send(ListenerEvent::SWIPE_UP);
                if (-dy >= kMinDist && -dy <= kMaxDist) send(ListenerEvent::SWIPE_DOWN);
            }
            const bool longWanted =
                hasEventListener(ListenerEvent::LONG_SWIPE_LEFT) || hasEventListener(ListenerEvent::LONG_SWIPE_RIGHT) ||
                hasEventListener(ListenerEvent::LONG_SWIPE_UP) || hasEventListener(ListenerEvent::LONG_SWIPE_DOWN);
            if (longWanted && (std::abs(dx) >= kMinDist || std::abs(dy) >= kMinDist)) {
                // Maps kMinLongDist to NEW_MIN and kMaxLongDist to NEW_MAX in a straight line.
                // Nothing is clamped, so shorter or longer drags give values outside that range.
                const double scale = (NEW_MAX - NEW_MIN) / (kMaxLongDist - kMinLongDist);
                const double sx = NEW_MIN + scale * (std::abs(dx) - kMinLongDist);
                const double sy = NEW_MIN + scale * (std::abs(dy) - kMinLongDist);
                constexpr double kPi = 3.14159265358979323846;
                // The diagonals in screen axes: 3/4 pi (lower left) and 1/4 pi (lower right).
                if (std::abs(angle - 0.75 * kPi) <= kOffsetUpAngle) send(ListenerEvent::LONG_SWIPE_LEFT_UP, sx);
                else if (std::abs(angle - 0.25 * kPi) <= kOffsetUpAngle) send(ListenerEvent::LONG_SWIPE_RIGHT_UP, sx);
                else if (std::abs(dx) > std::abs(dy))
                    send(dx > 0 ? ListenerEvent::LONG_SWIPE_LEFT : ListenerEvent::LONG_SWIPE_RIGHT, sx);
                else send(dy > 0 ? ListenerEvent::LONG_SWIPE_UP : ListenerEvent::LONG_SWIPE_DOWN, sy);
            }
        }
    }
    _needSwipe = false;
    _startTime = -1;
}

void Listener::dispose() {
    if (_disposed) return;
    _disposed = true;
    _touchListener.reset();
    _target.reset();
    removeEventListeners();
}

}  // namespace tristate
