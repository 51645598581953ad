#pragma once
// Gameplay event names passed to the gameplay event bus. The tutorial and hint
// step machines compare them with the event lists of level files, so the values
// are binding.
#include <string>
#include <string_view>
#include <vector>

namespace tristate {

struct InGameEvent {
    static constexpr std::string_view COLLECT_ANY_ATOM = "collectAnyAtom";
    static constexpr std::string_view TRIGGER_STEP = "triggerStep";  // argument: the box's name
    static constexpr std::string_view BEGIN_TRIGGER_STEP = "beginTriggerStep";
    static constexpr std::string_view END_TRIGGER_STEP = "endTriggerStep";
    static constexpr std::string_view ANGRY_TRIGGER_STEP = "angryTriggerStep";  // argument: the box's name
    static constexpr std::string_view WEB_JUMP = "webJump";
    static constexpr std::string_view WEB_JUMP_25 = "webJump_25";
    static constexpr std::string_view WEB_JUMP_50 = "webJump_50";
    static constexpr std::string_view WEB_JUMP_75 = "webJump_75";
    static constexpr std::string_view WEB_JUMP_100 = "webJump_100";
    static constexpr std::string_view IS_WATER = "isWater";
    static constexpr std::string_view IS_ICE = "isIce";
    static constexpr std::string_view IS_GAS = "isGas";
    static constexpr std::string_view UP_TILE_ACTIVE = "upTileActive";
    static constexpr std::string_view UP_TILE_DE_ACTIVE = "upTileDeActive";
    static constexpr std::string_view DOWN_TILE_ACTIVE = "downTileActive";
    static constexpr std::string_view DOWN_TILE_DE_ACTIVE = "downTileDeActive";
    static constexpr std::string_view SCARED_BUG = "scaredBug";
    static constexpr std::string_view SWIPE_UP_Y = "swipeUpY";
    static constexpr std::string_view END_GAME = "endGame";  // argument: the level-attempt record as text
    static constexpr std::string_view START_GAME = "startGame";
    static constexpr std::string_view OPEN_MENU = "openMenu";

    // "webJump_" followed by the threshold.
    static std::string webJumpName(int threshold) { return "webJump_" + std::to_string(threshold); }

    // The web-pull names reached by a pull of `percent` (rounded) of its
    // maximum, smallest threshold first; thresholds are inclusive.
    static std::vector<std::string> webJumpThresholdNames(double percent);
};

}  // namespace tristate
