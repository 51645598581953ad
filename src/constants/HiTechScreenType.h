/*
 * Names the monitor's animations as compile-time texts; they must match the animation data letter
 * for letter, including the underscore that "idle2" lacks and "screen_start" has.
 */
#pragma once
// Animations of the chapter window's monitor.
#include <string_view>

namespace tristate {

struct HiTechScreenType {
    static constexpr std::string_view IDLE = "idle";
    static constexpr std::string_view IDLE_2 = "idle2";
    static constexpr std::string_view SCREEN_START = "screen_start";
    static constexpr std::string_view SCREEN_START_2 = "screen_start2";
    static constexpr std::string_view SCREEN_IDLE = "screen_idle";
    static constexpr std::string_view SCREEN_TALK = "screen_talk";
    static constexpr std::string_view SCREEN_END = "screen_end";
};

}  // namespace tristate
