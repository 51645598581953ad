#pragma once
// Small sound files written by the tests themselves.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/common/TempDir.h"

namespace soundtest {

inline void put16(std::string& s, std::uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
}
inline void put32(std::string& s, std::uint32_t v) {
    put16(s, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(s, static_cast<std::uint16_t>(v >> 16));
}

// A 16-bit mono PCM WAV of ms milliseconds: a quiet tone, so a mixer has something to play.
inline std::string wavBytes(int ms, int rate = 8000) {
    std::uint32_t frames = static_cast<std::uint32_t>(rate) * static_cast<std::uint32_t>(ms) / 1000;
    std::string s = "RIFF";
    put32(s, 36 + frames * 2);
    s += "WAVEfmt ";
    put32(s, 16);
    put16(s, 1);
    put16(s, 1);
    put32(s, static_cast<std::uint32_t>(rate));
    put32(s, static_cast<std::uint32_t>(rate) * 2);
    put16(s, 2);
    put16(s, 16);
    s += "data";
    put32(s, frames * 2);
    for (std::uint32_t i = 0; i < frames; ++i)
        put16(s, static_cast<std::uint16_t>(static_cast<std::int16_t>(2000 * std::sin(i * 0.3))));
    return s;
}

using TempDir = testsupport::TempDir;

}  // namespace soundtest
