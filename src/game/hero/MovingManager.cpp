/*
 * Drives a patrol as two phases that arm each other through one timer: toWait schedules toRun, and
 * toRun schedules toWait for the other side. A landing event enters the cycle at the wait before a
 * right run. Only an owner and a run time other than zero make the manager active, and dispose
 * ends it for good.
 */
#include "game/hero/MovingManager.h"

#include "Options.h"
#include "events/ControlScheme.h"
#include "constants/TermometrState.h"
#include "game/Game.h"
#include "game/hero/HeroLevel.h"
#include "game/hero/WaterBoy.h"
#include "game/tiles/WaterTermometr.h"

namespace tristate {

MovingManager::MovingManager(WaterBoy* owner, double offsetMovingR, double offsetMovingL, double speedCoef)
    : _owner(owner), _offsetMovingR(offsetMovingR), _offsetMovingL(offsetMovingL), _speedCoef(speedCoef) {
    if (_owner && needMoving()) {
        addEventListener(BEGIN_TOUCH, [this](auto&) { onBeginTouch(); });
        addEventListener(END_TOUCH, [this](auto&) { onEndTouch(); });
    }
    HeroLevel::pauseAdd(
        this, [this] { _timer.pause(); },
        [this] {
            // A timer made during the pause was created stopped; a running one was paused.
            _timer.resume();
        });
}

MovingManager::~MovingManager() { dispose(); }

void MovingManager::dispose() {
    // The destructor calls this again after an explicit dispose, so a second pass must do nothing.
    if (_disposed) return;
    _disposed = true;
    removeEventListeners();
    HeroLevel::pauseRemove(this);
    _timer.stop();
    _timer = {};
    engine::tween::TweenManager::shared().killTweensOf(static_cast<const void*>(this));
}

bool MovingManager::ownerIsGas() const { return _owner && _owner->termometr && _owner->termometr->isGas(); }

void MovingManager::startTimer(double seconds, std::function<void()> fn) {
    // Stopping the former timer first leaves one pending phase change at most.
    _timer.stop();
    _timer = engine::tween::TweenManager::shared().delayedCall(this, seconds, std::move(fn), Options::inPause);
}

void MovingManager::onBeginTouch() {
    if (!active() || ownerIsGas()) return;
    toWait(true, false);
}

void MovingManager::onEndTouch() {
    if (!active() || ownerIsGas()) return;
    _owner->setIsMove(false);
    // No impulse is asked: the run force goes, the velocity stays. The phase timer runs on.
    Game::waterBoyMove(ControlScheme::NONE, *_owner, _speedCoef, false, false, 0.25);
}

void MovingManager::toWait(bool toRight, bool withStope) {
    if (!active()) return;
    _timer.stop();
    _phase = "wait";
    _owner->setIsMove(false);
    Game::waterBoyMove(ControlScheme::NONE, *_owner, _speedCoef, false);
    if (withStope) dispatchEventWith(STOPE);
    if (_disposed) return;  // a STOPE listener disposed the manager: no timer on it
    startTimer(STOP_TIME, [this, toRight] { toRun(toRight); });
}

void MovingManager::toRun(bool right) {
    if (!active()) return;
    _timer.stop();
    _phase = right ? "right" : "left";
    _owner->setIsMove(true);
    const int state = _owner->termometr ? _owner->termometr->currentState() : TermometrState::WATER;
    // The factor is read once, as the run begins, so a change of state during the run does not
    // alter its length. A run time of 4 with a factor of 0.5 lasts 2 seconds.
    const double length = (right ? _offsetMovingR : _offsetMovingL) * Game::ballImpulseCoef(state);
    Game::waterBoyMove(right ? ControlScheme::RIGHT : ControlScheme::LEFT, *_owner, _speedCoef, true);
    // The opposite side is passed on, which is what makes the runs alternate.
    startTimer(length, [this, right] { toWait(!right, true); });
}

}  // namespace tristate
