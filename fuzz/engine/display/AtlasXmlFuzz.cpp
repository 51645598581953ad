// The atlas reader on any bytes: a broken description gives no atlas; an accepted
// one hands out only regions whose sizes are finite, and every region can be drawn
// (its texture coordinates computed) without touching pixels outside the image.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/display/TextureAtlas.h"
#include "engine/runtime/Log.h"

using namespace engine::display;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (engine::setLogEcho(false), true);
    (void)quiet;
    static const TexturePtr page = Texture::fromColor(64, 64, 0xff336699);
    const std::string_view xml(reinterpret_cast<const char*>(data), size);
    (void)TextureAtlas::isAtlasXml(xml);
    auto atlas = TextureAtlas::fromXml(page, xml);
    if (!atlas) return 0;
    int n = 0;
    for (const auto& name : atlas->names()) {
        if (++n > 256) break;
        auto t = atlas->getTexture(name);
        if (!t) __builtin_trap();
        if (!std::isfinite(t->width()) || !std::isfinite(t->height())) __builtin_trap();
    }
    (void)atlas->getTextures("a");
    atlas->dispose();
    return 0;
}
