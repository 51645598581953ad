#pragma once
// The level's input controller. It turns input into five movement events that
// the level applies to the player's droplet; it never moves a body itself. The
// scheme is Options::joystickID, fixed for the run:
//   "swipes"     swipes anywhere on the full-screen touch surface, read through
//                the gesture recogniser; on the desktop A and D run like the
//                fastest swipe and S is a downward swipe (back to water from ICE
//                or GAS once canToWater holds).
//   "buttons0"   two arrow buttons that take their own touches.
//   "buttons1", "buttons"  an arrow pad that routes one finger to its two
//                arrows, a jump button and a to-water button.
//   "joystick"   a slider on the full-screen surface (the left half) and a jump
//                tap on the right-half surface; an invisible to-water hot spot
//                follows the droplet.
//   "gyroscope"  the tilt, polled every 0.15 s; a touch anywhere is a jump.
// In the schemes other than "swipes" the keys are Space (jump), S (to water) and
// A/D (the arrows).
//
// Event data: in "swipes", "right" and "left" carry a speed band (a double 0.4,
// 0.7 or 1) and "double" the swipe angle b in radians (0 < b <= 2 pi,
// counter-clockwise from the right, y up). In the other schemes "right" and
// "left" carry a Move record, "double" and "toWater" the text "down" or "up" (a
// jump tap: nothing). moveSpeedOf reads either run form and always answers a
// finite number.
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "UIControls/joystick/JoystickBg.h"
#include "UIControls/joystick/JoystickButton.h"
#include "engine/display/DisplayObjectContainer.h"
#include "events/ControlScheme.h"
#include "events/Subscription.h"
#include "engine/tween/PropertyTarget.h"
#include "engine/tween/TweenManager.h"

namespace tristate {

class Listener;
class P;

class Joystick : public ControlScheme {
public:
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

    // The slider, the tilt and the arrow ramp.
    static constexpr double MOVE_OFFSET_X = 30;
    static constexpr double FIRST_OFFSET_X = 63;
    static constexpr double BETWEEN_OFFSET_X = 63;
    static constexpr double GYROSCOPE_ANGLE_MIN = 5;
    static constexpr double GYROSCOPE_ANGLE_MAX = 20;
    static constexpr double MIN_SPEED = 1;
    static constexpr double MAX_SPEED = 2;
    static constexpr double TIME_MAX_SPEED = 0.25;
    static constexpr double ARROW_WAY_DELAY = 0.1;
    static constexpr double SLIDER_SHOW_DELAY = 0.1;
    static constexpr double SLIDER_ABOVE_FINGER = 80;
    static constexpr double GYROSCOPE_INTERVAL = 0.15;

    // The smallest x and y of the slider's centre, set when a slider is built.
    inline static double X_JOYSTIK_OFFSET = 0, Y_JOYSTIK_OFFSET = 0;
    static void resetStatics() { X_JOYSTIK_OFFSET = Y_JOYSTIK_OFFSET = 0; }

    explicit Joystick(std::shared_ptr<engine::display::DisplayObject> target = nullptr,
                      std::shared_ptr<engine::display::DisplayObject> secondTarget = nullptr);
    ~Joystick() override;

    void initListener();
    void joystickOn() override;
    void joystickOff() override;
    bool isJoystickOn() const override { return _isJoystickOn; }
    void setSwipeListenerEndLength(double value) override;
    void toWater() override;
    void toJump() override;
    void toWaterButtonVisible(bool value);
    void lockButton(bool isLeftLock = false, bool isRightLock = false) override;
    void unLockButton() override;
    bool isLeftLock() const { return _isLeftLock; }
    bool isRightLock() const { return _isRightLock; }
    bool maybeHideSlider() override;
    // The droplet's position on the screen, once a frame: the to-water hot spot follows it.
    void loopUpdate(double x, double y);
    const std::string& waterWay() const override { return _waterWay; }
    Listener* swipeListener() const { return _swipeListener.get(); }
    void dispose();

    // The scheme's controls (null where the scheme has none).
    JoystickButton* leftButton() const { return _leftButton.get(); }
    JoystickButton* rightButton() const { return _rightButton.get(); }
    JoystickButton* jumpButton() const { return _jumpButton.get(); }
    JoystickButton* toWaterButton() const { return _toWaterButton.get(); }
    JoystickBg* bgButton() const { return _bgButton.get(); }
    engine::display::DisplayObjectContainer* sliderContainer() const { return _sliderContainer.get(); }
    engine::display::DisplayObject* sliderPimp() const { return _sliderPimp.get(); }
    double sliderBarWidth() const;
    const std::string& stateAllButtons() const { return _stateAllButtons; }
    double joystickSpeed() const { return _joystickSpeed.get("speed", MIN_SPEED); }
    int isMoveTo = 0;
    double isMoveToNext = 0;
    bool withImpulse = false;
    double gyroscopeAngle() const { return _gyroscopeAngle; }
    bool isActiveGyroscope() const { return _isActiveGyroscope; }
    // A finger is on the slider surface or on the jump surface.
    bool firstTargetIsTouch() const { return _firstTargetIsTouch; }
    bool secondTargetIsTouch() const { return _secondTargetIsTouch; }

    // Arrow input (buttons and, outside "swipes", the keys A and D).
    void onArrow(bool left, bool press);
    // One tilt tick (also run by the 0.15 s timer).
    void gyroscopeTick();

    // Classifies one swipe (the recogniser's angle in screen axes, length in px,
    // time in ms) and raises its event.
    void onSwipe(double angle, double length, double time);
    // The event of a swipe at angle b (the bands' convention) for a liquid droplet or not.
    static const char* classify(double b, bool water);
    // Desktop keys (key codes 32, 65, 68, 83).
    void onKey(int keyCode, bool down);

    engine::display::SpritePtr visual;

private:
    void raise(const char* type, std::any data = {});
    void raiseDouble(std::any data);
    void subscribe(bool on);
    void buildControls();
    JoystickButtonPtr makeButton(const char* type, const char* up, const char* down);
    void onButtonChange(engine::display::Event& e);
    void goWay(bool left);
    void stopWay();
    void stopRamp();
    void onSliderTouch(engine::display::Event& e);
    void onJumpTouch(engine::display::Event& e);
    void firstLevelHint();
    void placeSlider(double fingerY);
    void placeKnob(double speed);
    void showSlider();
    void hideSlider();
    void releaseMoveVec();
    void runTo(bool left, double next, bool locked);

    std::weak_ptr<engine::display::DisplayObject> _target, _secondTarget;
    std::unique_ptr<Listener> _swipeListener;
    engine::display::ListenerId _swipeId = 0;
    bool _subscribed = false;
    std::string _waterWay = NONE;
    bool _isJoystickOn = false;
    bool _isLeftLock = false, _isRightLock = false;
    bool _key32IsDown = false, _key83IsDown = false, _key65IsDown = false, _key68IsDown = false;
    engine::tween::TweenHandle _canToWaterDelay;
    Subscription _keyListener;  // the desktop keys
    bool _disposed = false;

    std::string _scheme;
    JoystickButtonPtr _leftButton, _rightButton, _jumpButton, _toWaterButton;
    std::shared_ptr<JoystickBg> _bgButton;
    engine::display::TexturePtr _buttonsTexture;
    engine::display::SpritePtr _sliderContainer;
    std::shared_ptr<engine::display::DisplayObject> _sliderBg, _sliderPimp;
    engine::tween::TweenHandle _visualVisibleTrueDelay;
    P* _startP = nullptr;
    P* moveVec = nullptr;
    std::string _stateAllButtons = NONE;
    engine::tween::Record _joystickSpeed;
    engine::tween::TweenHandle _ramp;
    engine::tween::TweenHandle _wayDelay;
    bool _isActiveGyroscope = false;
    engine::tween::TweenHandle _gyroscopeTimer;
    double _gyroscopeAngle = 0;
    bool _firstTargetIsTouch = false, _secondTargetIsTouch = false;
    // Its listeners on the touch areas (which outlive it) and on its buttons.
    Subscription _sliderTouch, _jumpTouch;
    std::vector<Subscription> _buttonChanges;
};

}  // namespace tristate
