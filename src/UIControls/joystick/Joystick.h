#pragma once
// The level's input controller. It turns input into five movement events that
// the level applies to the player's droplet; it never moves a body itself. This
// build implements the "swipes" scheme: swipes anywhere on the full-screen touch
// surface, read through the gesture recogniser, and on the desktop the keys
// A and D (run left and right like the fastest swipe) and S (a downward swipe,
// the way back to water from ICE or GAS once canToWater holds).
//
// Event data: "right" and "left" carry a speed band (a double 0.4, 0.7 or 1);
// "double" carries the swipe angle b in radians (0 < b <= 2 pi, counter-clockwise
// from the right, y up). The other schemes send a Move record for "right" and
// "left"; moveSpeedOf reads either form and always answers a finite number.
#include <any>
#include <memory>
#include <string>

#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/EventDispatcher.h"
#include "engine/tween/TweenManager.h"

namespace tristate {

class Listener;

class Joystick : public engine::display::EventDispatcher {
public:
    static constexpr const char* RIGHT = "right";
    static constexpr const char* LEFT = "left";
    static constexpr const char* NONE = "none";
    static constexpr const char* DOUBLE = "double";
    static constexpr const char* TO_WATER = "toWater";

    static constexpr double kDeg = 3.14159265358979323846 / 180;
    static constexpr double RIGHT_SWIPE_MAX = 35 * kDeg;
    static constexpr double RIGHT_SWIPE_MAX_NO_WATER = 75 * kDeg;
    static constexpr double RIGHT_SWIPE_MIN = 285 * kDeg;
    static constexpr double LEFT_SWIPE_MIN = 145 * kDeg;
    static constexpr double LEFT_SWIPE_MIN_NO_WATER = 105 * kDeg;
    static constexpr double LEFT_SWIPE_MAX = 255 * kDeg;
    static constexpr double DOWN_SWIPE = 270 * kDeg;
    static constexpr double SPEED_1 = 1.5;
    static constexpr double SPEED_2 = 2.8;
    static constexpr double END_LENGTH = 75;
    static constexpr double END_LENGTH_FROM_ICE = 150;

    // The data of "right" and "left" in the schemes other than "swipes".
    struct Move {
        double speed = 1;
        bool withImpulse = false;
    };
    // The speed of a "right"/"left" event's data: a band, a Move record, or 1 for
    // anything else (also for a value that is not finite).
    static double moveSpeedOf(const std::any& data);

    explicit Joystick(std::shared_ptr<engine::display::DisplayObject> target = nullptr,
                      std::shared_ptr<engine::display::DisplayObject> secondTarget = nullptr);
    ~Joystick() override;

    void initListener();
    void joystickOn();
    void joystickOff();
    bool isJoystickOn() const { return _isJoystickOn; }
    void setSwipeListenerEndLength(double value);
    void toWater();
    void toJump();
    void toWaterButtonVisible(bool value);
    void lockButton(bool isLeftLock = false, bool isRightLock = false);
    void unLockButton();
    bool isLeftLock() const { return _isLeftLock; }
    bool isRightLock() const { return _isRightLock; }
    bool maybeHideSlider();
    void loopUpdate(double, double) {}
    const std::string& waterWay() const { return _waterWay; }
    Listener* swipeListener() const { return _swipeListener.get(); }
    void dispose();

    // Classifies one swipe (the recogniser's angle in screen axes, length in px,
    // time in ms) and raises its event.
    void onSwipe(double angle, double length, double time);
    // The event of a swipe at angle b (the bands' convention) for a liquid droplet or not.
    static const char* classify(double b, bool water);
    // Desktop keys (key codes 32, 65, 68, 83).
    void onKey(int keyCode, bool down);

    std::string state = NONE;
    bool canToWater = false;
    engine::display::SpritePtr visual;

private:
    void raise(const char* type, std::any data = {});
    void raiseDouble(double angle);
    void subscribe(bool on);

    std::weak_ptr<engine::display::DisplayObject> _target, _secondTarget;
    std::unique_ptr<Listener> _swipeListener;
    engine::display::ListenerId _swipeId = 0;
    bool _subscribed = false;
    std::string _waterWay = NONE;
    bool _isJoystickOn = false;
    bool _isLeftLock = false, _isRightLock = false;
    bool _key32IsDown = false, _key83IsDown = false, _key65IsDown = false, _key68IsDown = false;
    engine::tween::TweenHandle _canToWaterDelay;
    int _keyHandle = -1;
    bool _disposed = false;
};

}  // namespace tristate
