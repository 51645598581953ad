/*
 * Lays out text as bitmap-font glyphs and draws one textured quad for each. Setters that affect
 * the layout just mark the field dirty, and the work is done by layout, which rendering, bounds
 * and text queries call first. With auto-sizing, layout also writes the new size back into the
 * box, so the box getters show it only after one of those calls.
 */
#include "engine/display/TextField.h"

#include "engine/runtime/Log.h"

namespace engine::display {

TextField::TextField(float width, float height, std::string text, std::string fontName, float fontSize, std::uint32_t color,
                     bool bold)
    : text_(std::move(text)),
      fontName_(std::move(fontName)),
      fontSize_(fontSize),
      color_(color),
      bold_(bold),
      boxW_(width),
      boxH_(height) {}

void TextField::layout() {
    // The font is looked up on each call, so a font registered later, or replaced under the same
    // name, causes a new layout even when no setter ran.
    BitmapFontPtr font = getBitmapFont(fontName_);
    if (font != font_) dirty_ = true;
    if (!dirty_) return;
    dirty_ = false;
    font_ = font;
    glyphs_.clear();
    if (!font) {
        // An empty name is the default font, which a bitmap-font build does not have: quietly blank.
        if (!warned_ && !text_.empty() && !fontName_.empty())
            engine::logLine("[TextField] unknown bitmap font '" + fontName_ + "'");
        warned_ = true;
        return;
    }
    TextLayoutOptions o;
    o.fontSize = fontSize_;
    o.hAlign = hAlign_;
    o.vAlign = vAlign_;
    o.kerning = kerning_;
    // A box that grows to its text leaves nothing to shrink to, so auto-sizing switches
    // auto-scaling off.
    o.autoScale = autoScale_ && autoSize_ == AutoSize::None;
    bool growW = autoSize_ == AutoSize::Horizontal || autoSize_ == AutoSize::Both;
    bool growH = autoSize_ == AutoSize::Vertical || autoSize_ == AutoSize::Both;
    o.width = growW ? 0 : boxW_;
    o.height = growH ? 0 : boxH_;
    o.wrap = !growW;
    glyphs_ = font->arrange(text_, o, &usedSize_);
    if (growW || growH) {
        float scale = usedSize_ / font->size();
        std::size_t lines = 1;
        for (char c : text_) lines += c == '\n';
        Rect tb = BitmapFont::textBounds(glyphs_);
        if (growW) boxW_ = tb.right();
        if (growH) {
            // Count wrapped lines through the glyphs' rows.
            float bottom = 0;
            // Taking the scaled yOffset off a glyph's top gives the top of its row. With g.y = 14,
            // yOffset 4, scale 1 and line height 20, the row ends at 30.
            for (const auto& g : glyphs_) bottom = std::max(bottom, g.y - g.ch->yOffset * g.scale + font->lineHeight() * scale);
            // Line breaks set a minimum, because empty lines have no glyphs to measure: "a"
            // followed by two breaks still gets three line heights.
            boxH_ = std::max(bottom, static_cast<float>(lines) * font->lineHeight() * scale);
        }
    }
}

Rect TextField::textBounds() {
    layout();
    return BitmapFont::textBounds(glyphs_);
}

float TextField::usedFontSize() {
    layout();
    return usedSize_;
}

Rect TextField::localBounds() const {
    // Bounds may depend on a pending layout, so this const query changes the object; a TextField
    // must therefore not be defined const.
    const_cast<TextField*>(this)->layout();
    return {0, 0, boxW_, boxH_};
}

void TextField::render(Painter& painter, const Matrix& parentMatrix, float parentAlpha, BlendMode parentBlend) {
    layout();
    if (glyphs_.empty()) return;
    Matrix m = Matrix::concat(transformationMatrix(), parentMatrix);
    // The colour is read at draw time, which is why setColor needs no new layout.
    std::uint32_t c = packColor(color_, parentAlpha * alpha());
    BlendMode blend = resolveBlend(blendMode(), parentBlend);
    for (const auto& g : glyphs_) {
        const Texture& t = *g.ch->texture;
        if (!t.root()) continue;
        float w = g.ch->width * g.scale, h = g.ch->height * g.scale;
        float uv[8];
        t.cornerUvs(uv);
        const float xs[4] = {g.x, g.x + w, g.x, g.x + w}, ys[4] = {g.y, g.y, g.y + h, g.y + h};
        Vertex v[4];
        for (int i = 0; i < 4; ++i) {
            Point p = m.apply(xs[i], ys[i]);
            v[i] = Vertex{p.x, p.y, uv[2 * i], uv[2 * i + 1], c, xs[i], ys[i]};
        }
        painter.drawQuad(v, t.root().get(), t.width(), t.height(), blend);
    }
}

}  // namespace engine::display
