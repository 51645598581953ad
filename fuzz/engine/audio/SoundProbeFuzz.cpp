// The sound probe takes any bytes: it either gives a positive, finite length or says why not.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/audio/SoundProbe.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto r = engine::audio::probeSound(std::string_view(reinterpret_cast<const char*>(data), size));
    if (r.ok && !(r.durationMs > 0 && std::isfinite(r.durationMs))) __builtin_trap();
    if (!r.ok && r.error.empty()) __builtin_trap();
    return 0;
}
