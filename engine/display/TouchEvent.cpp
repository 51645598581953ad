/*
 * Answers which touches of an event concern a display object, and where they lie in an object's
 * coordinates. An event's queries filter its touches by phase and by Touch::isTouching, which
 * climbs from the touch's target through its parents.
 */
#include "engine/display/TouchEvent.h"

#include "engine/display/DisplayObjectContainer.h"

namespace engine::display {

const char* touchPhaseName(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began: return "began";
        case TouchPhase::Moved: return "moved";
        case TouchPhase::Stationary: return "stationary";
        case TouchPhase::Ended: return "ended";
        case TouchPhase::Hover: return "hover";
    }
    return "";
}

Point Touch::location(const DisplayObject& space) const { return space.globalToLocal({globalX, globalY}); }
Point Touch::previousLocation(const DisplayObject& space) const {
    return space.globalToLocal({previousGlobalX, previousGlobalY});
}
Point Touch::movement(const DisplayObject& space) const {
    // Both points go through the same conversion before subtracting, so the result is a distance
    // in `space`'s units.
    Point a = location(space), b = previousLocation(space);
    return {a.x - b.x, a.y - b.y};
}

bool Touch::isTouching(const DisplayObject& object) const {
    // The locked pointer keeps the target alive during the climb; an expired target touches
    // nothing.
    auto t = target.lock();
    for (const DisplayObject* o = t.get(); o; o = o->parent())
        if (o == &object) return true;
    return false;
}

// The result points into this event's own list, so it must not outlive the event; getTouches
// returns copies instead.
const Touch* TouchEvent::getTouch(const DisplayObject& target, std::optional<TouchPhase> phase) const {
    for (const auto& t : touches_)
        if ((!phase || t.phase == *phase) && t.isTouching(target)) return &t;
    return nullptr;
}

std::vector<Touch> TouchEvent::getTouches(const DisplayObject& target, std::optional<TouchPhase> phase) const {
    std::vector<Touch> out;
    for (const auto& t : touches_)
        if ((!phase || t.phase == *phase) && t.isTouching(target)) out.push_back(t);
    return out;
}

}  // namespace engine::display
