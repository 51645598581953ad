#include "engine/formats/TextPosition.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace engine::formats {

TextPosition textPosition(std::string_view text, std::size_t offset) {
    TextPosition p;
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
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) {
        error = "cannot read '" + path + "': " + std::strerror(errno);
        return false;
    }
    bytes.clear();
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) bytes.append(buf, n);
    if (std::ferror(f.get())) {
        error = "cannot read '" + path + "': read error";
        return false;
    }
    return true;
}

}  // namespace engine::formats
