/*
 * Holds the four ray states as texts; the two transitional ones contain a space, not an
 * underscore.
 */
#pragma once
// Sun ray states.
#include <string_view>

namespace tristate {

struct RayStateType {
    static constexpr std::string_view TO_HIDE = "to hide";
    static constexpr std::string_view HIDE = "hide";
    static constexpr std::string_view TO_SHOW = "to show";
    static constexpr std::string_view SHOW = "show";
};

}  // namespace tristate
