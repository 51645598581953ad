#pragma once
// Numbers as debug text: whole numbers without a fraction, "NaN" and
// "Infinity" for the special values, otherwise the shortest exact form.
#include <string>

namespace tristate {

std::string numberToText(double value);

}  // namespace tristate
