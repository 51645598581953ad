#pragma once
// Conversions between JSON values, numbers and texts that follow the script
// rules the game data was written for: numbers in documents are often texts
// ("30", "0.5"), and every consumer converts them the same way.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/formats/ValueFwd.h"

namespace tristate::js {

using Json = engine::formats::Value;

// A whole text as a number: surrounding blanks are ignored, the empty text is 0,
// decimal literals (with sign, fraction and exponent), "Infinity" and 0x hex are
// read; anything else is NaN.
double textToNumber(std::string_view text);

// A number as a 32-bit int: truncated toward zero and wrapped; NaN and the
// infinities give 0.
std::int32_t numberToInt(double value);

// The shortest text that reads back as the same number ("7", "7.5", "1e-7",
// "NaN", "Infinity").
std::string numberToText(double value);

// A JSON value as a number: numbers as they are, texts by textToNumber, true 1,
// false and null 0, arrays and objects NaN.
double toNumber(const Json& value);

// A JSON value as an int: toNumber, then numberToInt (so non-numbers give 0).
std::int32_t toInt(const Json& value);

// A JSON value as a text: texts as they are, numbers by numberToText, "true",
// "false", "null"; an object is "[object Object]", an array its elements' texts
// joined by "," (null elements empty).
std::string toText(const Json& value);

}  // namespace tristate::js
