#pragma once
// The look of one sensor tile: its look state ("moss", "toMoss", "noMoss", "fire"),
// the transitions that move on by themselves (growing or melting moves on to "moss",
// an ice tile's freezing to "noMoss"), the "canFire" notice when the look enters
// "moss", and the smoke states of a pending ignition.
//
// This build draws no tile pictures yet: a transition moves on at once, as a clip
// without frames would. A fixed look (tileState) keeps no look state and ignores
// state and smoke requests (logged once per process), so its tile never counts as
// ignitable and nothing fails.
#include <functional>
#include <optional>
#include <string>

#include "engine/display/DisplayObjectContainer.h"

namespace tristate {

class PWithR;

class Moss : public engine::display::Sprite {
public:
    static constexpr const char* IDLE = "moss";
    static constexpr const char* AFTER_ACTIVE = "noMoss";
    static constexpr const char* TO_IDLE = "toMoss";
    static constexpr const char* ACTIVE = "fire";
    static constexpr const char* CAN_FIRE = "canFire";
    static constexpr const char* SMOKE_START = "smokeStart";
    static constexpr const char* SMOKE_IDLE = "smokeIdle";
    static constexpr const char* SMOKE_END = "smokeEnd";
    static constexpr const char* SMOKE_NULL = "smokeNull";

    Moss(std::string sensorType, const std::string& stateType, const PWithR* pWithR,
         std::optional<std::string> tileState = std::nullopt);
    ~Moss() override;

    void changeState(const std::string& stateType);
    void setTileState(const std::string& tileState);
    void startSmoke();
    void changeSmokeState(const std::string& stateType);
    void pause() {}
    void resume() {}
    void dispose() override;

    const std::string& nowState() const { return _nowState; }
    bool canFire() const { return _nowState == IDLE; }
    const std::string& smokeState() const { return _nowSmokeState; }
    const std::optional<std::string>& tileState() const { return _tileState; }
    // Called when the look enters "moss" (its tile listens after the starting look).
    std::function<void()> onCanFire;

    static void clear();
    static void resetStatics();

private:
    static void warnFixedLook(const std::string& what);
    std::string _sensorType;
    std::string _nowState;
    std::optional<std::string> _tileState;
    std::string _nowSmokeState;
    std::string _nextSmokeState;
    double _x = 0, _y = 0, _r = 0;
    bool _disposed = false;
    int _depth = 0;
};

}  // namespace tristate
