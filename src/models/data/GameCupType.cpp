/*
 * Compares a result's time with the thresholds of its level and mode, from the best cup down, and
 * returns the first one met.
 */
#include "models/data/GameCupType.h"

#include <string>

#include "com/utility/JsValue.h"
#include "constants/GameModeType.h"
#include "models/ConfigModel.h"

namespace tristate {

int GameCupType::getNowCupType(const ConfigModel& config, const LevelRef& levelID, std::string_view gameModeType, double time) {
    const bool normal = gameModeType == GameModeType::NORMAL;
    const bool firefly = gameModeType == GameModeType::SMALL_LIGHT;
    if (!normal && !firefly) return NONE;
    const BaseVO::Json* cups = normal ? config.getNormalGameCupConfig(levelID) : config.getSmallLightGameCupConfig(levelID);
    if (!cups) return NONE;
    for (int cup = GOLD; cup >= BRONZE; --cup) {
        auto it = cups->find(std::to_string(cup));
        if (it == cups->end() || it->is_null()) continue;  // a missing threshold meets nothing
        const double threshold = js::toNumber(*it);        // NaN meets nothing
        // With normal thresholds 30, 45 and 60 for cups 3, 2 and 1, a time of 40 fails 30 and
        // meets 45, giving 2. With firefly thresholds 30, 20 and 10, a time of 25 fails 30 and
        // meets 20, also giving 2.
        if (normal ? threshold >= time : threshold <= time) return cup;
    }
    return NONE;
}

}  // namespace tristate
