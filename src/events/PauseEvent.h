#pragma once
// Names under which the level's pause registry keeps its handlers.
#include <string_view>

namespace tristate {

struct PauseEvent {
    static constexpr std::string_view PAUSE = "pause";
    static constexpr std::string_view RESUME = "resume";
};

}  // namespace tristate
