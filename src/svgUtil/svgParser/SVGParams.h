#pragma once
// Reading the params of a level element (the JSON object of its desc).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/formats/Value.h"

namespace tristate {

class SVGParams {
public:
    // On only for the text "1" or the number 1 (the placed-object flag rule).
    static bool isOneFlag(const engine::formats::Value& params, std::string_view key);
    // The value as text (numbers in their shortest form), or none when the key
    // is missing or null.
    static std::optional<std::string> text(const engine::formats::Value& params, std::string_view key);
    // The default when the value is missing, null, false, 0, NaN or the empty
    // text; otherwise the number, or a text read as a decimal number from its start.
    static double number(const engine::formats::Value& params, std::string_view key, double fallback);
    // The whole numbers of an array value; an absent value, or one that is not
    // an array, gives an empty list, and entries that are not numbers are skipped.
    static std::vector<int> intList(const engine::formats::Value& params, std::string_view key);
};

}  // namespace tristate
