/*
 * Sorts out NaN, the infinities and zero first, then leaves every other value to std::to_chars.
 */
#include "utils/NumberText.h"

#include <array>
#include <charconv>
#include <cmath>

namespace tristate {

std::string numberToText(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // Negative zero also compares equal to 0, so it loses its sign here.
    if (value == 0) return "0";
    std::array<char, 64> buf{};
    auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    return std::string(buf.data(), res.ptr);
}

}  // namespace tristate
