#pragma once
// Bitmap fonts from AngelCode BMFont descriptions (text or XML form), with
// kerning, a registry by name and the text layout that TextField uses.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/display/Texture.h"

namespace engine::display {

struct BitmapChar {
    int id = 0;
    float xOffset = 0, yOffset = 0, xAdvance = 0;
    TexturePtr texture;  // null for characters without pixels (space)
    float width = 0, height = 0;
    std::unordered_map<int, float> kerning;  // amount by the previous character's id
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

// One placed glyph of a laid-out text, in the text box's space.
struct CharLocation {
    const BitmapChar* ch;
    float x, y, scale;
};

struct TextLayoutOptions {
    float width = 0, height = 0;  // the box
    float fontSize = -1;          // -1: the font's own size
    HAlign hAlign = HAlign::Center;
    VAlign vAlign = VAlign::Center;
    bool autoScale = false;  // shrink the size until the text fits the box
    bool kerning = true;
    bool wrap = true;  // break lines at the box's width
};

class BitmapFont {
public:
    // Parses a BMFont description; `page` is the picture of page 0 (may be set later).
    // Null with `error` set when the description is broken.
    static std::shared_ptr<BitmapFont> parse(std::string_view description, TexturePtr page, std::string* error = nullptr);
    // The file name of page 0 named by a description ("" when none).
    static std::string pageFile(std::string_view description);
    static bool isFontXml(std::string_view text);

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    float size() const { return size_; }
    float lineHeight() const { return lineHeight_; }
    float baseline() const { return baseline_; }
    const BitmapChar* charById(int id) const;
    const TexturePtr& page() const { return page_; }

    // Lays out UTF-8 text in a box. `usedSize` receives the font size finally used.
    std::vector<CharLocation> arrange(std::string_view text, const TextLayoutOptions& options, float* usedSize = nullptr) const;
    // The bounds of a laid-out text (without the box).
    static Rect textBounds(const std::vector<CharLocation>& chars);

private:
    void buildTextures();
    std::string name_;
    float size_ = 0, lineHeight_ = 0, baseline_ = 0;
    TexturePtr page_;
    struct Raw {
        float x, y, w, h;
    };
    std::map<int, BitmapChar> chars_;
    std::map<int, Raw> raw_;
};

using BitmapFontPtr = std::shared_ptr<BitmapFont>;

// The fonts that text fields find by name.
void registerBitmapFont(const BitmapFontPtr& font, const std::string& name = "");
void unregisterBitmapFont(const std::string& name);
BitmapFontPtr getBitmapFont(std::string_view name);
void resetBitmapFonts();

// Decodes UTF-8 into code points (invalid bytes become U+FFFD).
std::vector<int> decodeUtf8(std::string_view text);

}  // namespace engine::display
