#pragma once
// Sensor tile kinds and the states of their pictures: "fire", "noMoss",
// "toMoss" and "moss" for fire tiles; "ice", "toIce", "toNoIce" and "noIce"
// for ice tiles.
#include <string_view>

namespace tristate {

struct TileStateType {
    static constexpr std::string_view FIRE = "fire";
    static constexpr std::string_view ICE = "ice";
    static constexpr std::string_view NO_MOSS = "noMoss";
    static constexpr std::string_view TO_MOSS = "toMoss";
    static constexpr std::string_view MOSS = "moss";
    static constexpr std::string_view TO_ICE = "toIce";
    static constexpr std::string_view TO_NO_ICE = "toNoIce";
    static constexpr std::string_view NO_ICE = "noIce";
};

}  // namespace tristate
