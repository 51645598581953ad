/*
 * Turns the target's raw touch phases into began, end and touch events. The press records its
 * position, moves and the release are measured against it, and two flags carry the press and any
 * overshoot from one event to the next. The target is held weakly, so this object does not keep it
 * alive.
 */
#include "managers/touchManager/StationaryTouch.h"

#include <cmath>

#include "engine/display/TouchEvent.h"

namespace tristate {

using engine::display::TouchEvent;
using engine::display::TouchPhase;

StationaryTouch::StationaryTouch(std::shared_ptr<engine::display::DisplayObject> target, int sensitivity)
    : _target(target), _sensitivity(sensitivity) {
    if (target)
        _listener = target->addEventListener(engine::display::events::kTouch, [this](engine::display::Event& e) { onTouch(e); });
}

StationaryTouch::~StationaryTouch() { destroy(); }

void StationaryTouch::destroy() {
    // The listener captures this, so it has to come off a target that outlives the object.
    if (auto t = _target.lock()) t->removeEventListener(engine::display::events::kTouch, _listener);
    _target.reset();
}

void StationaryTouch::onTouch(engine::display::Event& event) {
    auto* te = dynamic_cast<TouchEvent*>(&event);
    auto target = _target.lock();
    if (!te || !target) return;
    engine::display::DisplayObject* data = target.get();
    if (const auto* t = te->getTouch(*target, TouchPhase::Began)) {
        _isStart = true;
        _beganX = static_cast<double>(t->globalX);
        _beganY = static_cast<double>(t->globalY);
        dispatchEventWith(BEGAN, false, data);
    } else if (const auto* m = te->getTouch(*target, TouchPhase::Moved)) {
        if (std::hypot(double(m->globalX) - _beganX, double(m->globalY) - _beganY) > _sensitivity) {
            _isMove = true;
            dispatchEventWith(END, false, data);
        }
    } else if (const auto* e = te->getTouch(*target, TouchPhase::Ended)) {
        const bool near = std::hypot(double(e->globalX) - _beganX, double(e->globalY) - _beganY) <= _sensitivity;
        // With tolerance 20, a drag out to 30 that returns to 5 is a tap; one released at 30 after
        // such a move is not.
        const bool tap = _isStart && (!_isMove || near);
        _isStart = _isMove = false;
        if (tap) dispatchEventWith(TOUCH, false, data);
    }
}

}  // namespace tristate
