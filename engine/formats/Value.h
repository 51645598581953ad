#pragma once
// The one dynamic value type that AMF3 files, JSON documents and the local
// stores share. An ordered JSON value keeps object keys in document order,
// which the configuration document relies on.
//
// Number kinds are kept apart: a whole number is number_integer (or
// number_unsigned), a real is number_float, even when its value is whole.
// AMF3 integers decode as whole numbers and AMF3 doubles as reals; JSON text
// "1" is whole and "1.0" is real, and dumping keeps that distinction.
#include <nlohmann/json.hpp>

#include "engine/formats/ValueFwd.h"

namespace engine::formats {

// The deepest nesting of arrays and objects that any reader accepts (JSON text
// and AMF3 alike). The game's documents nest a few levels; a deeper one is
// treated as garbled, which keeps every recursive walk of a value bounded.
inline constexpr int kMaxNestingDepth = 64;

}  // namespace engine::formats
