/*
 * Turns a font description into glyph metrics and page sub-textures, then places UTF-8 text with
 * them. Parsing fills chars_ and raw_ together, and buildTextures cuts the glyph pictures from the
 * page once the metrics have been accepted. Layout decodes the text to code points, breaks and
 * kerns lines in the font's own units, and converts to box units only at the end. A process-wide
 * registry shares finished fonts by name.
 */
#include "engine/display/BitmapFont.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

namespace engine::display {
namespace {

// Built on first call, so a font can be registered even while other statics are still being
// initialised. The transparent comparator lets a string_view be looked up without making a string.
// Access is not locked.
std::map<std::string, BitmapFontPtr, std::less<>>& registry() {
    static std::map<std::string, BitmapFontPtr, std::less<>> fonts;
    return fonts;
}

// key=value pairs of one line of the text form; values may be quoted.
std::map<std::string, std::string> lineFields(const std::string& line, std::string& tag) {
    std::map<std::string, std::string> out;
    std::size_t i = 0;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    // The first word is the line's tag: "char id=65 x=3" gives tag "char" and the fields id=65 and
    // x=3.
    tag = line.substr(0, i);
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        std::size_t k = i;
        while (i < line.size() && line[i] != '=' && line[i] != ' ') ++i;
        std::string key = line.substr(k, i - k);
        // A word with no '=' is dropped, and the scan goes on from the blank after it.
        if (i >= line.size() || line[i] != '=') continue;
        ++i;
        std::string value;
        if (i < line.size() && line[i] == '"') {
            std::size_t end = line.find('"', i + 1);
            // An unclosed quote takes the rest of the line. That leaves i one past the end, which
            // is why the loops test with < and not !=.
            if (end == std::string::npos) end = line.size();
            value = line.substr(i + 1, end - i - 1);
            i = end + 1;
        } else {
            std::size_t v = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
            value = line.substr(v, i - v);
        }
        if (!key.empty()) out[key] = value;
    }
    return out;
}

// A missing key, text without a leading number and an out-of-range value all read as 0, so callers
// need no error path. The 1e7 limit also keeps ids exact, since a float holds every whole number
// up to 16777216.
float num(const std::map<std::string, std::string>& f, const char* key) {
    auto it = f.find(key);
    if (it == f.end()) return 0;
    try {
        float v = std::stof(it->second);
        // Out-of-range or non-finite values would overflow the integer ids and sizes.
        return std::isfinite(v) && std::fabs(v) < 1e7f ? v : 0.f;
    } catch (...) {
        return 0;
    }
}

}  // namespace

bool BitmapFont::isFontXml(std::string_view text) {
    pugi::xml_document doc;
    return doc.load_buffer(text.data(), text.size()) && std::strcmp(doc.document_element().name(), "font") == 0;
}

std::string BitmapFont::pageFile(std::string_view description) {
    pugi::xml_document doc;
    // The XML form takes the first page element whatever its id, while the text form below
    // searches for id 0, which a page line without an id also matches.
    if (doc.load_buffer(description.data(), description.size()) && std::strcmp(doc.document_element().name(), "font") == 0)
        return doc.document_element().child("pages").child("page").attribute("file").as_string();
    std::istringstream in{std::string(description)};
    std::string line, tag;
    while (std::getline(in, line)) {
        auto f = lineFields(line, tag);
        if (tag == "page" && num(f, "id") == 0) return f["file"];
    }
    return "";
}

std::shared_ptr<BitmapFont> BitmapFont::parse(std::string_view description, TexturePtr page, std::string* error) {
    auto font = std::make_shared<BitmapFont>();
    font->page_ = std::move(page);
    // Both maps get the same id, so buildTextures finds a rectangle for each character. A repeated
    // id replaces the earlier glyph, including kerning it had collected.
    auto addChar = [&](int id, float x, float y, float w, float h, float xo, float yo, float xa) {
        BitmapChar c;
        c.id = id, c.xOffset = xo, c.yOffset = yo, c.xAdvance = xa, c.width = w, c.height = h;
        font->chars_[id] = std::move(c);
        font->raw_[id] = Raw{x, y, w, h};
    };
    pugi::xml_document doc;
    // A failed XML load is no error yet: it only selects the text form.
    bool xml = doc.load_buffer(description.data(), description.size()) && std::strcmp(doc.document_element().name(), "font") == 0;
    if (xml) {
        auto root = doc.document_element();
        font->name_ = root.child("info").attribute("face").as_string();
        font->size_ = root.child("info").attribute("size").as_float();
        font->lineHeight_ = root.child("common").attribute("lineHeight").as_float();
        font->baseline_ = root.child("common").attribute("base").as_float();
        for (auto c : root.child("chars").children("char"))
            addChar(c.attribute("id").as_int(), c.attribute("x").as_float(), c.attribute("y").as_float(),
                    c.attribute("width").as_float(), c.attribute("height").as_float(), c.attribute("xoffset").as_float(),
                    c.attribute("yoffset").as_float(), c.attribute("xadvance").as_float());
        for (auto k : root.child("kernings").children("kerning")) {
            // Kerning is stored on the second character under the first one's id: the pair 65, 86
            // with amount -2 becomes chars_[86].kerning[65] = -2. Pairs whose second character is
            // unknown are dropped.
            auto it = font->chars_.find(k.attribute("second").as_int());
            if (it != font->chars_.end()) it->second.kerning[k.attribute("first").as_int()] = k.attribute("amount").as_float();
        }
    } else {
        std::istringstream in{std::string(description)};
        std::string line, tag;
        bool sawInfo = false;
        while (std::getline(in, line)) {
            auto f = lineFields(line, tag);
            if (tag == "info") {
                sawInfo = true;
                font->name_ = f["face"];
                font->size_ = num(f, "size");
            } else if (tag == "common") {
                font->lineHeight_ = num(f, "lineHeight");
                font->baseline_ = num(f, "base");
            } else if (tag == "char") {
                addChar(static_cast<int>(num(f, "id")), num(f, "x"), num(f, "y"), num(f, "width"), num(f, "height"),
                        num(f, "xoffset"), num(f, "yoffset"), num(f, "xadvance"));
            } else if (tag == "kerning") {
                // Lines are handled in file order, so a kerning line takes effect only if the char
                // line of its second character came earlier.
                auto it = font->chars_.find(static_cast<int>(num(f, "second")));
                if (it != font->chars_.end()) it->second.kerning[static_cast<int>(num(f, "first"))] = num(f, "amount");
            }
        }
        // Any text yields some fields, so the info line is what marks the input as a font.
        if (!sawInfo) {
            if (error) *error = "not a bitmap font description";
            return nullptr;
        }
    }
    // Sizes are often written negative by font tools.
    font->size_ = std::fabs(font->size_);
    // arrange divides by size_ and advances lines by lineHeight_, so neither may be zero.
    if (font->size_ == 0 || font->lineHeight_ <= 0) {
        if (error) *error = "bitmap font without a size or line height";
        return nullptr;
    }
    font->buildTextures();
    return font;
}

void BitmapFont::buildTextures() {
    if (!page_) return;
    // Description rectangles are in page pixels, and dividing by the page's scale gives texture
    // units: at scale 2, x=64 and w=32 become 32 and 16. Without a page the metrics stay usable
    // but the glyphs have no texture.
    float s = page_->scale();
    for (auto& [id, c] : chars_) {
        const Raw& r = raw_[id];
        if (r.w > 0 && r.h > 0) c.texture = Texture::sub(page_, Rect{r.x / s, r.y / s, r.w / s, r.h / s});
    }
}

// The pointer leads into a map node owned by the font, and CharLocation keeps it, so the font must
// outlive any layout made from it.
const BitmapChar* BitmapFont::charById(int id) const {
    auto it = chars_.find(id);
    return it == chars_.end() ? nullptr : &it->second;
}

std::vector<int> decodeUtf8(std::string_view s) {
    std::vector<int> out;
    for (std::size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the sequence length; 0 marks a stray continuation byte or
        // an invalid lead.
        int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        // A sequence cut off by the end of the text yields one U+FFFD per remaining byte.
        if (len == 0 || i + static_cast<std::size_t>(len) > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask strips the length bits, then each continuation byte adds six: E2 82 AC goes
        // 0x2, 0x82, 0x20AC.
        int cp = len == 1 ? b : b & (0x7F >> len);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((c >> 6) != 2) ok = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        out.push_back(ok ? cp : 0xFFFD);
        // After a bad continuation only the lead byte is skipped, so C3 41 gives U+FFFD and then
        // 'A' instead of losing the letter.
        i += ok ? static_cast<std::size_t>(len) : 1;
    }
    return out;
}

std::vector<CharLocation> BitmapFont::arrange(std::string_view text, const TextLayoutOptions& o, float* usedSize) const {
    std::vector<int> cps = decodeUtf8(text);
    float size = o.fontSize > 0 ? o.fontSize : size_;
    std::vector<std::vector<CharLocation>> lines;
    float scale = 1;
    for (;;) {
        lines.clear();
        // The box is brought into font units rather than the glyphs into box units: a size 32 font
        // set at 16 has scale 0.5, so a width of 100 becomes 200.
        scale = size / size_;
        const float boxW = o.width / scale, boxH = o.height / scale;
        std::vector<CharLocation> line;
        float x = 0, y = 0;
        int lastWs = -1, lastId = -1;
        bool fits = true;
        // lastWs indexes into the current line and lastId drives kerning, so both must be
        // forgotten at a break.
        auto newLine = [&] {
            lines.push_back(std::move(line));
            line.clear();
            x = 0;
            y += lineHeight_;
            lastWs = -1, lastId = -1;
        };
        for (std::size_t i = 0; i < cps.size(); ++i) {
            int cp = cps[i];
            if (cp == '\r') continue;
            if (cp == '\n') {
                newLine();
                continue;
            }
            const BitmapChar* ch = charById(cp);
            // Unknown characters are drawn as '?', or skipped when the font lacks that too.
            if (!ch) ch = charById('?');
            if (!ch) continue;
            if (cp == ' ' || cp == '\t') lastWs = static_cast<int>(line.size());
            if (o.kerning && lastId >= 0) {
                auto k = ch->kerning.find(lastId);
                if (k != ch->kerning.end()) x += k->second;
            }
            line.push_back({ch, x + ch->xOffset, y + ch->yOffset, 1});
            x += ch->xAdvance;
            lastId = ch->id;
            // The glyph's right edge is tested, not its advance. Requiring two glyphs keeps an
            // oversized one on its own line instead of moving it on for ever.
            if (o.wrap && o.width > 0 && x - ch->xAdvance + ch->xOffset + ch->width > boxW && line.size() > 1) {
                // Break before the last word; a word longer than the line breaks where it is.
                std::vector<CharLocation> carry;
                if (lastWs >= 0) {
                    // The blank itself is dropped: if "ab cd" overflows at d, lastWs is 2, the
                    // line keeps "ab" and "cd" is carried over. When the blank is what overflows,
                    // nothing is carried.
                    carry.assign(line.begin() + lastWs + 1, line.end());
                    line.resize(static_cast<std::size_t>(lastWs));
                } else {
                    carry.push_back(line.back());
                    line.pop_back();
                }
                // This is the pen position of the first carried glyph; subtracting it starts the
                // word at 0 and keeps its inner spacing and kerning.
                float shift = carry.empty() ? 0 : carry.front().x - carry.front().ch->xOffset;
                newLine();
                for (auto c : carry) {
                    c.x -= shift;
                    c.y = y + c.ch->yOffset;
                    line.push_back(c);
                }
                x = line.empty() ? 0 : line.back().x - line.back().ch->xOffset + line.back().ch->xAdvance;
                lastId = line.empty() ? -1 : line.back().ch->id;
            }
        }
        // The last line is added even when empty, so empty text or a trailing newline still counts
        // as a line of height.
        lines.push_back(std::move(line));
        float textH = static_cast<float>(lines.size()) * lineHeight_;
        if (o.height > 0 && textH > boxH + 0.01f) fits = false;
        // Each retry lays out the whole text again one unit smaller, because a smaller scale
        // widens the box in font units and can move the breaks.
        if (!o.autoScale || fits || size <= 1) break;
        size -= 1;
    }
    if (usedSize) *usedSize = size;
    // Alignment, then scaling to the box.
    const float boxW = o.width / scale, boxH = o.height / scale;
    float textH = static_cast<float>(lines.size()) * lineHeight_;
    float yOff = 0;
    if (o.vAlign == VAlign::Center) yOff = (boxH - textH) / 2;
    else if (o.vAlign == VAlign::Bottom) yOff = boxH - textH;
    if (o.height <= 0) yOff = 0;
    std::vector<CharLocation> out;
    for (auto& line : lines) {
        // Trailing blanks do not count for alignment.
        float right = 0;
        for (const auto& c : line)
            if (c.ch->width > 0) right = std::max(right, c.x + c.ch->width);
        float xOff = 0;
        if (o.width > 0) {
            if (o.hAlign == HAlign::Right) xOff = boxW - right;
            else if (o.hAlign == HAlign::Center) xOff = (boxW - right) / 2;
        }
        // Glyphs without a texture took up space above but are not returned. With boxW 200, right
        // 120 and scale 0.5, centring adds 40 font units, which is 20 in the box.
        for (const auto& c : line)
            if (c.ch->texture) out.push_back({c.ch, (c.x + xOff) * scale, (c.y + yOff) * scale, scale});
    }
    return out;
}

Rect BitmapFont::textBounds(const std::vector<CharLocation>& chars) {
    BoundsBuilder b;
    for (const auto& c : chars) {
        b.add(Point{c.x, c.y});
        // Positions are already scaled but glyph sizes are still in font units, hence the factor.
        b.add(Point{c.x + c.ch->width * c.scale, c.y + c.ch->height * c.scale});
    }
    return b.rect();
}

void registerBitmapFont(const BitmapFontPtr& font, const std::string& name) {
    if (!font) return;
    // An existing entry under the name is replaced; holders of the old font keep it alive through
    // their own pointers.
    registry()[name.empty() ? font->name() : name] = font;
}

void unregisterBitmapFont(const std::string& name) { registry().erase(name); }

BitmapFontPtr getBitmapFont(std::string_view name) {
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : it->second;
}

void resetBitmapFonts() { registry().clear(); }

}  // namespace engine::display
