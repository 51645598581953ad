/*
 * Gives the names under which drags, taps and swipes are announced, as constants usable without an
 * instance. They are plain character pointers, so a comparison with a name from elsewhere has to
 * look at the characters and not at the pointers.
 */
#pragma once
// The gesture recogniser's event names.
namespace tristate {

struct ListenerEvent {
    static constexpr const char* DOWN = "down";
    static constexpr const char* MOVE = "move";
    static constexpr const char* UP = "up";
    static constexpr const char* TAP = "tap";
    static constexpr const char* SWIPE_UP = "swipe_up";
    static constexpr const char* SWIPE_DOWN = "swipe_down";
    static constexpr const char* SWIPE_LEFT = "swipe_left";
    static constexpr const char* SWIPE_RIGHT = "swipe_right";
    static constexpr const char* LONG_SWIPE_LEFT = "long_swipe_left";
    static constexpr const char* LONG_SWIPE_RIGHT = "long_swipe_right";
    static constexpr const char* LONG_SWIPE_UP = "long_swipe_up";
    static constexpr const char* LONG_SWIPE_DOWN = "long_swipe_down";
    // Diagonal long swipes have names for the two upward directions only.
    static constexpr const char* LONG_SWIPE_LEFT_UP = "long_swipe_left_up";
    static constexpr const char* LONG_SWIPE_RIGHT_UP = "long_swipe_right_up";
    static constexpr const char* ANGLE_TIME_SWIPE = "angle_time_swipe";
};

}  // namespace tristate
