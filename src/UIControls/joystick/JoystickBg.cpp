/*
 * Turns one finger on an invisible quad into presses of two arrow buttons. init() has to run after
 * both buttons are set, because it measures them. From then on a touch goes through onTouch, which
 * keeps the down flag, to route, which picks a half, and the buttons' own doTouch raises the
 * events.
 */
#include "UIControls/joystick/JoystickBg.h"

#include <algorithm>

#include "engine/display/TouchEvent.h"

namespace tristate {

namespace display = engine::display;

void JoystickBg::init() {
    const float lw = leftButton ? leftButton->width() : 0, rw = rightButton ? rightButton->width() : 0;
    const float lh = leftButton ? leftButton->height() : 0, rh = rightButton ? rightButton->height() : 0;
    _width = lw + rw + OFFSET_BUTTON;
    _height = std::max(lh, rh);
    _quad = std::make_shared<display::Quad>(_width, _height, 0xFF5555);
    _quad->setAlpha(0);
    _quad->addEventListener(display::events::kTouch, [this](display::Event& e) { onTouch(e); });
    addChildAt(_quad, 0);
}

void JoystickBg::onTouch(display::Event& e) {
    auto* te = dynamic_cast<display::TouchEvent*>(&e);
    const display::Touch* t = te && _quad ? te->getTouch(*_quad) : nullptr;
    // Moves and lifts count only after a Began. While down, an event that carries no touch for the
    // quad is handled as a lift, so the arrows are still released.
    if (t && t->phase == display::TouchPhase::Began && !_isDown) {
        _isDown = true;
        route(t->globalX, t->globalY);
    } else if (t && t->phase == display::TouchPhase::Moved && _isDown) {
        route(t->globalX, t->globalY);
    } else if ((!t || t->phase == display::TouchPhase::Ended) && _isDown) {
        _isDown = false;
        release();
    }
}

void JoystickBg::route(float globalX, float globalY) {
    // The containers above the pad stay at the screen origin.
    const float lx = globalX - x(), ly = globalY - y();
    if (lx < OFFSET_X || lx > _width - OFFSET_X || ly < OFFSET_Y || ly > _height - OFFSET_Y) {
        release();
        return;
    }
    if (!leftButton || !rightButton) return;
    // With arrows 60 wide the pad is 60 + 60 + 10 = 130, so x = 65 still goes left. Each move
    // repeats these calls, but doTouch ignores a state the button already has.
    if (lx <= _width / 2) {
        if (leftButton->isLock()) return;
        leftButton->doTouch("down");
        rightButton->doTouch("up");
    } else {
        if (rightButton->isLock()) return;
        leftButton->doTouch("up");
        rightButton->doTouch("down");
    }
}

void JoystickBg::release() {
    if (leftButton) leftButton->doTouch("up");
    if (rightButton) rightButton->doTouch("up");
}

void JoystickBg::dispose() {
    leftButton.reset();
    rightButton.reset();
    if (_quad) {
        _quad->removeFromParent(true);
        _quad.reset();
    }
    DisplayObjectContainer::dispose();
}

}  // namespace tristate
