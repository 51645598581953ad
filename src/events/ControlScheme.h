#pragma once
// What the level, its objects and the step machines need of the running control scheme: the
// movement names it raises, its input switch, the swipe length and the slider, the lock of its
// buttons and the to-water way. The HUD's scheme (Joystick) is one; the level puts it in
// Options::mainJoystick, so the game reaches the controls without including their pictures.
#include <any>
#include <cmath>
#include <string>

#include "engine/display/EventDispatcher.h"

namespace tristate {

class ControlScheme : public engine::display::EventDispatcher {
public:
    // The movement names the scheme raises (the level turns them into forces).
    static constexpr const char* RIGHT = "right";
    static constexpr const char* LEFT = "left";
    static constexpr const char* NONE = "none";
    static constexpr const char* DOUBLE = "double";
    static constexpr const char* TO_WATER = "toWater";
    // The swipe length that ends a swipe, and the longer one of an ice droplet.
    static constexpr double END_LENGTH = 75;
    static constexpr double END_LENGTH_FROM_ICE = 150;

    // A run's data: its speed and whether it starts with an impulse.
    struct Move {
        double speed = 1;
        bool withImpulse = false;
    };
    // The speed a movement's data carries: a number, a Move, or 1 (also for a non-finite one).
    static double moveSpeedOf(const std::any& data) {
        double speed = 1;
        if (const auto* d = std::any_cast<double>(&data)) speed = *d;
        else if (const auto* m = std::any_cast<Move>(&data)) speed = m->speed;
        return std::isfinite(speed) ? speed : 1;
    }

    // The input switch: off, no movement is raised.
    virtual void joystickOn() = 0;
    virtual void joystickOff() = 0;
    virtual bool isJoystickOn() const = 0;
    virtual void setSwipeListenerEndLength(double value) = 0;
    // Hides the slider of the joystick scheme when it shows; whether it did.
    virtual bool maybeHideSlider() = 0;
    // The droplet left the water (the to-water control shows after a while) or came back to it.
    virtual void toWater() = 0;
    virtual void toJump() = 0;
    virtual void lockButton(bool isLeftLock = false, bool isRightLock = false) = 0;
    virtual void unLockButton() = 0;
    // The side the to-water way points to: "left", "right" or "".
    virtual const std::string& waterWay() const = 0;

    // The movement held now (a movement name), and whether the to-water control is offered.
    std::string state = NONE;
    bool canToWater = false;
};

}  // namespace tristate
