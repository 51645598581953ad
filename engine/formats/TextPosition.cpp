/*
 * Turns a byte offset into a line and column for error messages, and loads whole files through
 * readRegularFile under the asset pack's size limit.
 */
#include "engine/formats/TextPosition.h"

#include <utility>

#include "engine/formats/FileRead.h"

namespace engine::formats {

TextPosition textPosition(std::string_view text, std::size_t offset) {
    TextPosition p;
    // An offset past the end is clamped, so an error at the end of the input still gets a
    // position.
    if (offset > text.size()) offset = text.size();
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++p.line;
            p.column = 1;
        } else {
            ++p.column;
        }
    }
    return p;
}

std::string positionedError(std::string_view name, std::string_view text, std::size_t offset, std::string_view message) {
    auto p = textPosition(text, offset);
    return std::string(name) + ":" + std::to_string(p.line) + ":" + std::to_string(p.column) + ": " + std::string(message);
}

bool readWholeFile(const std::string& path, std::string& bytes, std::string& error) {
    auto read = readRegularFile(path, kMaxPackFileBytes);
    if (!read.ok()) {
        error = "cannot read '" + path + "': " + read.error;
        bytes.clear();
        return false;
    }
    bytes = std::move(read.bytes);
    return true;
}

}  // namespace engine::formats
