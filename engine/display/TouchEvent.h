#pragma once
// Single-touch events with phases, tap counts and positions.
#include <memory>
#include <optional>
#include <vector>

#include "engine/display/EventDispatcher.h"
#include "engine/display/Geometry.h"

namespace engine::display {

class DisplayObject;

enum class TouchPhase { Began, Moved, Stationary, Ended, Hover };

const char* touchPhaseName(TouchPhase phase);

struct Touch {
    int id = 0;
    TouchPhase phase = TouchPhase::Hover;
    float globalX = 0, globalY = 0;
    float previousGlobalX = 0, previousGlobalY = 0;
    int tapCount = 0;
    double timestamp = 0;
    std::weak_ptr<DisplayObject> target;

    // The position in `space`'s coordinates.
    Point location(const DisplayObject& space) const;
    Point previousLocation(const DisplayObject& space) const;
    Point movement(const DisplayObject& space) const;
    // True when the touch's target is `object` or one of its descendants.
    bool isTouching(const DisplayObject& object) const;
};

class TouchEvent : public Event {
public:
    explicit TouchEvent(std::vector<Touch> touches) : Event(events::kTouch, true), touches_(std::move(touches)) {}
    const std::vector<Touch>& touches() const { return touches_; }
    // The first touch on `target` (or its descendants), optionally of one phase.
    const Touch* getTouch(const DisplayObject& target, std::optional<TouchPhase> phase = {}) const;
    std::vector<Touch> getTouches(const DisplayObject& target, std::optional<TouchPhase> phase = {}) const;
    bool interactsWith(const DisplayObject& target) const { return getTouch(target) != nullptr; }

private:
    std::vector<Touch> touches_;
};

}  // namespace engine::display
