#pragma once
// Control schemes. The build-wide setting Options::joystickID holds one of them;
// "swipes" unless the developer option of the binary (--joystick) names another.
#include <string_view>

namespace tristate {

struct JoystickID {
    static constexpr std::string_view JOYSTICK_LEFT_RIGHT = "joystick";
    static constexpr std::string_view BUTTONS_LEFT_RIGHT = "buttons0";
    static constexpr std::string_view BUTTONS_LEFT_RIGHT_WITH_JUMP = "buttons1";
    static constexpr std::string_view BUTTONS_LEFT_RIGHT_WITH_JUMP_2 = "buttons";
    static constexpr std::string_view GYROSCOPE_LEFT_RIGHT = "gyroscope";
    static constexpr std::string_view SWIPES = "swipes";

    static constexpr std::string_view ALL[] = {SWIPES,
                                               BUTTONS_LEFT_RIGHT,
                                               BUTTONS_LEFT_RIGHT_WITH_JUMP,
                                               BUTTONS_LEFT_RIGHT_WITH_JUMP_2,
                                               JOYSTICK_LEFT_RIGHT,
                                               GYROSCOPE_LEFT_RIGHT};
    static constexpr bool isKnown(std::string_view id) {
        for (auto known : ALL)
            if (known == id) return true;
        return false;
    }
};

}  // namespace tristate
