// The script parser takes any bytes: it either accepts them or names the bad line.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/runtime/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto r = engine::parseScript(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!r.ok() && !r.commands.empty()) __builtin_trap();
    for (std::size_t i = 1; i < r.commands.size(); ++i)
        if (r.commands[i - 1].frame > r.commands[i].frame) __builtin_trap();
    return 0;
}
