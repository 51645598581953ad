/*
 * Keeps a signed level between minus and plus _maxHealth that ticks push up or down and that
 * drifts back to zero by itself. Each accepted tick sends TICK and restarts a one-step tween; when
 * the tween completes, the level moves one step, TICK is sent again and the next step starts,
 * until zero. Game pauses hold and release the running step.
 */
#include "game/tiles/BaseTermometr.h"

#include <cmath>

#include "Options.h"
#include "game/hero/HeroLevel.h"

namespace tristate {

using engine::tween::TweenManager;

BaseTermometr::BaseTermometr(int max, double up, double down, double upAfterMax, double downAfterMax)
    : _maxHealth(max),
      _oneUpTickDuration(up),
      _oneDownTickDuration(down),
      _oneUpTickDurationAfterMax(upAfterMax),
      _oneDownTickDurationAfterMax(downAfterMax),
      _oneTickDuration(up),
      _thisQuantity(++TERMOMETR_QUANTITY) {
    // The tween writes nowValueHealth through this address, so the meter has to stay where it was
    // built.
    _valueTarget.bind("nowValueHealth", &nowValueHealth);
    HeroLevel::pauseAdd(
        this, [this] { onPauseAnim(); }, [this] { onResumeAnim(); });
}

BaseTermometr::~BaseTermometr() { dispose(); }

// The tick calls come from tiles, zones and timers that hold the meter by a raw pointer and
// may call after its droplet went: a disposed meter starts no tween on itself.
void BaseTermometr::addTick() {
    if (_disposed) return;
    if (nowHealth + 1 <= _maxHealth) {
        nowHealth += 1;
        nowValueHealth = nowHealth - 1;
        changeHealth();
        // Reaching the limit latches the after-max duration until the level is back at zero: with
        // a limit of 3, falling to 1 and rising to 2 still uses it.
        if (nowHealth == _maxHealth) _isUpAfterMax = true;
        _oneTickDuration = _isUpAfterMax ? _oneUpTickDurationAfterMax : _oneUpTickDuration;
        updateTimerToDefault();
    } else {
        // At the limit the level stays and no TICK is sent; only the countdown starts over.
        updateTick();
    }
}

void BaseTermometr::removeTick() {
    if (_disposed) return;  // as addTick
    if (nowHealth - 1 >= -_maxHealth) {
        nowHealth -= 1;
        nowValueHealth = nowHealth + 1;
        changeHealth();
        if (nowHealth == -_maxHealth) _isDownAfterMax = true;
        _oneTickDuration = _isDownAfterMax ? _oneDownTickDurationAfterMax : _oneDownTickDuration;
        updateTimerToDefault();
    } else {
        updateTick();
    }
}

void BaseTermometr::updateTick() {
    if (_disposed) return;  // as addTick
    nowValueHealth = nowHealth;
    updateTimerToDefault();
}

void BaseTermometr::toDefault() {
    if (_disposed) return;  // as addTick
    _speeCoef = 1;
    nowHealth = 0;
    nowValueHealth = 0;
    changeHealth(true);
    _step.stop();
    _step = {};
    _isUpAfterMax = _isDownAfterMax = false;
}

// The flag is ignored, so listeners get the same TICK for a reset as for a step.
void BaseTermometr::changeHealth(bool) { dispatchEventWith(TICK); }

void BaseTermometr::updateTimerToDefault() {
    if (nowHealth == 0) {
        _step.stop();
        _step = {};
        _isUpAfterMax = _isDownAfterMax = false;
        return;
    }
    _step.stop();
    // One step towards zero from either side: 3 aims at 2, -3 at -2.
    _stepTarget = nowHealth > 0 ? nowHealth - 1 : nowHealth + 1;
    engine::tween::TweenVars vars;
    vars.onUpdate = [this] { onUpdateTween(); };
    vars.onComplete = [this] { onCompleteTween(); };
    // A step begun during a pause waits for onResumeAnim.
    vars.paused = Options::inPause;
    _step = TweenManager::shared().to(_valueTarget, _oneTickDuration * _speeCoef, "nowValueHealth", _stepTarget, std::move(vars));
}

void BaseTermometr::onCompleteTween() {
    nowHealth = static_cast<std::int32_t>(_stepTarget > 0 ? std::ceil(_stepTarget) : std::floor(_stepTarget));
    changeHealth();
    if (_disposed) return;  // a tick listener disposed the meter (its droplet died): no next step
    updateTimerToDefault();
}

void BaseTermometr::onPauseAnim() { _step.pause(); }

void BaseTermometr::onResumeAnim() { _step.resume(); }

void BaseTermometr::dispose() {
    if (_disposed) return;
    _disposed = true;
    // The pause callbacks capture this, so they must go before the meter does.
    HeroLevel::pauseRemove(this);
    _step.stop();
    _step = {};
    TweenManager::shared().killTweensOf(&_valueTarget);
    removeEventListeners();
}

}  // namespace tristate
