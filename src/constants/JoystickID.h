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

// Visibility of the on-screen buttons of the button schemes.
struct ButtonJoystickID {
    static constexpr std::string_view ALWAYS_VISIBLE = "alwaysVisible";        // 1 pressed, 0.5 otherwise
    static constexpr std::string_view SOMETIMES_VISIBLE = "sometimesVisible";  // 1 pressed, 0 otherwise
    static constexpr std::string_view ALWAYS_NO_VISIBLE = "alwaysNoVisible";   // 0 always
};

}  // namespace tristate
