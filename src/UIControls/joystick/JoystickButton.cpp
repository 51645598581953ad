/*
 * A button that reports presses and releases as STATE_CHANGE events carrying its type and state. A
 * state arrives either from the button's own touches, once initTouch has run, or from an owner
 * calling doTouch; both paths end in updateVisual and the same event. The lock, the state and
 * Options::buttonJoystickID together decide the opacity of the picture and of an optional looping
 * finger animation. That animation lives in a container above the picture and stops and resumes
 * with PauseManager.
 */
#include "UIControls/joystick/JoystickButton.h"

#include "Options.h"
#include "engine/display/Framework.h"
#include "engine/display/TouchEvent.h"
#include "engine/skeletondisplay/SkeletonDisplay.h"
#include "engine/tween/TweenManager.h"
#include "managers/PauseManager.h"
#include "storage/AssetsStorage.h"

namespace tristate {

namespace display = engine::display;

namespace {
constexpr const char* kFingers = "Fingers";
constexpr float kFingerSpeed = 0.5f;
}  // namespace

JoystickButton::JoystickButton(std::string typeButton, display::TexturePtr upState, std::string text,
                               display::TexturePtr downState, display::TexturePtr overState, display::TexturePtr disabledState)
    : Button(std::move(upState), text, std::move(downState), std::move(overState), std::move(disabledState)),
      type(typeButton.empty() ? LEFT_TYPE : std::move(typeButton)) {
    // The base received a copy of text, not a move, so it can still be tested here.
    if (!text.empty()) setFontSize(40);
    // A press neither shrinks nor fades the button.
    setScaleWhenDown(1);
    setAlphaWhenDown(1);
    // A held control: a finger that slides on it keeps it pressed.
    setCancelsOnDrag(false);
    centrePivot();
    _fingerContainer = std::make_shared<display::DisplayObjectContainer>();
    _fingerContainer->setTouchable(false);
    addChild(_fingerContainer);
    _stateButton = "up";
    updateVisual();
    // Both callbacks check for the animation because it exists only between showFinger and
    // disposeFinger. A time scale of 0 freezes it on its current frame.
    _onPause = EventCallback([this] {
        if (_fingerAnim) _fingerAnim->state().timeScale = 0;
    });
    _onResume = EventCallback([this] {
        if (_fingerAnim) _fingerAnim->state().timeScale = kFingerSpeed;
    });
    _pauseSub = PauseManager::listen(_onPause, _onResume);
}

JoystickButton::~JoystickButton() { dispose(); }

const char* JoystickButton::stateName(display::ButtonState s) {
    switch (s) {
        case display::ButtonState::Down: return "down";
        case display::ButtonState::Over: return "over";
        case display::ButtonState::Disabled: return "disabled";
        case display::ButtonState::Up: break;
    }
    return "up";
}

// Measures the up picture whatever the current state, so a down picture of another size does not
// shift the button. Without an up picture the pivot is 0, 0.
void JoystickButton::centrePivot() {
    const auto& up = upState();
    const float w = up ? up->width() : 0, h = up ? up->height() : 0;
    setPivot(w / 2, h / 2);
}

// Needed only by a button that takes its own finger. One driven through doTouch can skip it, and
// updateVisual then leaves its touchable flag alone.
void JoystickButton::initTouch() {
    if (_isInitTouch) return;
    _isInitTouch = true;
    // Registered after the base button's own handler, so the base has set its state first.
    _ownTouch = subscribe(display::events::kTouch, [this](display::Event& e) { onOwnTouch(e); });
    updateVisual();
}

void JoystickButton::onOwnTouch(display::Event& e) {
    auto* te = dynamic_cast<display::TouchEvent*>(&e);
    if (!te) return;
    centrePivot();
    // Takes the base state first, which can also be "over" or "disabled"; a press or lift found
    // below overrides it.
    _stateButton = stateName(state());
    bool changed = false;
    const display::Touch* t = te->getTouch(*this);
    if (t && t->phase == display::TouchPhase::Began && !_isDown) {
        _isDown = true;
        changed = true;
    } else if (t && t->phase == display::TouchPhase::Ended && _isDown) {
        _isDown = false;
        changed = true;
    }
    // One press gives one "down" and its lift one "up", even after the finger slid off.
    if (changed) _stateButton = _isDown ? "down" : "up";
    updateVisual();
    if (changed) dispatchEventWith(STATE_CHANGE, false, Change{type, _stateButton});
}

// Compares with the base button's state, so repeating the current state raises no event. Pass one
// of the four state names: other text sets the up state but is stored and sent as given.
void JoystickButton::doTouch(const std::string& s) {
    if (s == stateName(state())) return;
    centrePivot();
    setState(s == "down"       ? display::ButtonState::Down
             : s == "over"     ? display::ButtonState::Over
             : s == "disabled" ? display::ButtonState::Disabled
                               : display::ButtonState::Up);
    _stateButton = s;
    updateVisual();
    dispatchEventWith(STATE_CHANGE, false, Change{type, _stateButton});
}

void JoystickButton::lock() {
    if (_lock) return;
    _lock = true;
    updateVisual();
}

void JoystickButton::unlock() {
    if (!_lock) return;
    _lock = false;
    updateVisual();
}

float JoystickButton::pictureAlpha() const { return numChildren() ? childAt(0)->alpha() : 1; }

// The lock wins over every mode: picture at 0.5, finger hidden. Otherwise the mode decides; in
// "sometimesVisible" a press gives picture 1 and finger 0, and a release gives 0 and 1. An unknown
// mode leaves both opacities as they were.
void JoystickButton::updateVisual() {
    if (_isInitTouch) setTouchable(!_lock);
    auto picture = numChildren() ? childAt(0) : nullptr;
    auto apply = [&](float pictureAlpha, float fingerAlpha) {
        if (picture) picture->setAlpha(pictureAlpha);
        if (_fingerAnim) _fingerAnim->setAlpha(fingerAlpha);
    };
    if (_lock) {
        apply(0.5f, 0);
        return;
    }
    const bool down = _stateButton == "down";
    const std::string& mode = Options::buttonJoystickID;
    if (mode == "alwaysVisible") apply(down ? 1.f : 0.5f, down ? 0.f : 1.f);
    else if (mode == "sometimesVisible") apply(down ? 1.f : 0.f, down ? 0.f : 1.f);
    else if (mode == "alwaysNoVisible") apply(0, down ? 0.f : 1.f);
}

// Show and hide calls are counted, so two hides need two shows to undo them. The button is visible
// only while the count is exactly 1.
void JoystickButton::setCountedVisible(bool value) {
    _visible += value ? 1 : -1;
    setVisible(_visible == 1);
}

void JoystickButton::showFinger() {
    if (_isShowFinger) return;
    _isShowFinger = true;
    // Set before the assets are checked, so disposeFinger gives the skeleton data back even when
    // no animation could be built.
    _fingerHeld = true;
    auto data = AssetsStorage::getSkeletonData(kFingers, std::string("Tutorial"));
    auto atlas = AssetsStorage::manager ? AssetsStorage::manager->getTextureAtlas("Tutorial") : nullptr;
    if (data && atlas) {
        _fingerAnim = std::make_shared<engine::skeletondisplay::SkeletonDisplay>(data, atlas);
        _fingerAnim->setMeshRendering(true);
        _fingerAnim->setTouchable(false);
        _fingerAnim->state().timeScale = kFingerSpeed;
        _fingerAnim->setScaleX(-0.75f);
        _fingerAnim->setScaleY(0.75f);
        const auto& up = upState();
        // The middle of the up picture is also the button's pivot, so the finger sits on the point
        // the button is placed by.
        _fingerAnim->setPosition(up ? up->width() / 2 : 0, up ? up->height() / 2 : 0);
        _fingerAnim->skeleton().setSlotsToSetupPose();
        if (_fingerAnim->skeleton().data().findAnimation("tap")) _fingerAnim->state().setAnimation(0, "tap", true);
        // The juggler advances the animation; without it the finger would stay still.
        if (auto* f = display::Framework::current()) f->juggler().add(_fingerAnim);
        _fingerContainer->addChild(_fingerAnim);
    }
    updateVisual();
}

void JoystickButton::disposeFinger() {
    if (!_isShowFinger) return;
    _isShowFinger = false;
    if (_fingerAnim) {
        Options::removeSkeleton(_fingerAnim.get());
        _fingerAnim.reset();
    }
    if (_fingerHeld) AssetsStorage::removeSkeletonJson(kFingers);
    _fingerHeld = false;
}

// Runs from the destructor too, so a second call must do nothing. The touch and pause
// subscriptions go first, because their callbacks use this object, and the finger goes before the
// container that holds it.
void JoystickButton::dispose() {
    if (_disposed) return;
    _ownTouch.reset();
    _pauseSub.reset();
    disposeFinger();
    _disposed = true;
    if (_fingerContainer) {
        _fingerContainer->removeFromParent(true);
        _fingerContainer.reset();
    }
    Button::dispose();
}

}  // namespace tristate
