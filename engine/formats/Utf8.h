#pragma once
// Strict UTF-8 check (no overlong forms, no surrogates, nothing above U+10FFFF),
// the same rule the JSON writer applies, so every accepted text can be dumped.
#include <cstddef>
#include <string_view>

namespace engine::formats {

// Offset of the first byte of the first invalid sequence, or npos when valid.
std::size_t findInvalidUtf8(std::string_view text);

}  // namespace engine::formats
