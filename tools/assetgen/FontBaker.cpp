/*
 * Rasterises a fixed set of characters with stb_truetype and writes them as one white PNG page
 * plus a BMFont text description. The order of defaultCodepoints carries through: packed[i] holds
 * the glyph of cps[i]. bakeFont looks for the first page size that fits, takes the line metrics,
 * and writes the picture before the text that names it. It creates no folder for the .fnt file;
 * generatePack does that before the call.
 */
#include "tools/assetgen/FontBaker.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "tools/assetgen/Raster.h"

namespace assetgen {

// Gives 225 codes: 95 ASCII, 64 from 0xC0 on, 64 Cyrillic, and 0x401 and 0x451, which lie outside
// the block 0x410 to 0x44F.
std::vector<int> defaultCodepoints() {
    std::vector<int> cps;
    for (int c = 32; c <= 126; ++c) cps.push_back(c);
    for (int c = 0xC0; c <= 0xFF; ++c) cps.push_back(c);
    cps.push_back(0x401);
    for (int c = 0x410; c <= 0x44F; ++c) cps.push_back(c);
    cps.push_back(0x451);
    return cps;
}

bool bakeFont(const FontSpec& spec, std::string& error) {
    bool ok = false;
    auto ttf = readFileBytes(spec.ttfPath, ok);
    if (!ok) {
        error = "cannot read font '" + spec.ttfPath + "'";
        return false;
    }
    // info points into ttf, so the buffer has to live until the last metrics and kerning call
    // below.
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
        error = "not a TrueType font: '" + spec.ttfPath + "'";
        return false;
    }
    auto cps = defaultCodepoints();
    std::vector<stbtt_packedchar> packed(cps.size());
    int page = 128;
    std::vector<unsigned char> alpha;
    // Tries 128, 256 and so on up to 4096; continue also doubles the page. The bitmap is blanked
    // each time, as a failed try may have drawn some glyphs.
    for (;; page *= 2) {
        if (page > 4096) {
            error = "font '" + spec.face + "' does not fit a 4096 page";
            return false;
        }
        alpha.assign(static_cast<std::size_t>(page) * page, 0);
        stbtt_pack_context pc;
        if (!stbtt_PackBegin(&pc, alpha.data(), page, page, 0, 1, nullptr)) continue;
        stbtt_pack_range range{};
        range.font_size = static_cast<float>(spec.size);
        range.array_of_unicode_codepoints = cps.data();
        range.num_chars = static_cast<int>(cps.size());
        range.chardata_for_range = packed.data();
        int fit = stbtt_PackFontRanges(&pc, ttf.data(), 0, &range, 1);
        stbtt_PackEnd(&pc);
        if (fit) break;
    }

    float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(spec.size));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    // Descent is negative in font units. With ascent 1900, descent -500, gap 0 and size 32 the
    // scale is 32/2400, so base is 25 and lineHeight 32.
    int base = static_cast<int>(std::lround(ascent * scale));
    int lineHeight = static_cast<int>(std::lround((ascent - descent + gap) * scale));

    Canvas canvas(page, page);
    for (int y = 0; y < page; ++y)
        for (int x = 0; x < page; ++x)
            if (auto a = alpha[static_cast<std::size_t>(y) * page + x]) canvas.blend(x, y, {255, 255, 255, a});
    std::string pngName = std::filesystem::path(spec.outBase).filename().string() + ".png";
    if (!canvas.writePng(spec.outBase + ".png")) {
        error = "cannot write '" + spec.outBase + ".png'";
        return false;
    }

    std::ofstream out(spec.outBase + ".fnt");
    if (!out) {
        error = "cannot write '" + spec.outBase + ".fnt'";
        return false;
    }
    out << "info face=\"" << spec.face << "\" size=" << spec.size
        << " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=1,1\n";
    out << "common lineHeight=" << lineHeight << " base=" << base << " scaleW=" << page << " scaleH=" << page
        << " pages=1 packed=0\n";
    out << "page id=0 file=\"" << pngName << "\"\n";
    out << "chars count=" << cps.size() << "\n";
    for (std::size_t i = 0; i < cps.size(); ++i) {
        const auto& p = packed[i];
        // stb_truetype measures yoff from the baseline, negative upwards, while BMFont counts from
        // the top of the line: -20 with base 25 becomes 5.
        out << "char id=" << cps[i] << " x=" << p.x0 << " y=" << p.y0 << " width=" << (p.x1 - p.x0) << " height=" << (p.y1 - p.y0)
            << " xoffset=" << static_cast<int>(std::lround(p.xoff)) << " yoffset=" << static_cast<int>(std::lround(p.yoff)) + base
            << " xadvance=" << static_cast<int>(std::lround(p.xadvance)) << " page=0 chnl=15\n";
    }
    // Collected before writing because the count line precedes the pairs.
    std::vector<std::string> kernings;
    for (int a : cps) {
        if (a > 126) continue;  // kerning pairs for ASCII only keep the files small
        for (int b : cps) {
            if (b > 126) continue;
            int k = stbtt_GetCodepointKernAdvance(&info, a, b);
            // Rounding drops weak pairs: at scale 32/2400 a kern of -30 units is -0.4 pixels and
            // is left out, while -100 gives -1.
            int amount = static_cast<int>(std::lround(k * scale));
            if (amount != 0)
                kernings.push_back("kerning first=" + std::to_string(a) + " second=" + std::to_string(b) +
                                   " amount=" + std::to_string(amount));
        }
    }
    out << "kernings count=" << kernings.size() << "\n";
    for (const auto& k : kernings) out << k << "\n";
    return static_cast<bool>(out);
}

}  // namespace assetgen
