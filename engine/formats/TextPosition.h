#pragma once
// Line and column (both from 1) of a byte offset in a text, for error messages.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine::formats {

struct TextPosition {
    std::size_t line = 1;
    std::size_t column = 1;
};

TextPosition textPosition(std::string_view text, std::size_t offset);

// "NAME:LINE:COLUMN: MESSAGE"
std::string positionedError(std::string_view name, std::string_view text, std::size_t offset, std::string_view message);

// Reads a whole file (a regular file of at most kMaxPackFileBytes, FileRead.h); false with
// a message naming the file when it cannot.
bool readWholeFile(const std::string& path, std::string& bytes, std::string& error);

}  // namespace engine::formats
