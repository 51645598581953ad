#pragma once
// Cups of a level result: 0 none, 1 bronze, 2 silver, 3 gold.
#include <string_view>

#include "com/utility/LevelRef.h"

namespace tristate {

class ConfigModel;

struct GameCupType {
    static constexpr int NONE = 0;
    static constexpr int BRONZE = 1;
    static constexpr int SILVER = 2;
    static constexpr int GOLD = 3;

    // The cup a result with the given time earns in the level's thresholds:
    // in the normal mode the highest cup whose threshold is at least the time
    // (faster is better), in the firefly mode the highest cup whose threshold
    // is at most the time (more time left is better); 0 in any other mode, for
    // a level without thresholds, or when no threshold is met.
    static int getNowCupType(const ConfigModel& config, const LevelRef& levelID, std::string_view gameModeType, double time);
};

}  // namespace tristate
