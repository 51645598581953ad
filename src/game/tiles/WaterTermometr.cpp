/*
 * Turns the health of a droplet's meter into a state number and announces it with CHANGE_STATE.
 * The value is 1 plus health over maximum, and changeHealth derives the state from it, or holds
 * the new state back while the droplet is in a spider net.
 */
#include "game/tiles/WaterTermometr.h"

#include "engine/runtime/Log.h"
#include "utils/NumberText.h"

namespace tristate {

namespace {
std::string stateName(int state) {
    switch (state) {
        case TermometrState::ICE: return "ICE";
        case TermometrState::WATER: return "WATER";
        case TermometrState::GAS: return "GAS";
        default: return "STATE " + std::to_string(state);
    }
}
}  // namespace

// Returns max unchanged so that it can run inside the base constructor's argument list. The cast
// keeps the fraction: a max of 4 gives 0.8, where integer division would give 0.
int WaterTermometr::setThreshold(int max) {
    TO_WATER = static_cast<double>(max) / (max + 1);
    return max;
}

WaterTermometr::WaterTermometr(int max, double up, double down, double upAfterMax, double downAfterMax)
    : BaseTermometr(setThreshold(max), up, down, upAfterMax, downAfterMax) {}

std::string WaterTermometr::currentStateToString() const { return stateName(_currentState); }

// Follows the moving value only; the state itself changes in changeHealth.
void WaterTermometr::onUpdateTween() { _currentStateValue = 1 + nowValueHealth / _maxHealth; }

void WaterTermometr::changeHealth(bool isChangeState) {
    if (isDisposed()) return;
    if (debugTrace) engine::logLine("changeHealth: " + std::to_string(nowHealth));
    _currentStateValue = 1 + static_cast<double>(nowHealth) / _maxHealth;
    int candidate;
    // The cast cuts the fraction: health 0 gives 1, and full health gives 2.
    if (isChangeMainCurrentState()) candidate = static_cast<int>(_currentStateValue);
    else if (isToGas() || isToIce()) candidate = TermometrState::WATER;
    else candidate = _currentState;
    if (!inSpiderNet || isChangeState) {
        // A state held back in the net wins over the new candidate; -1 means none is held.
        _currentState = _nextState != -1 ? _nextState : candidate;
        _nextState = -1;
        if (debugTrace)
            engine::logLine("[WaterTermometr]: changeState " + std::to_string(_currentState) + " " +
                            numberToText(_currentStateValue) + " = " + stateName(_currentState));
        dispatchEventWith(CHANGE_STATE);
    } else {
        _nextState = candidate;
        if (debugTrace) engine::logLine("[WaterTermometr]: nextState " + std::to_string(candidate));
    }
}

}  // namespace tristate
