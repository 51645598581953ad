// Feeds arbitrary bytes to the ".pex" reader and runs the resulting emitter for
// a few frames: neither may crash, hang or allocate without bound.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/particles/ParticleSystem.h"
#include "engine/runtime/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::setLogEcho(false);
    const auto result = engine::particles::parsePex(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!result.ok()) return 0;
    engine::particles::ParticleSystem system(result.config, 1);
    system.start(0.5);
    for (int i = 0; i < 10; ++i) system.advance(1.0 / 30);
    return 0;
}
