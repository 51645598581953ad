#include "UIControls/joystick/Joystick.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "Options.h"
#include "engine/runtime/Runtime.h"
#include "events/Listener.h"
#include "events/ListenerEvent.h"
#include "game/tiles/WaterTermometr.h"

namespace tristate {

namespace {
constexpr double kTwoPi = 6.283185307179586;

bool isDesktop() {
    if (!engine::runtime::Runtime::hasCurrent()) return false;
    const char* code = engine::runtime::Runtime::current().device().platformCode();
    return code && (!std::strcmp(code, "WIN") || !std::strcmp(code, "MAC") || !std::strcmp(code, "LNX"));
}
}  // namespace

double Joystick::moveSpeedOf(const std::any& data) {
    double speed = 1;
    if (const auto* d = std::any_cast<double>(&data)) speed = *d;
    else if (const auto* m = std::any_cast<Move>(&data)) speed = m->speed;
    return std::isfinite(speed) ? speed : 1;
}

Joystick::Joystick(std::shared_ptr<engine::display::DisplayObject> target,
                   std::shared_ptr<engine::display::DisplayObject> secondTarget)
    : visual(std::make_shared<engine::display::DisplayObjectContainer>()), _target(target), _secondTarget(secondTarget) {
    if (isDesktop())
        _keyHandle = engine::runtime::Runtime::current().stage().key.add(
            [this](engine::runtime::KeyEvent& e) { onKey(e.keyCode, e.phase == engine::runtime::KeyPhase::Down); });
}

Joystick::~Joystick() { dispose(); }

void Joystick::raise(const char* type, std::any data) {
    state = type;
    dispatchEventWith(type, false, std::move(data));
}

void Joystick::raiseDouble(double angle) { dispatchEventWith(DOUBLE, false, angle); }

void Joystick::subscribe(bool on) {
    if (!_swipeListener || on == _subscribed) return;
    _subscribed = on;
    if (on) {
        _swipeId = _swipeListener->addEventListener(ListenerEvent::ANGLE_TIME_SWIPE, [this](engine::display::Event& e) {
            const auto* const* model = std::any_cast<AngleSwipeModel*>(&e.data());
            if (!model || !*model) return;
            onSwipe((*model)->angle, (*model)->length, (*model)->time);
        });
    } else {
        _swipeListener->removeEventListener(ListenerEvent::ANGLE_TIME_SWIPE, _swipeId);
    }
}

void Joystick::initListener() {
    if (_disposed) return;
    if (Options::joystickID == "swipes" && !_swipeListener) {
        _swipeListener = std::make_unique<Listener>(_target.lock());
        _swipeListener->endLength = END_LENGTH;
        subscribe(true);
    }
    _isJoystickOn = true;
}

void Joystick::joystickOn() {
    if (_isJoystickOn) return;
    _isJoystickOn = true;
    subscribe(true);
}

void Joystick::joystickOff() {
    if (!_isJoystickOn) return;
    _isJoystickOn = false;
    subscribe(false);
}

void Joystick::setSwipeListenerEndLength(double value) {
    if (_swipeListener) _swipeListener->endLength = value * 1;
}

void Joystick::onSwipe(double angle, double length, double time) {
    if (_disposed) return;
    const double theta = Options::normalAngle(angle);
    const double b = kTwoPi - theta;
    const double v = time > 0 ? length / time : std::numeric_limits<double>::infinity();
    const double band = v <= SPEED_1 ? 0.4 : (v <= SPEED_2 ? 0.7 : 1.0);
    const bool water = !Options::waterBoyTermometr || Options::waterBoyTermometr->isWater();
    const char* type = classify(b, water);
    if (type == DOUBLE) raiseDouble(b);  // upward (b < pi) or downward
    else raise(type, band);
}

const char* Joystick::classify(double b, bool water) {
    const double rightMax = water ? RIGHT_SWIPE_MAX : RIGHT_SWIPE_MAX_NO_WATER;
    const double leftMin = water ? LEFT_SWIPE_MIN : LEFT_SWIPE_MIN_NO_WATER;
    if (b <= rightMax || b >= RIGHT_SWIPE_MIN) return RIGHT;
    if (b >= leftMin && b <= LEFT_SWIPE_MAX) return LEFT;
    return DOUBLE;
}

void Joystick::onKey(int keyCode, bool down) {
    if (_disposed) return;
    const bool swipes = Options::joystickID == "swipes";
    bool* flag = nullptr;
    switch (keyCode) {
        case 32: flag = &_key32IsDown; break;
        case 83: flag = &_key83IsDown; break;
        case 65: flag = &_key65IsDown; break;
        case 68: flag = &_key68IsDown; break;
        default: return;
    }
    if (down) {
        if (*flag || (keyCode == 83 && !canToWater)) return;
        *flag = true;
        if (!swipes) return;  // the other schemes' keys are not built
        if (keyCode == 83) raiseDouble(DOWN_SWIPE);
        else if (keyCode == 65) raise(LEFT, 1.0);
        else if (keyCode == 68) raise(RIGHT, 1.0);
    } else {
        if (!*flag) return;
        *flag = false;
    }
}

void Joystick::toWater() {
    if (canToWater) return;
    _canToWaterDelay.stop();
    _canToWaterDelay = engine::tween::TweenManager::shared().delayedCall(this, 1.0, [this] {
        _canToWaterDelay = {};
        toWaterButtonVisible(true);
    });
}

void Joystick::toJump() {
    _canToWaterDelay.stop();
    _canToWaterDelay = {};
    toWaterButtonVisible(false);
}

void Joystick::toWaterButtonVisible(bool value) {
    if (canToWater != value) canToWater = value;
}

void Joystick::lockButton(bool isLeftLock, bool isRightLock) {
    _isLeftLock = isLeftLock;
    _isRightLock = isRightLock;
}

void Joystick::unLockButton() { _isLeftLock = _isRightLock = false; }

bool Joystick::maybeHideSlider() {
    if (!Options::cameraToHero || Options::isDebugScroller || Options::isShowWindow) {
        raise(NONE);
        return true;
    }
    return false;
}

void Joystick::dispose() {
    if (_disposed) return;
    _disposed = true;
    removeEventListeners();
    if (_keyHandle >= 0 && engine::runtime::Runtime::hasCurrent())
        engine::runtime::Runtime::current().stage().key.remove(_keyHandle);
    _keyHandle = -1;
    _canToWaterDelay.stop();
    engine::tween::TweenManager::shared().killTweensOf(static_cast<const void*>(this));
    if (_swipeListener) {
        subscribe(false);
        _swipeListener->dispose();
        _swipeListener.reset();
    }
    _target.reset();
    _secondTarget.reset();
    if (visual) {
        visual->removeFromParent(true);
        visual.reset();
    }
}

}  // namespace tristate
