#pragma once
// Raised by a droplet's thermometer when its state changes ("change_state").
#include <string_view>

namespace tristate {

struct AggregateStatesEvent {
    static constexpr std::string_view CHANGE_STATE = "change_state";
    static constexpr std::string_view TO_GAS = "toGas";
    static constexpr std::string_view TO_ICE = "toIce";
    static constexpr std::string_view TO_WATER = "toWater";
};

}  // namespace tristate
