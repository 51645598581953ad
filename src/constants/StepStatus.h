#pragma once
// States of a tutorial or hint step, entered only in this order.
#include <string_view>

namespace tristate {

struct StepStatus {
    static constexpr std::string_view READY_TO_USE = "readyToUse";
    static constexpr std::string_view USE = "use";
    static constexpr std::string_view DONE = "done";
    static constexpr std::string_view DISPOSE = "dispose";
};

}  // namespace tristate
