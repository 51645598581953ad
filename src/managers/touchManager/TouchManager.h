#pragma once
// The shared touch surfaces of the level's controls, created once at start-up
// and kept for the whole run (static only; nothing constructs it):
//   touchQuad       a transparent quad over the whole logical screen; the
//                   target of every control scheme. It stays touchable: hit
//                   tests ignore alpha, so it catches every touch no layer
//                   above it takes.
//   touchRightQuad  a transparent quad over the right half; touchable and
//                   visible only in the "joystick" control scheme.
//   touchSprite     the container of the control scheme's visuals.
//   touchWebSprite  a transparent container reserved for web touch areas;
//                   untouchable until doReady() (play start). Nothing is
//                   added to it: web touches are not handled.
// The root screen adds the four to itself in this order.
//
// The web aim channel (touchAngle, touchIterAngle, deltaWebY) is written by
// the webs while the player's droplet sits on one; all three are 0 until then.
#include <functional>
#include <string>

#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Quad.h"

namespace tristate {

class TouchManager {
public:
    TouchManager() = delete;

    // Web touches are switched off in every build.
    static constexpr bool NEED_WEB_TOUCH = false;

    inline static engine::display::QuadPtr touchQuad, touchRightQuad;
    inline static engine::display::SpritePtr touchSprite, touchWebSprite;

    inline static double touchAngle = 0, touchIterAngle = 0, deltaWebY = 0;

    // Creates the four surfaces from the screen metrics of Main.
    static void init();
    // Right-half quad touchable and visible exactly in the "joystick" scheme.
    static void updateJoystickID();
    // Makes the web container touchable.
    static void doReady();
    // No web touch areas exist; kept for the callers of the web layer.
    static void addWebQuad(double x, double y, double width, double height, int id = -1);
    static void removeWebQuad();

    // The web launch callback installed by the level (web body, rest height,
    // droplets on it, those droplets, pull distance, pull angle); nothing in
    // this build calls it.
    using WebCallback = std::function<void()>;
    static void setCallbackFunc(WebCallback callback) { callbackFunc_ = std::move(callback); }

    // touchAngle (0..pi across the web) snapped to one of five launch directions:
    // [0, 45) -> 45, [45, 75) -> 75, [75, 105] -> 90, (105, 135] -> 105, (135, 180] -> 135 degrees.
    static double snapIterAngle(double touchAngle);
    // Shows and aims a droplet's aim dots while delta > 0, hides them otherwise (any droplet
    // with showTrajectory, updateTrajectory(angle, delta) and hideTrajectory: the level's).
    template <class Droplet>
    static void updateTrajectory(Droplet* droplet, double angle, double delta) {
        if (!droplet) return;
        if (delta > 0) {
            droplet->showTrajectory();
            droplet->updateTrajectory(angle, delta);
        } else {
            droplet->hideTrajectory();
        }
    }

    // Drops the surfaces and restores the initial values (tests; end of the run).
    static void resetStatics();

private:
    inline static WebCallback callbackFunc_;
};

}  // namespace tristate
