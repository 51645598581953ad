#pragma once
// The record of one level attempt, filled by the level at its end and sent
// to the analytics and event-tracking services and, as JSON text, to the
// gameplay event bus.
#include <string>
#include <string_view>

#include "engine/formats/ValueFwd.h"

namespace tristate {

class GameSession {
public:
    std::string level = "0";
    int time = 0;  // whole seconds on the level clock
    int atoms = 0;
    std::string result;             // "win", "lose", or empty while the level runs
    std::string restart = "false";  // neither changed nor sent
    std::string hints = "false";
    int currentStars = 0;
    int fireFlies = 0;
    int remainingTime = 0;

    // "fireflies" for the firefly mode, "normal" for every other game-mode type.
    static std::string getModType(std::string_view gameModeType);
    void setModType(std::string_view gameModeType);
    const std::string& mod() const { return mod_; }

    // level, result, time, remainingTime, atoms, hints, currentStars, mod, fireFlies.
    engine::formats::Value object() const;
    // The JSON text of object().
    std::string string() const;

private:
    std::string mod_ = "normal";
};

}  // namespace tristate
