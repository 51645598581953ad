// The BMFont reader on any bytes, text or XML form: a broken description gives no
// font; an accepted one lays out text (wrapping, auto-scaling, kerning, every
// alignment) into placed glyphs with finite positions.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/display/BitmapFont.h"
#include "engine/runtime/Log.h"

using namespace engine::display;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (engine::setLogEcho(false), true);
    (void)quiet;
    static const TexturePtr page = Texture::fromColor(128, 128, 0xffffffff);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)BitmapFont::isFontXml(text);
    (void)BitmapFont::pageFile(text);
    auto font = BitmapFont::parse(text, page);
    if (!font) return 0;
    const std::string_view sample = "Hello, World! AV To\nsecond line \xd0\x96 \xff";
    for (HAlign h : {HAlign::Left, HAlign::Center, HAlign::Right})
        for (bool autoScale : {false, true}) {
            TextLayoutOptions o;
            o.width = 120;
            o.height = 40;
            o.hAlign = h;
            o.vAlign = autoScale ? VAlign::Bottom : VAlign::Top;
            o.autoScale = autoScale;
            float used = 0;
            auto chars = font->arrange(sample, o, &used);
            for (const auto& c : chars)
                if (!c.ch || !std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.scale)) __builtin_trap();
            (void)BitmapFont::textBounds(chars);
        }
    return 0;
}
