#pragma once
// A text box drawn with a registered bitmap font.
#include <string>
#include <vector>

#include "engine/display/BitmapFont.h"
#include "engine/display/DisplayObject.h"

namespace engine::display {

enum class AutoSize { None, Horizontal, Vertical, Both };

class TextField : public DisplayObject {
public:
    TextField(float width, float height, std::string text = "", std::string fontName = "", float fontSize = 12,
              std::uint32_t color = 0x000000, bool bold = false);

    const std::string& text() const { return text_; }
    void setText(std::string t) { text_ = std::move(t), dirty_ = true; }
    const std::string& fontName() const { return fontName_; }
    void setFontName(std::string n) { fontName_ = std::move(n), dirty_ = true; }
    float fontSize() const { return fontSize_; }
    void setFontSize(float s) { fontSize_ = s, dirty_ = true; }
    std::uint32_t color() const { return color_; }
    void setColor(std::uint32_t c) { color_ = c; }
    // Bitmap fonts have no bold face; the flag is kept for callers that set it.
    bool bold() const { return bold_; }
    void setBold(bool b) { bold_ = b; }
    HAlign hAlign() const { return hAlign_; }
    void setHAlign(HAlign a) { hAlign_ = a, dirty_ = true; }
    VAlign vAlign() const { return vAlign_; }
    void setVAlign(VAlign a) { vAlign_ = a, dirty_ = true; }
    // Shrinks the font size until the text fits the box.
    bool autoScale() const { return autoScale_; }
    void setAutoScale(bool a) { autoScale_ = a, dirty_ = true; }
    // Grows the box to the text: Vertical keeps the width and grows downwards.
    AutoSize autoSize() const { return autoSize_; }
    void setAutoSize(AutoSize a) { autoSize_ = a, dirty_ = true; }
    bool batchable() const { return batchable_; }
    void setBatchable(bool b) { batchable_ = b; }
    bool kerning() const { return kerning_; }
    void setKerning(bool k) { kerning_ = k, dirty_ = true; }

    // The box size (setWidth/setHeight change the box, not the scale).
    float boxWidth() const { return boxW_; }
    float boxHeight() const { return boxH_; }
    void setWidth(float w) override { boxW_ = w, dirty_ = true; }
    void setHeight(float h) override { boxH_ = h, dirty_ = true; }
    // The laid-out text's bounds in the field's space.
    Rect textBounds();
    // The font size used after auto-scaling.
    float usedFontSize();
    const std::vector<CharLocation>& glyphs() {
        layout();
        return glyphs_;
    }

    void render(Painter& painter, const Matrix& parentMatrix, float parentAlpha, BlendMode parentBlend) override;

protected:
    Rect localBounds() const override;

private:
    void layout();
    std::string text_, fontName_;
    float fontSize_, usedSize_ = 0;
    std::uint32_t color_;
    bool bold_, autoScale_ = false, batchable_ = false, kerning_ = true, dirty_ = true, warned_ = false;
    HAlign hAlign_ = HAlign::Center;
    VAlign vAlign_ = VAlign::Center;
    AutoSize autoSize_ = AutoSize::None;
    float boxW_, boxH_;
    BitmapFontPtr font_;
    std::vector<CharLocation> glyphs_;
};

using TextFieldPtr = std::shared_ptr<TextField>;

}  // namespace engine::display
