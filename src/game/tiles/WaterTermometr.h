#pragma once
// A droplet's meter: maps its ticks to an aggregate state with hysteresis. GAS
// is entered only at +max, ICE only at -max, and both are left only at 0. While
// the droplet is caught in a web (inSpiderNet) a state change is held back and
// applied by the next forced evaluation or the first one after the release.
// Dispatches "change_state" after every applied evaluation, whether or not the
// state number changed; it never dispatches "tick".
#include <string>

#include "constants/TermometrState.h"
#include "game/tiles/BaseTermometr.h"

namespace tristate {

class WaterTermometr : public BaseTermometr {
public:
    static constexpr const char* CHANGE_STATE = "change_state";
    // Threshold of the back-to-water tests: max / (max + 1) of the last meter built.
    inline static double TO_WATER = 6.0 / 7.0;

    explicit WaterTermometr(int max = 1, double up = 0.5, double down = 0.5, double upAfterMax = 0.5, double downAfterMax = 0.5);

    void changeHealth(bool isChangeState = false) override;

    int currentState() const { return _currentState; }
    std::string currentStateToString() const;
    double currentStateValue() const { return _currentStateValue; }
    int nextState() const { return _nextState; }
    bool isWater() const { return _currentState == TermometrState::WATER; }
    bool isIce() const { return _currentState == TermometrState::ICE; }
    bool isGas() const { return _currentState == TermometrState::GAS; }
    bool isToGas() const { return !isGas() && _currentStateValue > 1; }
    bool isToIce() const { return !isIce() && _currentStateValue < 1; }
    bool isGasToWater() const { return isGas() && _currentStateValue <= 1 + TO_WATER; }
    bool isIceToWater() const { return isIce() && _currentStateValue >= 1 - TO_WATER; }
    bool isChangeMainCurrentState() const {
        return _currentStateValue == 0 || _currentStateValue == 1 || _currentStateValue == 2;
    }
    bool valueIsWater() const { return isWater() && nowHealth == 0; }
    bool valueIsIce() const { return isIce() && nowHealth == -_maxHealth; }
    bool valueIsGas() const { return isGas() && nowHealth == _maxHealth; }

    bool debugTrace = false;
    bool inSpiderNet = false;
    bool needJumpWeb = false;
    bool isBig = false;
    int inIceTile = 0;

    static void resetStatics() { TO_WATER = 6.0 / 7.0; }

protected:
    void onUpdateTween() override;

private:
    static int setThreshold(int max);
    double _currentStateValue = 1;
    int _currentState = TermometrState::WATER;
    int _nextState = -1;
};

}  // namespace tristate
