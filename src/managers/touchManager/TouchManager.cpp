/*
 * Creates the touch surfaces and keeps them in static members until resetStatics() drops them.
 * init() sizes them once from the screen metrics; updateJoystickID() and doReady() later change
 * just flags on the existing objects. snapIterAngle() is independent of them and works on its
 * argument alone.
 */
#include "managers/touchManager/TouchManager.h"

#include "Options.h"
#include "utils/ScreenMetrics.h"

namespace tristate {

namespace display = engine::display;

void TouchManager::init() {
    const auto w = static_cast<float>(ScreenMetrics::width());
    const auto h = static_cast<float>(ScreenMetrics::height());
    const auto halfW = static_cast<float>(ScreenMetrics::halfW());

    touchQuad = std::make_shared<display::Quad>(w, h);
    touchQuad->setName("touchQuad");
    touchQuad->setAlpha(0);

    touchRightQuad = std::make_shared<display::Quad>(halfW, h);
    touchRightQuad->setName("touchRightQuad");
    touchRightQuad->setX(halfW);
    touchRightQuad->setAlpha(0);
    // Comes after the right quad is made, since without it the call returns at once.
    updateJoystickID();

    touchSprite = display::makeSprite();
    touchSprite->setName("touchSprite");

    touchWebSprite = display::makeSprite();
    touchWebSprite->setName("touchWebSprite");
    touchWebSprite->setAlpha(0);
    touchWebSprite->setTouchable(false);
}

void TouchManager::updateJoystickID() {
    if (!touchRightQuad) return;
    const bool on = Options::joystickID == "joystick";
    touchRightQuad->setTouchable(on);
    touchRightQuad->setVisible(on);
}

void TouchManager::doReady() {
    if (touchWebSprite) touchWebSprite->setTouchable(true);
}

void TouchManager::addWebQuad(double, double, double, double, int) {}

void TouchManager::removeWebQuad() {}

double TouchManager::snapIterAngle(double touchAngle) {
    // The bounds in radians, made as degrees x (pi / 180).
    const auto rad = [](double degrees) { return degrees * Options::ANGLE_TO_RADIANS; };
    const double a = touchAngle;
    // The tests run upward, so each needs just its upper bound. 60 degrees fails the first and
    // gives 75; 75 itself gives 90, as does 105. A negative angle gives 45 and one above 135 gives
    // 135.
    if (a < rad(45)) return rad(45);
    if (a < rad(75)) return rad(75);
    if (a <= rad(105)) return rad(90);
    if (a <= rad(135)) return rad(105);
    return rad(135);
}

void TouchManager::resetStatics() {
    touchQuad.reset();
    touchRightQuad.reset();
    touchSprite.reset();
    touchWebSprite.reset();
    touchAngle = touchIterAngle = deltaWebY = 0;
    callbackFunc_ = nullptr;
}

}  // namespace tristate
