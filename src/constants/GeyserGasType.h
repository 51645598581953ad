#pragma once
// Geyser steam animations and the geyser's disposed state.
#include <string_view>

namespace tristate {

struct GeyserGasType {
    static constexpr std::string_view GEYSER_START = "steam_start";
    static constexpr std::string_view GEYSER_IDLE = "steam_idle";
    static constexpr std::string_view GEYSER_END = "steam_end";
    static constexpr std::string_view GEYSER_DISPOSE = "dispose";
};

}  // namespace tristate
