/*
 * Turns swipes, button presses, slider drags, device tilt and desktop keys into movement, jump and
 * water events, under a control scheme read once from Options::joystickID. The constructor builds
 * the controls and starts keys, buttons and tilt; swipes, the slider and the jump surface are
 * heard after initListener(). Movement goes out through raise(), which also records the state, and
 * jumps through raiseDouble(), which does not. Arrows keep their state in _stateAllButtons, slider
 * and tilt keep theirs in isMoveTo, and all three maintain _waterWay. dispose() cuts every
 * subscription and timer before it takes the controls apart.
 */
#include "UIControls/joystick/Joystick.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Options.h"
#include "UIControls/panels/TopPanel.h"
#include "engine/display/Quad.h"
#include "engine/display/TouchEvent.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "events/Listener.h"
#include "events/ListenerEvent.h"
#include "game/tiles/WaterTermometr.h"
#include "managers/Gyroscope.h"
#include "storage/AssetsStorage.h"
#include "tutorial/TutorialFirstAnimation.h"
#include "utils/P.h"
#include "utils/ScreenMetrics.h"

namespace tristate {

namespace display = engine::display;
using engine::tween::TweenManager;

namespace {
constexpr double kTwoPi = 6.283185307179586;

// A texture of the "MainMenu" atlas; without the art, a transparent area of a usable
// size takes its place, so the controls keep their layout and touch areas.
display::TexturePtr controlTexture(const char* name, float fallbackW, float fallbackH) {
    if (auto texture = AssetsStorage::getTextureFromAtlasOfManager(name, "MainMenu")) return texture;
    engine::logLine(std::string("[Joystick] no texture ") + name + " in MainMenu; an empty area takes its place");
    return display::Texture::fromColor(fallbackW, fallbackH, 0x00000000);
}

// A null touch counts as not pressed; a finger that rests without moving still counts as pressed.
bool pressedPhase(const display::Touch* t) {
    return t && t->phase != display::TouchPhase::Ended && t->phase != display::TouchPhase::Hover;
}

// False without a current runtime, which lets the constructor skip the key subscription instead of
// asking for a stage that is not there.
bool isDesktop() {
    if (!engine::runtime::Runtime::hasCurrent()) return false;
    const char* code = engine::runtime::Runtime::current().device().platformCode();
    return code && (!std::strcmp(code, "WIN") || !std::strcmp(code, "MAC") || !std::strcmp(code, "LNX"));
}
}  // namespace

// Both targets are held weakly: the controller does not keep them alive, and each use locks them
// first.
Joystick::Joystick(std::shared_ptr<engine::display::DisplayObject> target,
                   std::shared_ptr<engine::display::DisplayObject> secondTarget)
    : visual(std::make_shared<engine::display::DisplayObjectContainer>()),
      _target(target),
      _secondTarget(secondTarget),
      _scheme(Options::joystickID) {
    _startP = P::getP();
    _joystickSpeed.set("speed", MIN_SPEED);
    if (_scheme == "gyroscope") {
        // The whole screen is the jump surface; there is nothing on the screen.
        _secondTarget = target;
        // The tilt scheme drops the slider target and the visual, so code that uses either must
        // allow for null.
        _target.reset();
        visual.reset();
    }
    // Neither "gyroscope" nor "swipes" matches a branch of buildControls(), so the visual dropped
    // above is not touched there.
    buildControls();
    if (_scheme == "gyroscope") {
        Gyroscope::active();
        // Remembers that this object switched the sensor on, so that dispose() switches it off
        // once and not for other schemes.
        _isActiveGyroscope = true;
        gyroscopeTick();
    }
    if (isDesktop())
        _keyListener = engine::runtime::Runtime::current().stage().key.subscribe(
            [this](engine::runtime::KeyEvent& e) { onKey(e.keyCode, e.phase == engine::runtime::KeyPhase::Down); });
}

Joystick::~Joystick() { dispose(); }

// The state changes before the event goes out, so a listener that reads it sees the new value.
void Joystick::raise(const char* type, std::any data) {
    state = type;
    dispatchEventWith(type, false, std::move(data));
}

// Leaves the state alone: a jump during a run to the left keeps the state at LEFT.
void Joystick::raiseDouble(std::any data) { dispatchEventWith(DOUBLE, false, std::move(data)); }

// Acts on a change alone. A second add would overwrite _swipeId, and the first handler could then
// no longer be removed.
void Joystick::subscribe(bool on) {
    if (!_swipeListener || on == _subscribed) return;
    _subscribed = on;
    if (on) {
        _swipeId = _swipeListener->addEventListener(ListenerEvent::ANGLE_TIME_SWIPE, [this](engine::display::Event& e) {
            // The event carries a pointer inside an any, hence two checks: one for data of another
            // type and one for a null model.
            const auto* const* model = std::any_cast<AngleSwipeModel*>(&e.data());
            if (!model || !*model) return;
            onSwipe((*model)->angle, (*model)->length, (*model)->time);
        });
    } else {
        _swipeListener->removeEventListener(ListenerEvent::ANGLE_TIME_SWIPE, _swipeId);
    }
}

// Connects what the scheme needs and skips what is already connected, so a repeated call adds no
// second handler. A slider or jump target that has expired is passed over. The button schemes need
// nothing here, as their buttons were wired when built.
void Joystick::initListener() {
    if (_scheme == "swipes" && !_swipeListener) {
        _swipeListener = std::make_unique<Listener>(_target.lock());
        _swipeListener->endLength = END_LENGTH;
        subscribe(true);
    }
    if (_scheme == "joystick" && !_sliderTouch.active())
        if (auto t = _target.lock())
            _sliderTouch = t->subscribe(display::events::kTouch, [this](display::Event& e) { onSliderTouch(e); });
    if ((_scheme == "joystick" || _scheme == "gyroscope") && !_jumpTouch.active())
        if (auto t = _secondTarget.lock())
            _jumpTouch = t->subscribe(display::events::kTouch, [this](display::Event& e) { onJumpTouch(e); });
    _isJoystickOn = true;
}

// Switching on and off reaches the swipe listener alone; in the other schemes subscribe() returns
// at once and just the flag changes.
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

// Has an effect once initListener() has made the listener, which starts with END_LENGTH; a value
// given earlier is not kept.
void Joystick::setSwipeListenerEndLength(double value) {
    if (_swipeListener) _swipeListener->endLength = value * 1;
}

// A sideways swipe sends a strength of 0.4, 0.7 or 1.0 by its speed, while an upward or downward
// one sends its angle.
void Joystick::onSwipe(double angle, double length, double time) {
    const double theta = Options::normalAngle(angle);
    // Mirrors the angle, so that a quarter turn becomes three quarters. An angle of 0 becomes the
    // full turn, which is why classify() tests the upper end of the circle too.
    const double b = kTwoPi - theta;
    // A swipe with no measured time counts as infinitely fast and lands in the top band instead of
    // dividing by zero.
    const double v = time > 0 ? length / time : std::numeric_limits<double>::infinity();
    const double band = v <= SPEED_1 ? 0.4 : (v <= SPEED_2 ? 0.7 : 1.0);
    // With no thermometer present, the droplet is taken to be water.
    const bool water = !Options::waterBoyTermometr || Options::waterBoyTermometr->isWater();
    const char* type = classify(b, water);
    // Compares addresses, not text; this works because classify() returns the constants
    // themselves.
    if (type == DOUBLE) raiseDouble(b);  // upward (b < pi) or downward
    else raise(type, band);
}

const char* Joystick::classify(double b, bool water) {
    const double rightMax = water ? RIGHT_SWIPE_MAX : RIGHT_SWIPE_MAX_NO_WATER;
    const double leftMin = water ? LEFT_SWIPE_MIN : LEFT_SWIPE_MIN_NO_WATER;
    // The right sector straddles angle zero, so its two bounds are joined with "or"; the left one
    // is a single stretch and uses "and". Whatever lies between them, above or below, is DOUBLE.
    // Being water or not moves one bound of each sector.
    if (b <= rightMax || b >= RIGHT_SWIPE_MIN) return RIGHT;
    if (b >= leftMin && b <= LEFT_SWIPE_MAX) return LEFT;
    return DOUBLE;
}

// The flag for each key filters out the repeated down events of a held key and lets a release
// through just when its press was accepted.
void Joystick::onKey(int keyCode, bool down) {
    const bool swipes = _scheme == "swipes";
    bool* flag = nullptr;
    switch (keyCode) {
        case 32: flag = &_key32IsDown; break;
        case 83: flag = &_key83IsDown; break;
        case 65: flag = &_key65IsDown; break;
        case 68: flag = &_key68IsDown; break;
        default: return;
    }
    if (down) {
        // A press of key 83 refused here leaves its flag unset, so the matching release is ignored
        // too. If canToWater turns false during an accepted press, the release still goes out.
        if (*flag || (keyCode == 83 && !canToWater)) return;
        *flag = true;
    } else {
        if (!*flag) return;
        *flag = false;
    }
    // Keys stand in for whole swipes here, so releases raise nothing and key 32 has no effect. The
    // sideways keys send 1.0, the strength of the fastest band.
    if (swipes) {
        if (!down) return;
        if (keyCode == 83) raiseDouble(DOWN_SWIPE);
        else if (keyCode == 65) raise(LEFT, 1.0);
        else if (keyCode == 68) raise(RIGHT, 1.0);
        return;
    }
    // A std::string, not a bare literal, so that the event's any holds a type listeners can cast
    // to in one way for both phases.
    const std::string phase = down ? "down" : "up";
    if (keyCode == 32) raiseDouble(phase);
    else if (keyCode == 83) raise(TO_WATER, phase);
    else onArrow(keyCode == 65, down);
}

// Shows the water button after one second. A further call during the wait starts the second again,
// and toJump() cancels it.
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

// The flag changes even in schemes without the button, because onKey() consults it for key 83.
void Joystick::toWaterButtonVisible(bool value) {
    if (canToWater == value) return;
    canToWater = value;
    if (_toWaterButton) _toWaterButton->setCountedVisible(value);
}

// An arrow follows its own lock, but jump and water are blocked as soon as either side is locked.
// Calling this with two false values still shows a finger on both arrows, which unLockButton()
// does not.
void Joystick::lockButton(bool isLeftLock, bool isRightLock) {
    _isLeftLock = isLeftLock;
    _isRightLock = isRightLock;
    if (_leftButton && _rightButton) {
        // A locked arrow loses its finger; an arrow the player may press shows it.
        for (auto [button, locked] : {std::pair{_leftButton.get(), isLeftLock}, std::pair{_rightButton.get(), isRightLock}}) {
            if (locked) {
                button->lock();
                button->disposeFinger();
            } else {
                button->unlock();
                button->showFinger();
            }
        }
    }
    for (auto* button : {_jumpButton.get(), _toWaterButton.get()})
        if (button) {
            if (isLeftLock || isRightLock) button->lock();
            else button->unlock();
        }
}

// Unlocks everything and also removes the fingers that lockButton() may have shown.
void Joystick::unLockButton() {
    _isLeftLock = _isRightLock = false;
    for (auto* button : {_leftButton.get(), _rightButton.get()})
        if (button) {
            button->unlock();
            button->disposeFinger();
        }
    for (auto* button : {_jumpButton.get(), _toWaterButton.get()})
        if (button) button->unlock();
}

// Returns true when the slider must not react, and then also ends a drag in progress: without the
// NONE event, a run begun before the window opened would go on.
bool Joystick::maybeHideSlider() {
    if (!Options::cameraToHero || Options::isDebugScroller || Options::isShowWindow) {
        hideSlider();
        releaseMoveVec();
        raise(NONE);
        return true;
    }
    return false;
}

// Moves the invisible water button to the given point; the visible buttons of the other schemes
// stay where they were laid out.
void Joystick::loopUpdate(double x, double y) {
    if (_scheme == "joystick" && _toWaterButton) _toWaterButton->setPosition(static_cast<float>(x), static_cast<float>(y));
}

// ---- the on-screen controls ---------------------------------------------------------

JoystickButtonPtr Joystick::makeButton(const char* type, const char* up, const char* down) {
    auto button =
        std::make_shared<JoystickButton>(type, controlTexture(up, 120, 120), "", down ? controlTexture(down, 120, 120) : nullptr);
    // The handle is kept because the subscription captures this; dispose() clears the list before
    // the buttons go.
    _buttonChanges.push_back(button->subscribe(JoystickButton::STATE_CHANGE, [this](display::Event& e) { onButtonChange(e); }));
    return button;
}

void Joystick::buildControls() {
    const auto w = static_cast<float>(ScreenMetrics::width()), h = static_cast<float>(ScreenMetrics::height());
    if (_scheme == "buttons0") {
        _buttonsTexture = controlTexture("control", 120, 120);
        _leftButton = std::make_shared<JoystickButton>(JoystickButton::LEFT_TYPE, _buttonsTexture);
        _rightButton = std::make_shared<JoystickButton>(JoystickButton::RIGHT_TYPE, _buttonsTexture);
        for (auto* b : {_leftButton.get(), _rightButton.get()})
            _buttonChanges.push_back(
                b->subscribe(JoystickButton::STATE_CHANGE, [this](display::Event& e) { onButtonChange(e); }));
        const float lw = _leftButton->width();
        // Positions refer to button centres, hence the half widths: with a screen of 1000 and a
        // button of 120, the arrows sit at 60 and 940.
        _leftButton->setPosition(lw / 2, 0.75f * h);
        _rightButton->setPosition(w - lw / 2, 0.75f * h);
        for (const auto& b : {_leftButton, _rightButton}) {
            b->initTouch();
            visual->addChild(b);
        }
    } else if (_scheme == "buttons1" || _scheme == "buttons") {
        _leftButton = makeButton(JoystickButton::LEFT_TYPE, "Button_L_off", "Button_L_on");
        _rightButton = makeButton(JoystickButton::RIGHT_TYPE, "Button_R_off", "Button_R_on");
        const float lw = _leftButton->width(), lh = _leftButton->height();
        _leftButton->setPosition(lw / 2, lh / 2);
        _rightButton->setPosition(lw + JoystickBg::OFFSET_BUTTON + _rightButton->width() / 2, lh / 2);
        // The arrows take no touches of their own in this scheme; they are handed to the pad,
        // which needs both of them before init() runs.
        _leftButton->setTouchable(false);
        _rightButton->setTouchable(false);
        _bgButton = std::make_shared<JoystickBg>();
        _bgButton->leftButton = _leftButton;
        _bgButton->rightButton = _rightButton;
        _bgButton->addChild(_leftButton);
        _bgButton->addChild(_rightButton);
        _bgButton->init();
        _bgButton->setPosition(0, h - _bgButton->padHeight());
        visual->addChild(_bgButton);

        _jumpButton = makeButton(JoystickButton::JUMP_TYPE, "Button_Up_off", "Button_Up_on");
        _jumpButton->setPosition(w - _jumpButton->width() / 2, h - _jumpButton->height() / 2);
        _jumpButton->initTouch();
        visual->addChild(_jumpButton);
        _toWaterButton = makeButton(JoystickButton::TO_WATER_TYPE, "Button_Water_off", "Button_Water_on");
        // Placed from the jump button, which must already have its position: one button height
        // plus a gap of 10 above it.
        _toWaterButton->setPosition(_jumpButton->x(), _jumpButton->y() - _toWaterButton->height() - 10);
        _toWaterButton->initTouch();
        _toWaterButton->setCountedVisible(false);
        visual->addChild(_toWaterButton);
    } else if (_scheme == "joystick") {
        _sliderContainer = display::makeSprite();
        auto bar = std::make_shared<display::Image>(controlTexture("joystick_line", 400, 60));
        // Bar and knob both turn on their middle, so x = 0 puts the knob at the centre of the bar,
        // as placeKnob() expects.
        bar->setPivot(bar->width() / 2, bar->height() / 2);
        bar->setScale(0.5f);
        bar->setAlpha(0.5f);
        auto knob = std::make_shared<display::Image>(controlTexture("joystick_button", 120, 120));
        knob->setPivot(knob->width() / 2, knob->height() / 2);
        knob->setScale(0.5f);
        _sliderBg = bar;
        _sliderPimp = knob;
        _sliderContainer->addChild(bar);
        _sliderContainer->addChild(knob);
        _sliderContainer->setVisible(false);
        _sliderContainer->setTouchable(false);
        visual->addChild(_sliderContainer);
        // The slider's centre stays low enough to clear the level's top panel (0 without one).
        const double topPanelHeight = TopPanel::inst() ? static_cast<double>(TopPanel::inst()->height()) : 0;
        // Measured once the bar and knob are inside, since the container takes its size from them.
        // Half the width is the smallest x that keeps the slider from crossing the left edge.
        X_JOYSTIK_OFFSET = static_cast<double>(_sliderContainer->width()) / 2;
        Y_JOYSTIK_OFFSET = topPanelHeight - static_cast<double>(_sliderContainer->height()) / 2;

        _toWaterButton = makeButton(JoystickButton::TO_WATER_TYPE, "Button_Water_off", nullptr);
        _toWaterButton->setScale(1.2f);
        _toWaterButton->setAlpha(0);  // invisible, but it takes touches
        _toWaterButton->setPosition(w / 2, h / 2);
        _toWaterButton->initTouch();
        _toWaterButton->setCountedVisible(false);
        visual->addChild(_toWaterButton);
    }
}

// States other than "down" and "up" are dropped. Arrows go through onArrow(), which weighs them
// against each other; jump and water pass the state straight on.
void Joystick::onButtonChange(display::Event& e) {
    const auto* change = std::any_cast<JoystickButton::Change>(&e.data());
    if (!change) return;
    const bool down = change->state == "down", up = change->state == "up";
    if (!down && !up) return;
    if (change->type == JoystickButton::LEFT_TYPE) onArrow(true, down);
    else if (change->type == JoystickButton::RIGHT_TYPE) onArrow(false, down);
    else if (change->type == JoystickButton::JUMP_TYPE) raiseDouble(change->state);
    else if (change->type == JoystickButton::TO_WATER_TYPE) raise(TO_WATER, change->state);
}

// ---- arrows -------------------------------------------------------------------------

void Joystick::stopRamp() {
    _ramp.stop();
    _ramp = {};
    // Back to the start value, so the next ramp does not begin where the last one stopped.
    _joystickSpeed.set("speed", MIN_SPEED);
}

// NONE stands for no arrow held and for both held. Press left: LEFT. Press right as well: NONE.
// Let left go: RIGHT. Let right go: NONE. Each release must follow its own press, because a stray
// one under NONE would start a run the other way.
void Joystick::onArrow(bool left, bool press) {
    stopRamp();
    const std::string& held = _stateAllButtons;
    // Holding both arrows stops; letting one go resumes the other.
    if (left && press) {
        if (held == NONE) goWay(true);
        else if (held == RIGHT) stopWay();
    } else if (left) {
        if (held == NONE) goWay(false);
        else if (held == LEFT) stopWay();
    } else if (press) {
        if (held == NONE) goWay(false);
        else if (held == LEFT) stopWay();
    } else {
        if (held == NONE) goWay(true);
        else if (held == RIGHT) stopWay();
    }
}

void Joystick::goWay(bool left) {
    const char* type = left ? LEFT : RIGHT;
    _stateAllButtons = type;
    // The run starts at once with speed 1; the ramp then raises it to 2 over 0.25 s,
    // one event per update of the tweening clock.
    raise(type, Move{MIN_SPEED, true});
    engine::tween::TweenVars vars;
    vars.to = {{"speed", MAX_SPEED}};
    // Each update reads the speed back from the tweened holder. The false marks a change of speed
    // within a run, unlike the event above that starts it.
    vars.onUpdate = [this, type] { raise(type, Move{_joystickSpeed.get("speed", MIN_SPEED), false}); };
    _ramp = TweenManager::shared().to(_joystickSpeed, TIME_MAX_SPEED, std::move(vars));
    // The water direction follows after ARROW_WAY_DELAY, so a tap shorter than that never sets it:
    // stopWay() cancels the wait.
    _wayDelay.stop();
    _wayDelay = TweenManager::shared().delayedCall(&_wayDelay, ARROW_WAY_DELAY, [this, type] {
        _wayDelay = {};
        _waterWay = type;
    });
}

void Joystick::stopWay() {
    _stateAllButtons = NONE;
    raise(NONE);
    _wayDelay.stop();
    _wayDelay = {};
    _waterWay = NONE;
}

// ---- slider -------------------------------------------------------------------------

double Joystick::sliderBarWidth() const { return _sliderBg ? static_cast<double>(_sliderBg->width()) : 0; }

// Rides above the finger so that the hand does not cover it. It follows the finger's height but
// keeps the x of the first touch, and neither falls below its minimum offset.
void Joystick::placeSlider(double fingerY) {
    if (!_sliderContainer || !_startP) return;
    _sliderContainer->setPosition(static_cast<float>(std::max(_startP->x, X_JOYSTIK_OFFSET)),
                                  static_cast<float>(std::max(fingerY - SLIDER_ABOVE_FINGER, Y_JOYSTIK_OFFSET)));
}

// Speed 1 is the middle of the bar and 2 its end: with a bar 200 wide, 1.5 puts the knob at 50 and
// -1.5 at -50. Faster speeds are clamped and leave the knob at the end.
void Joystick::placeKnob(double speed) {
    if (!_sliderPimp) return;
    const double s = std::clamp(speed, -MAX_SPEED, MAX_SPEED);
    const double half = sliderBarWidth() / 2;
    const double x = s > 0 ? (s - 1) * half : s < 0 ? -(-s - 1) * half : 0;
    _sliderPimp->setX(static_cast<float>(x));
}

void Joystick::showSlider() {
    if (_sliderContainer && Options::cameraToHero) _sliderContainer->setVisible(true);
}

void Joystick::hideSlider() {
    // A show still waiting must be cancelled too, or the slider would come back after it was
    // hidden.
    _visualVisibleTrueDelay.stop();
    _visualVisibleTrueDelay = {};
    if (_sliderContainer) _sliderContainer->setVisible(false);
}

// A null moveVec means that no drag is under way; the next move then makes a new one and counts as
// a start from rest.
void Joystick::releaseMoveVec() {
    if (moveVec) moveVec->dispose();
    moveVec = nullptr;
}

// Against a locked side the slider still shows, but the droplet is told to stand still.
void Joystick::runTo(bool left, double next, bool locked) {
    if (locked) {
        showSlider();
        isMoveTo = 0;
        _waterWay = NONE;
        raise(NONE);
        return;
    }
    // A speed of 1.4 is kept as 1, so the next move event finds isMoveTo different from next and
    // raises again. A whole speed, such as the limit of 3, is not repeated.
    isMoveTo = static_cast<int>(next);  // truncated toward zero
    _waterWay = left ? LEFT : RIGHT;
    raise(left ? LEFT : RIGHT, Move{std::fabs(next), withImpulse});
}

void Joystick::onSliderTouch(display::Event& e) {
    if (maybeHideSlider()) return;
    auto target = _target.lock();
    auto* te = dynamic_cast<display::TouchEvent*>(&e);
    const display::Touch* t = te && target ? te->getTouch(*target) : nullptr;
    // No touch on the target, as after a cancelled one, is handled like a lifted finger.
    bool ended = !t;
    if (t) switch (t->phase) {
            case display::TouchPhase::Began:
                // The start point must be set before placeSlider(), which takes its x from it.
                _startP->setxy(t->globalX, t->globalY);
                placeSlider(static_cast<double>(t->globalY));
                placeKnob(0);
                _visualVisibleTrueDelay.stop();
                // A short tap shows no slider: it appears after the delay or at the first move,
                // whichever comes first.
                _visualVisibleTrueDelay = TweenManager::shared().delayedCall(&_visualVisibleTrueDelay, SLIDER_SHOW_DELAY, [this] {
                    _visualVisibleTrueDelay = {};
                    showSlider();
                });
                break;
            case display::TouchPhase::Moved: {
                if (!moveVec) {
                    moveVec = P::getP();
                    isMoveTo = 0;
                }
                // Measured from the point of the first touch, not from the previous move, so the
                // distance held sets the speed.
                moveVec->setxy(static_cast<double>(t->globalX) - _startP->x, static_cast<double>(t->globalY) - _startP->y);
                placeSlider(static_cast<double>(t->globalY));
                if (_visualVisibleTrueDelay.active()) {
                    _visualVisibleTrueDelay.stop();
                    _visualVisibleTrueDelay = {};
                    showSlider();
                }
                const double dx = moveVec->x;
                const bool dead = -MOVE_OFFSET_X < dx && dx < MOVE_OFFSET_X;
                double next = 0;
                if (!dead) {
                    const double sign = dx < 0 ? -1 : 1;
                    // Speed begins at 1 on the edge of the dead zone and grows evenly: half of
                    // BETWEEN_OFFSET_X past the edge gives 1.5. It stops growing at 3.
                    next = sign * (1 + std::min(2.0, (std::fabs(dx) - MOVE_OFFSET_X) / BETWEEN_OFFSET_X));
                }
                isMoveToNext = next;
                placeKnob(next);
                if (_sliderContainer && !_sliderContainer->visible()) showSlider();
                // True for a start from rest or a change of direction. It must be worked out
                // before runTo() overwrites isMoveTo.
                withImpulse = (isMoveTo <= 0 && next >= 1) || (isMoveTo >= 0 && next <= -1);
                // Setting _waterWay to NONE makes this stop go out once, not at each move inside
                // the dead zone.
                if (dead && _waterWay != NONE) {
                    showSlider();
                    isMoveTo = 0;
                    _waterWay = NONE;
                    raise(NONE);
                } else if (dx >= MOVE_OFFSET_X && (isMoveTo <= 0 || isMoveTo != next)) {
                    runTo(false, next, _isRightLock);
                } else if (dx <= -MOVE_OFFSET_X && (isMoveTo >= 0 || isMoveTo != next)) {
                    runTo(true, next, _isLeftLock);
                }
                break;
            }
            case display::TouchPhase::Ended: ended = true; break;
            default: break;
        }
    _firstTargetIsTouch = pressedPhase(t);
    firstLevelHint();
    // Runs last, so that a drag ends with NONE whatever the branches above raised.
    if (ended) {
        hideSlider();
        releaseMoveVec();
        _waterWay = NONE;
        raise(NONE);
    }
}

// ---- jump taps ------------------------------------------------------------------------

void Joystick::onJumpTouch(display::Event& e) {
    if (!Options::cameraToHero || Options::isDebugScroller) return;
    auto target = _secondTarget.lock();
    auto* te = dynamic_cast<display::TouchEvent*>(&e);
    const display::Touch* t = te && target ? te->getTouch(*target) : nullptr;
    // One jump for each new touch, with empty data, where the buttons and keys send a phase. A
    // lock on either side blocks it.
    if (t && t->phase == display::TouchPhase::Began && !_isLeftLock && !_isRightLock) raiseDouble({});
    _secondTargetIsTouch = pressedPhase(t);
    firstLevelHint();
}

// The first level's hint overlay gives way while a finger is on the slider or the jump
// surface, and comes back once both are free.
void Joystick::firstLevelHint() {
    if (Options::levelID.number != 1) return;
    if (_firstTargetIsTouch || _secondTargetIsTouch) TutorialFirstAnimation::hide();
    else TutorialFirstAnimation::autoStartShow();
}

// ---- tilt ---------------------------------------------------------------------------

void Joystick::gyroscopeTick() {
    // Turns radians into degrees and flips the sign, so that a positive angle means right.
    const double a = -Gyroscope::angleX() * (180 / 3.14159265358979323846);
    _gyroscopeAngle = a;
    const bool dead = -GYROSCOPE_ANGLE_MIN < a && a < GYROSCOPE_ANGLE_MIN;
    double next = 0;
    if (!dead) {
        const double sign = a < 0 ? -1 : 1;
        // Tilt from the minimum to the maximum angle maps to speeds 1 to 2: halfway gives 1.5, and
        // tilting further adds nothing.
        next = sign * (1 + (std::min(GYROSCOPE_ANGLE_MAX, std::fabs(a)) - GYROSCOPE_ANGLE_MIN) /
                               (GYROSCOPE_ANGLE_MAX - GYROSCOPE_ANGLE_MIN));
    }
    isMoveToNext = next;
    withImpulse = (isMoveTo == 0 && next != 0) || (isMoveTo < 0 && next > 0) || (isMoveTo > 0 && next < 0);
    const auto toward = [&](bool left) {
        // isMoveTo goes back to 0 here, so NONE is raised again at each tick for as long as the
        // device leans toward the locked side.
        if (left ? _isLeftLock : _isRightLock) {
            _waterWay = NONE;
            raise(NONE);
            isMoveTo = 0;
        } else if (std::fabs(isMoveTo - next) > 0.1) {
            // The stored speed loses its fraction: after 1.5 it is 1, so a steady 1.5 is raised at
            // each tick, while 1.05 lies within the 0.1 margin and stays quiet.
            isMoveTo = static_cast<int>(next);
            _waterWay = left ? LEFT : RIGHT;
            raise(left ? LEFT : RIGHT, Move{std::fabs(next), withImpulse});
        }
    };
    // Raised once on return to the dead zone, since isMoveTo is 0 afterwards.
    if (dead && isMoveTo != 0) {
        _waterWay = NONE;
        raise(NONE);
        isMoveTo = 0;
    } else if (a >= GYROSCOPE_ANGLE_MIN && (isMoveTo <= 0 || isMoveTo != next)) {
        toward(false);
    } else if (a <= -GYROSCOPE_ANGLE_MIN && (isMoveTo >= 0 || isMoveTo != next)) {
        toward(true);
    }
    if (_disposed) return;  // a listener may have disposed the controller
    // Each tick books the next one as its last step, so two never overlap, and stopping this one
    // handle ends the chain.
    _gyroscopeTimer = TweenManager::shared().delayedCall(&_gyroscopeTimer, GYROSCOPE_INTERVAL, [this] { gyroscopeTick(); });
}

void Joystick::dispose() {
    if (_disposed) return;
    // Set first, so that a second call does nothing: the destructor calls dispose() again, and
    // gyroscopeTick() reads the flag to stop booking ticks.
    _disposed = true;
    // Listeners go before the teardown, so nothing below can reach them with an event.
    removeEventListeners();
    _sliderTouch.reset();
    _jumpTouch.reset();
    _buttonChanges.clear();
    _keyListener.reset();
    _canToWaterDelay.stop();
    // Covers the delay that toWater() started with this as its owner. The other timers carry the
    // address of their own handle, and the ramp acts on _joystickSpeed, so they are stopped one by
    // one below.
    engine::tween::TweenManager::shared().killTweensOf(static_cast<const void*>(this));
    if (_isActiveGyroscope) Gyroscope::deActive();
    _isActiveGyroscope = false;
    for (auto* handle : {&_gyroscopeTimer, &_ramp, &_wayDelay, &_visualVisibleTrueDelay}) {
        handle->stop();
        *handle = {};
    }
    if (_swipeListener) {
        // Must come before the listener is destroyed, because the handler is removed through it.
        subscribe(false);
        _swipeListener->dispose();
        _swipeListener.reset();
    }
    _target.reset();
    _secondTarget.reset();
    releaseMoveVec();
    if (_startP) _startP->dispose();
    _startP = nullptr;
    _buttonsTexture.reset();
    // The pad goes before the arrows it contains, and drops out of the screen with them; the loop
    // below then takes each arrow out of the pad.
    if (_bgButton) {
        _bgButton->removeFromParent();
        _bgButton->dispose();
        _bgButton.reset();
    }
    for (auto* button : {&_leftButton, &_rightButton, &_jumpButton, &_toWaterButton})
        if (*button) {
            (*button)->removeFromParent();
            (*button)->dispose();
            button->reset();
        }
    // Taken apart from the inside out: the bar and knob, then their container, then the visual
    // that held everything.
    for (auto* piece : {&_sliderBg, &_sliderPimp})
        if (*piece) {
            (*piece)->removeFromParent(true);
            piece->reset();
        }
    if (_sliderContainer) {
        _sliderContainer->removeFromParent(true);
        _sliderContainer.reset();
    }
    // Already null in the tilt scheme, which has no visual.
    if (visual) {
        visual->removeFromParent(true);
        visual.reset();
    }
}

}  // namespace tristate
