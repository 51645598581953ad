/*
 * Turns the record of a level attempt into a key-value object and its JSON text; setModType()
 * translates the game mode beforehand, so object() only copies fields.
 */
#include "statistic/GameSession.h"

#include "constants/GameModeType.h"
#include "engine/formats/Value.h"

namespace tristate {

std::string GameSession::getModType(std::string_view gameModeType) {
    return gameModeType == GameModeType::SMALL_LIGHT ? "fireflies" : "normal";
}

void GameSession::setModType(std::string_view gameModeType) { mod_ = getModType(gameModeType); }

// Unset fields go out with their defaults, such as an empty result; restart is left out.
engine::formats::Value GameSession::object() const {
    engine::formats::Value out = engine::formats::Value::object();
    out["level"] = level;
    out["result"] = result;
    out["time"] = time;
    out["remainingTime"] = remainingTime;
    out["atoms"] = atoms;
    out["hints"] = hints;
    out["currentStars"] = currentStars;
    out["mod"] = mod_;
    out["fireFlies"] = fireFlies;
    return out;
}

std::string GameSession::string() const { return object().dump(); }

}  // namespace tristate
