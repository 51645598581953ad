#pragma once
// The enemy droplet's patrol: after its first landing it waits 1.5 s, runs right for
// its right run time, waits 1.5 s, runs left for its left run time, and so on. A run
// lasts its run time x the ball impulse factor of the owner's state when it starts
// (GAS runs half as long). The owner dispatches "beginTouch" on landing and
// "endTouch" on leaving the ground; a landing while waiting or stopped starts the
// cycle again from the wait before the right run; a landing during a run changes
// nothing. A GAS owner ignores landings and leavings, but its cycle goes on.
// "stope" is dispatched when a wait after a run begins.
//
// The phase timer runs on the tweening library and stops with the level's pause.
// A timer of zero length ends at the tweening clock's next update.
#include "engine/display/EventDispatcher.h"
#include "engine/tween/TweenManager.h"

namespace tristate {

class WaterBoy;

class MovingManager : public engine::display::EventDispatcher {
public:
    static constexpr const char* BEGIN_TOUCH = "beginTouch";
    static constexpr const char* END_TOUCH = "endTouch";
    static constexpr const char* STOPE = "stope";
    static constexpr double STOP_TIME = 1.5;

    // owner: the droplet that patrols (its firstSpeedCoef is given as speedCoef).
    explicit MovingManager(WaterBoy* owner = nullptr, double offsetMovingR = 0, double offsetMovingL = 0, double speedCoef = 1);
    ~MovingManager() override;

    bool needMoving() const { return _offsetMovingR != 0 || _offsetMovingL != 0; }
    double offsetMovingR() const { return _offsetMovingR; }
    double offsetMovingL() const { return _offsetMovingL; }
    // The phase now: "none" before the first landing, "wait", "right" or "left".
    const char* phase() const { return _phase; }
    void dispose();

private:
    bool active() const { return _owner && needMoving() && !_disposed; }
    bool ownerIsGas() const;
    void onBeginTouch();
    void onEndTouch();
    void toWait(bool toRight, bool withStope);
    void toRun(bool right);
    void startTimer(double seconds, std::function<void()> fn);

    WaterBoy* _owner;
    double _offsetMovingR, _offsetMovingL, _speedCoef;
    const char* _phase = "none";
    engine::tween::TweenHandle _timer;
    bool _disposed = false;
};

}  // namespace tristate
