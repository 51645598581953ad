#pragma once
// AMF3 encoding of a value and writing bytes to a file (desktop cache writer).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/formats/Value.h"

namespace tristate {

class FileManager {
public:
    // The AMF3 encoding of the value; empty, with a log line, when it cannot be encoded.
    static std::vector<std::uint8_t> getByteArray(const engine::formats::Value& value);
    // Creates or replaces the file with exactly these bytes, durably (a temporary file renamed
    // over it; its folder must exist). False, with a log line, on failure: the old file stays.
    static bool writeBytesToFile(const std::string& file, const std::vector<std::uint8_t>& bytes);
};

}  // namespace tristate
