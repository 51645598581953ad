/*
 * Supplies the state prefixes that are put before a face's idle names, and the finished names for
 * the three states that have a prefix.
 */
#pragma once
// Prefixes of the player's face idles by aggregate state (the liquid state has none).
#include <string_view>

namespace tristate {

struct FaceAnimState {
    static constexpr std::string_view ICE = "frozen_";
    static constexpr std::string_view GAS = "cloud_";
    static constexpr std::string_view BOIL = "boil_";

    // Each equals a prefix plus a FaceHeroState idle: "frozen_" + "idle_1" is "frozen_idle_1". A
    // changed prefix must be changed here too.
    static constexpr std::string_view ICE_NEW_IDLE1 = "frozen_idle_1";
    static constexpr std::string_view ICE_NEW_IDLE2 = "frozen_idle_2";
    static constexpr std::string_view ICE_NEW_IDLE3 = "frozen_idle_3";
    static constexpr std::string_view GAS_NEW_IDLE1 = "cloud_idle_1";
    static constexpr std::string_view GAS_NEW_IDLE2 = "cloud_idle_2";
    static constexpr std::string_view GAS_NEW_IDLE3 = "cloud_idle_3";
    static constexpr std::string_view BOIL_NEW_IDLE1 = "boil_idle_1";
    static constexpr std::string_view BOIL_NEW_IDLE2 = "boil_idle_2";
    static constexpr std::string_view BOIL_NEW_IDLE3 = "boil_idle_3";
};

}  // namespace tristate
