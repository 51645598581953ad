#pragma once
// The dynamic value type by name only, for headers that pass values by
// reference: it keeps nlohmann's full header out of widely included headers.
// Code that builds, reads or copies values includes engine/formats/Value.h.
#include <nlohmann/json_fwd.hpp>

namespace engine::formats {

using Value = nlohmann::ordered_json;

}  // namespace engine::formats
