#pragma once
// States of the professor's talking head.
#include <string_view>

namespace tristate {

struct SoundHeadType {
    static constexpr std::string_view IDLE = "idle";
    static constexpr std::string_view TALKING = "talking";
};

}  // namespace tristate
