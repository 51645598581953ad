// The gesture recogniser and the drag-tolerant tap, fed with touch events as the
// display list delivers them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/TouchEvent.h"
#include "engine/runtime/Runtime.h"
#include "events/Listener.h"
#include "events/ListenerEvent.h"
#include "managers/touchManager/StationaryTouch.h"

namespace tristate {
namespace {

using engine::display::TouchPhase;

// Drives the swipe recogniser and the stationary touch through scripted presses, moves and
// releases on a bare display container, then checks which events come out and in what order.
// Surface owns the container and the runtime whose clock it advances by hand, so gesture times are
// exact. Recorder subscribes to a Listener by name and keeps the names plus the latest payloads. A
// test subscribes first, plays a gesture and compares, clearing the names between gestures; the
// payload fields are not cleared, so the name check shows whether they are fresh.
struct Surface {
    engine::runtime::RuntimeScope runtime;
    std::shared_ptr<engine::display::DisplayObjectContainer> target = std::make_shared<engine::display::DisplayObjectContainer>();

    // The clock moves before the event is sent, so afterMs is the gap since the previous touch.
    void touch(TouchPhase phase, double x, double y, double afterMs = 0) {
        runtime->clock().advance(afterMs);
        engine::display::Touch t;
        t.phase = phase;
        t.globalX = static_cast<float>(x);
        t.globalY = static_cast<float>(y);
        t.target = target;
        engine::display::TouchEvent e({t});
        target->dispatchEvent(e);
    }
    // The first move comes 1 ms after the press, the second ms later, and the release at once
    // after that. Timed from the first move the drag lasts exactly ms; timed from the press it
    // lasts ms + 1.
    void drag(double x0, double y0, double x1, double y1, double ms) {
        touch(TouchPhase::Began, x0, y0);
        touch(TouchPhase::Moved, (x0 + x1) / 2, (y0 + y1) / 2, 1);
        touch(TouchPhase::Moved, x1, y1, ms);
        touch(TouchPhase::Ended, x1, y1);
    }
};

// Records every event name (with its payload summarised) the recogniser sends.
struct Recorder {
    std::vector<std::string> names;
    AngleSwipeModel lastSwipe;
    CoordWithDeltaModel lastTap, lastUp;
    double strength = 0;
    // The handler keeps this and the name pointer, so the recorder must stay in place while events
    // can arrive, and the name must be a lasting constant.
    void listen(Listener& l, const char* name) {
        l.addEventListener(name, [this, name](engine::display::Event& e) {
            names.push_back(name);
            // The pointer form of any_cast gives null for another payload type, so one handler can
            // sort them all. The models arrive as pointers and are copied here; a coordinate under
            // any name but TAP lands in lastUp.
            if (auto* m = std::any_cast<AngleSwipeModel*>(&e.data())) lastSwipe = **m;
            if (auto* m = std::any_cast<CoordWithDeltaModel*>(&e.data()))
                (std::string(name) == ListenerEvent::TAP ? lastTap : lastUp) = **m;
            if (auto* s = std::any_cast<double>(&e.data())) strength = *s;
        });
    }
};

TEST(Listener, TapsAreReleasesThatStayWithin29Pixels) {
    Surface s;
    Listener l(s.target);
    Recorder r;
    for (const char* n : {ListenerEvent::TAP, ListenerEvent::UP, ListenerEvent::ANGLE_TIME_SWIPE}) r.listen(l, n);
    s.touch(TouchPhase::Began, 100, 100);
    s.touch(TouchPhase::Ended, 110, 105);
    EXPECT_EQ(r.names, (std::vector<std::string>{"tap", "up"}));
    EXPECT_EQ(r.lastTap.x, 110);
    EXPECT_EQ(r.lastUp.x, 100);  // the start point
    EXPECT_DOUBLE_EQ(r.lastUp.delta, 0.3);
    // A wander of 100 px that comes back is still a tap.
    r.names.clear();
    s.touch(TouchPhase::Began, 100, 100);
    s.touch(TouchPhase::Moved, 200, 100, 10);
    // This release is 29 px off on each axis, about 41 px in a straight line, so the limit holds
    // per axis.
    s.touch(TouchPhase::Ended, 129, 71, 10);
    EXPECT_EQ(r.names, (std::vector<std::string>{"tap", "up"}));
    // Exactly 30 px is a swipe with angle 0 and length 30.
    r.names.clear();
    s.drag(100, 100, 130, 100, 40);
    EXPECT_EQ(r.names, (std::vector<std::string>{"up", "angle_time_swipe"}));
    EXPECT_DOUBLE_EQ(r.lastSwipe.angle, 0);
    EXPECT_DOUBLE_EQ(r.lastSwipe.length, 30);
    EXPECT_EQ(r.lastSwipe.time, 40);  // from the first movement
}

TEST(Listener, AngleTimeSwipeTruncatesAndMeasuresFromTheFirstMove) {
    Surface s;
    Listener l(s.target);
    Recorder r;
    r.listen(l, ListenerEvent::ANGLE_TIME_SWIPE);
    r.listen(l, ListenerEvent::SWIPE_LEFT);
    r.listen(l, ListenerEvent::LONG_SWIPE_LEFT);
    s.touch(TouchPhase::Began, 100.7, 50);
    s.touch(TouchPhase::Moved, 100, 50, 2000);  // held still 2 s first
    s.touch(TouchPhase::Ended, 40.2, 50, 50);
    ASSERT_EQ(r.names, (std::vector<std::string>{"angle_time_swipe"}));  // no other swipe with it subscribed
    EXPECT_DOUBLE_EQ(r.lastSwipe.length, 60);                            // 60.5 truncated
    EXPECT_NEAR(r.lastSwipe.angle, M_PI, 1e-12);
    EXPECT_EQ(r.lastSwipe.time, 50);
    // An end length ends the gesture at the first movement that far; the rest sends nothing.
    l.endLength = 75;
    r.names.clear();
    s.touch(TouchPhase::Began, 0, 0);
    // The moves reach 40, 80 and 120 px. 40 is below the end length of 75 and 80 is past it, so
    // the swipe reports the 80 px covered, not 75. Upwards is -pi/2 because screen y grows
    // downwards.
    s.touch(TouchPhase::Moved, 0, -40, 10);
    s.touch(TouchPhase::Moved, 0, -80, 10);
    s.touch(TouchPhase::Moved, 0, -120, 10);
    s.touch(TouchPhase::Ended, 0, -120, 10);
    ASSERT_EQ(r.names.size(), 1u);
    EXPECT_DOUBLE_EQ(r.lastSwipe.length, 80);
    EXPECT_NEAR(r.lastSwipe.angle, -M_PI / 2, 1e-12);
}

TEST(Listener, ShortAndLongSwipes) {
    Surface s;
    Listener l(s.target);
    Recorder r;
    for (const char* n :
         {ListenerEvent::SWIPE_LEFT, ListenerEvent::SWIPE_RIGHT, ListenerEvent::SWIPE_UP, ListenerEvent::SWIPE_DOWN})
        r.listen(l, n);
    // 60 px left and 60 px up: both directions report, left first.
    s.drag(100, 100, 40, 40, 200);
    EXPECT_EQ(r.names, (std::vector<std::string>{"swipe_left", "swipe_up"}));
    r.names.clear();
    s.drag(100, 100, 40, 40, 300);  // too slow for a short swipe
    EXPECT_TRUE(r.names.empty());
    r.listen(l, ListenerEvent::LONG_SWIPE_LEFT);
    r.listen(l, ListenerEvent::LONG_SWIPE_UP);
    // The 40 px upward part sends no long_swipe_up, although 30 px straight up does below, so the
    // larger axis wins here.
    s.drag(430, 100, 30, 60, 300);  // 400 px left
    EXPECT_EQ(r.names, (std::vector<std::string>{"long_swipe_left"}));
    EXPECT_DOUBLE_EQ(r.strength, 1.0);
    r.names.clear();
    s.drag(100, 100, 100, 70, 300);  // 30 px up: strength 0.3
    EXPECT_EQ(r.names, (std::vector<std::string>{"long_swipe_up"}));
    // 30 px gives 0.3 while 400 px gave 1.0, so strength does not stay in proportion to the
    // length.
    EXPECT_DOUBLE_EQ(r.strength, 0.3);
    // Removing the last listener of a name stops it.
    l.removeEventListeners(ListenerEvent::LONG_SWIPE_UP);
    r.names.clear();
    s.drag(100, 100, 100, 50, 300);
    EXPECT_TRUE(r.names.empty());
    // Nothing after dispose.
    l.dispose();
    // Quick and long enough for the short swipes, whose listeners were not removed one by one, so
    // the silence comes from dispose.
    s.drag(100, 100, 40, 40, 100);
    EXPECT_TRUE(r.names.empty());
}

TEST(StationaryTouch, ToleratesASmallDrag) {
    Surface s;
    StationaryTouch t(s.target);
    std::vector<std::string> names;
    // The handler copies n, since the loop variable changes with each name.
    for (const char* n : {StationaryTouch::TOUCH, StationaryTouch::BEGAN, StationaryTouch::END})
        t.addEventListener(n, [&, n](auto&) { names.push_back(n); });
    s.touch(TouchPhase::Began, 0, 0);
    // 20 px is the last distance that still counts as a touch; the 21 px release below does not.
    s.touch(TouchPhase::Ended, 20, 0);
    EXPECT_EQ(names, (std::vector<std::string>{"began", "touch"}));
    names.clear();
    s.touch(TouchPhase::Began, 0, 0);
    s.touch(TouchPhase::Moved, 21, 0);
    s.touch(TouchPhase::Ended, 21, 0);
    EXPECT_EQ(names, (std::vector<std::string>{"began", "end"}));
    names.clear();
    s.touch(TouchPhase::Began, 0, 0);
    // Straying 50 px sends end, but the release is judged by its own distance from the press, so
    // 10 px still adds a touch.
    s.touch(TouchPhase::Moved, 50, 0);
    s.touch(TouchPhase::Ended, 10, 0);
    EXPECT_EQ(names, (std::vector<std::string>{"began", "end", "touch"}));
    names.clear();
    s.touch(TouchPhase::Ended, 0, 0);  // no press on the target
    EXPECT_TRUE(names.empty());
    t.destroy();
    s.touch(TouchPhase::Began, 0, 0);
    EXPECT_TRUE(names.empty());
}

}  // namespace
}  // namespace tristate
