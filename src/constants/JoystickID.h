#pragma once
// Control schemes. The setting that selects one always holds "swipes".
#include <string_view>

namespace tristate {

struct JoystickID {
    static constexpr std::string_view JOYSTICK_LEFT_RIGHT = "joystick";
    static constexpr std::string_view BUTTONS_LEFT_RIGHT = "buttons0";
    static constexpr std::string_view BUTTONS_LEFT_RIGHT_WITH_JUMP = "buttons1";
    static constexpr std::string_view BUTTONS_LEFT_RIGHT_WITH_JUMP_2 = "buttons";
    static constexpr std::string_view GYROSCOPE_LEFT_RIGHT = "gyroscope";
    static constexpr std::string_view SWIPES = "swipes";
};

}  // namespace tristate
