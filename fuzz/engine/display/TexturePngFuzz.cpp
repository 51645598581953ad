// The texture loader on any bytes (PNG and whatever else the image decoder reads):
// it gives a texture of the decoded size with exactly width * height pixels, or no
// texture with a log line; a huge declared size is refused before decoding.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/display/Texture.h"
#include "engine/runtime/Log.h"

using namespace engine::display;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (engine::setLogEcho(false), true);
    (void)quiet;
    std::vector<std::uint8_t> bytes(data, data + size);
    auto t = Texture::fromImageBytes(bytes, {}, "fuzz.png");
    if (!t) return 0;
    const auto& root = t->root();
    if (!root || root->pixelWidth() <= 0 || root->pixelHeight() <= 0) __builtin_trap();
    if (root->pixelWidth() > kMaxTextureSide || root->pixelHeight() > kMaxTextureSide) __builtin_trap();
    if (root->pixels().size() != static_cast<std::size_t>(root->pixelWidth()) * root->pixelHeight() * 4) __builtin_trap();
    return 0;
}
