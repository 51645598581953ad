#include "events/InGameEvent.h"

#include <cmath>

namespace tristate {

std::vector<std::string> InGameEvent::webJumpThresholdNames(double percent) {
    std::vector<std::string> names;
    if (!std::isfinite(percent)) return names;
    // Rounded half up, as the pull percentage is shown.
    const double rounded = std::floor(percent + 0.5);
    for (int threshold : {25, 50, 75, 100})
        if (rounded >= threshold) names.push_back(webJumpName(threshold));
    return names;
}

}  // namespace tristate
