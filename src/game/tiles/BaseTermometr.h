#pragma once
// A signed tick meter that relaxes back to 0 one tick at a time. Heat adds ticks
// (addTick), cold removes them (removeTick); after each change a relax step of
// the tweening library moves the continuous value one tick towards 0, and at the
// step's end the count follows. Step durations depend on the direction of the
// last tick and on whether the end of the scale was reached since the count was
// last 0. The plain meter dispatches "tick" after every change of the count.
//
// The relax step pauses with the level (pause registry); a step started while
// the level is paused (Options::inPause) is created stopped and starts on resume.
#include <cstdint>

#include "engine/display/EventDispatcher.h"
#include "engine/tween/PropertyTarget.h"
#include "engine/tween/TweenManager.h"

namespace tristate {

class BaseTermometr : public engine::display::EventDispatcher {
public:
    static constexpr const char* TICK = "tick";
    // Seconds to relax a whole scale; a droplet divides each by its max.
    static constexpr double TO_WATER_AFTER_GAS = 18;
    static constexpr double TO_WATER_AFTER_ICE = 6;
    static constexpr double TO_WATER_AFTER_GAS_MAX = 8;
    static constexpr double TO_WATER_AFTER_ICE_MAX = 6;

    explicit BaseTermometr(int max = 1, double up = 0.5, double down = 0.5, double upAfterMax = 0.5, double downAfterMax = 0.5);
    ~BaseTermometr() override;

    void addTick();
    void removeTick();
    // Restarts the relax timer from the full step duration; the count stays.
    void updateTick();
    void toDefault();
    void toDefaultSpeed() { _speeCoef = 1; }
    virtual void changeHealth(bool isChangeState = false);
    void dispose();
    bool isDisposed() const { return _disposed; }

    std::int32_t nowHealth = 0;
    double nowValueHealth = 0;
    double maxHealth() const { return _maxHealth; }
    int thisQuantity() const { return _thisQuantity; }
    bool stepRunning() const { return _step.active(); }

    static void resetStatics() { TERMOMETR_QUANTITY = 0; }

protected:
    virtual void onPauseAnim();
    virtual void onResumeAnim();
    virtual void updateTimerToDefault();
    virtual void onUpdateTween() {}
    virtual void onCompleteTween();

    std::int32_t _maxHealth;
    double _oneUpTickDuration, _oneDownTickDuration;
    double _oneUpTickDurationAfterMax, _oneDownTickDurationAfterMax;
    double _oneTickDuration;
    double _speeCoef = 1;
    bool _isUpAfterMax = false, _isDownAfterMax = false;
    int _thisQuantity;

private:
    inline static int TERMOMETR_QUANTITY = 0;
    engine::tween::FieldTarget _valueTarget;
    engine::tween::TweenHandle _step;
    double _stepTarget = 0;
    bool _disposed = false;
};

}  // namespace tristate
