#pragma once
// JSON documents through nlohmann, into the shared Value (document key order kept).
#include <string>
#include <string_view>

#include "engine/formats/Value.h"

namespace engine::formats {

struct JsonResult {
    Value value;        // null on failure
    std::string error;  // "NAME:LINE:COLUMN: message" or a file error; empty on success
    bool ok() const { return error.empty(); }
};

// Parses text; name is used in the error (a file name or a description).
// Arrays and objects nested deeper than kMaxNestingDepth fail like a syntax
// error ("NAME:LINE:COLUMN: nesting deeper than 64 levels").
JsonResult parseJson(std::string_view text, std::string_view name = "json");
JsonResult loadJsonFile(const std::string& path);

// Dumps a value as indented, human-readable JSON; invalid UTF-8 is replaced, never thrown.
std::string dumpJson(const Value& value, int indent = 2);

}  // namespace engine::formats
