#pragma once
// Visibility of the on-screen buttons of the button schemes.
#include <string_view>

namespace tristate {

struct ButtonJoystickID {
    static constexpr std::string_view ALWAYS_VISIBLE = "alwaysVisible";        // 1 pressed, 0.5 otherwise
    static constexpr std::string_view SOMETIMES_VISIBLE = "sometimesVisible";  // 1 pressed, 0 otherwise
    static constexpr std::string_view ALWAYS_NO_VISIBLE = "alwaysNoVisible";   // 0 always
};

}  // namespace tristate
