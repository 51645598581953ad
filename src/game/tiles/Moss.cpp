#include "game/tiles/Moss.h"

#include "engine/runtime/Log.h"
#include "utils/PWithR.h"

namespace tristate {

namespace {
bool g_fixedLookWarned = false;
}

Moss::Moss(std::string sensorType, const std::string& stateType, const PWithR* pWithR, std::optional<std::string> tileState)
    : _sensorType(std::move(sensorType)), _tileState(std::move(tileState)) {
    setTouchable(false);
    if (pWithR) _x = pWithR->x, _y = pWithR->y, _r = pWithR->r;
    if (_tileState) setTileState(*_tileState);
    else changeState(stateType);
    _nowSmokeState = SMOKE_NULL;
}

Moss::~Moss() { dispose(); }

void Moss::warnFixedLook(const std::string& what) {
    if (g_fixedLookWarned) return;
    g_fixedLookWarned = true;
    engine::logLine("[Moss] a fixed-look tile ignores " + what);
}

void Moss::changeState(const std::string& stateType) {
    if (_disposed) return;
    if (_tileState) {
        warnFixedLook("the state " + stateType);
        return;
    }
    if (stateType == _nowState || (_nowState == IDLE && stateType == TO_IDLE)) return;
    _nowState = stateType;
    if (stateType == IDLE) {
        if (onCanFire) {
            auto call = onCanFire;  // the tile may change this look again from inside
            call();
        }
    } else if (stateType == ACTIVE) {
        if (_nowSmokeState == SMOKE_IDLE) changeSmokeState(SMOKE_END);
        // An ice look's freezing clip has no frames here: it is frozen at once.
        if (_sensorType == "ice" && ++_depth < 8) changeState(AFTER_ACTIVE);
    } else if (stateType == TO_IDLE) {
        if (++_depth < 8) changeState(IDLE);
    }
    _depth = 0;
}

void Moss::setTileState(const std::string& tileState) {
    // The fixed looks show their picture and move on only through their own clips;
    // without pictures the name is all that is kept.
    _tileState = tileState;
}

void Moss::startSmoke() {
    if (_disposed) return;
    if (_tileState) {
        warnFixedLook("smoke");
        return;
    }
    if (_nowSmokeState == SMOKE_NULL) changeSmokeState(SMOKE_START);
    else if (_nowSmokeState == SMOKE_IDLE) _nextSmokeState = SMOKE_IDLE;
    else if (_nowSmokeState == SMOKE_END) _nextSmokeState = SMOKE_START;
}

void Moss::changeSmokeState(const std::string& stateType) {
    _nowSmokeState = stateType;
    if (stateType == SMOKE_START) _nextSmokeState = SMOKE_IDLE;
    else if (stateType == SMOKE_IDLE) _nextSmokeState = SMOKE_END;
    else if (stateType == SMOKE_END) _nextSmokeState = SMOKE_NULL;
    else _nextSmokeState.clear();
}

void Moss::dispose() {
    if (_disposed) return;
    _disposed = true;
    onCanFire = nullptr;
    removeChildren(0, -1, true);
    engine::display::Sprite::dispose();
}

void Moss::clear() {}

void Moss::resetStatics() { g_fixedLookWarned = false; }

}  // namespace tristate
