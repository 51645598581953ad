#pragma once
// Animation names of the droplet faces' skeleton data. The names with a
// leading underscore belong to the enemy droplet's face and follow its state
// name; the player's face plays the idles after a FaceAnimState prefix and the
// rest unchanged. ALIGN_LEFT and ALIGN_RIGHT are the side a face looks to.
#include <string_view>

namespace tristate {

struct FaceHeroState {
    static constexpr std::string_view IDLE1 = "_idle1";
    static constexpr std::string_view IDLE2 = "_idle2";
    static constexpr std::string_view BUFFLED = "_baffled";
    static constexpr std::string_view MOVE_RIGHT = "_move_right_swiped";
    static constexpr std::string_view MOVE_LEFT = "_move_left_swiped";
    static constexpr std::string_view DIVIDE_START = "_divide_start";
    static constexpr std::string_view DIVIDE_IDLE = "_divide_idle";
    static constexpr std::string_view DIVIDE_END = "_divide_end";

    static constexpr std::string_view NEW_IDLE1 = "idle_1";
    static constexpr std::string_view NEW_IDLE2 = "idle_2";
    static constexpr std::string_view NEW_IDLE3 = "idle_3";
    static constexpr std::string_view FALL = "Fall";
    static constexpr std::string_view HIT = "Hit";
    static constexpr std::string_view ANTICIPATE = "anticipate";
    static constexpr std::string_view JOY = "joy";
    static constexpr std::string_view MOVING_L = "Side_idle_l";
    static constexpr std::string_view MOVING_R = "Side_idle_r";
    static constexpr std::string_view PUSH = "Push_idle";
    static constexpr std::string_view TO_DIE = "Turn_to_black";
    static constexpr std::string_view SCARY = "Scary_cycle";
    static constexpr std::string_view MOVING = "Side_idle";
    static constexpr std::string_view ALIGN_LEFT = "alignLeft";
    static constexpr std::string_view ALIGN_RIGHT = "alignRight";
};

}  // namespace tristate
