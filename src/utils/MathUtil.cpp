#include "utils/MathUtil.h"

#include <cmath>
#include <cstdint>

namespace tristate {

double MathUtil::round(double value, int numbersAfterTheDecimalPoint) {
    int digits = numbersAfterTheDecimalPoint;
    if (digits < 0) digits = 0;
    if (digits > 9) digits = 9;
    std::int32_t factor = 1;
    for (int i = 0; i < digits; ++i) factor *= 10;
    const double scaled = value * factor;
    // Halves upwards: floor, then step up when the fraction is at least one half.
    double whole = std::floor(scaled);
    if (scaled - whole >= 0.5) whole += 1;
    return whole / factor;
}

}  // namespace tristate
