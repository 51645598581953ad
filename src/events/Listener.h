#pragma once
// Turns the single touch delivered to one display object into gestures: "down",
// "move", "up", "tap", four short swipes, six long swipes with a strength, and
// "angle_time_swipe" (direction, length and duration of a drag). An event is
// sent only while it has a listener. Payloads are pointers to records owned by
// the recogniser (CoordinateModel*, CoordWithDeltaModel*, AngleSwipeModel*) or a
// double strength; the next event of the same kind overwrites the record.
//
// With endLength > 0, a drag that gets that far from the press ends the gesture
// at once; the rest of that touch sends nothing.
#include <cstdint>
#include <memory>

#include "engine/display/DisplayObject.h"
#include "engine/display/EventDispatcher.h"
#include "events/models/CoordinateModel.h"

namespace tristate {

class Listener : public engine::display::EventDispatcher {
public:
    static constexpr double NEW_MIN = 0.3;
    static constexpr double NEW_MAX = 1;

    explicit Listener(std::shared_ptr<engine::display::DisplayObject> target);
    ~Listener() override;

    double endLength = 0;
    void dispose();

private:
    void onTouch(engine::display::Event& event);
    void endGesture();
    void send(const char* type);
    template <class T>
    void send(const char* type, T payload);

    static constexpr std::int32_t kDuration = 250;
    static constexpr double kMinDist = 30, kMaxDist = 500, kMinLongDist = 30, kMaxLongDist = 400;
    static constexpr double kOffsetUpAngle = 20 * 3.14159265358979323846 / 180;

    std::weak_ptr<engine::display::DisplayObject> _target;
    engine::display::Subscription _touchListener;
    double _startX = 0, _startY = 0, _globalX = 0, _globalY = 0;
    std::int32_t _startTime = -1, _deltaTime = 0;
    std::int32_t _deltaX = 0, _deltaY = 0;
    bool _isStartTouch = false, _needSwipe = false, _isEndTouch = true;
    CoordinateModel _coord;
    CoordWithDeltaModel _coordDelta;
    AngleSwipeModel _angleSwipe;
    bool _disposed = false;
};

}  // namespace tristate
