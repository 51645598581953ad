#include <gtest/gtest.h>

#include "engine/display/BitmapFont.h"
#include "engine/display/TextField.h"

using namespace engine::display;

namespace {
// A monospaced test font: every glyph 10 wide, advance 10, line height 20, size 20.
std::string textFont() {
    std::string s =
        "info face=\"Mono\" size=20 bold=0\ncommon lineHeight=20 base=16 scaleW=128 scaleH=128 pages=1\n"
        "page id=0 file=\"mono.png\"\nchars count=5\n";
    int x = 0;
    for (int id : {'A', 'B', 'V', ' ', '?'}) {
        s += "char id=" + std::to_string(id) + " x=" + std::to_string(x) + " y=0 width=" + (id == ' ' ? "0" : "10") +
             " height=16 xoffset=0 yoffset=2 xadvance=10 page=0 chnl=15\n";
        x += 10;
    }
    s += "kernings count=1\nkerning first=65 second=86 amount=-3\n";
    return s;
}

const char* kXmlFont = R"(<?xml version="1.0"?>
<font><info face="X" size="-10"/><common lineHeight="12" base="10"/>
<pages><page id="0" file="x.png"/></pages>
<chars count="1"><char id="65" x="0" y="0" width="6" height="8" xoffset="1" yoffset="2" xadvance="7"/></chars>
<kernings count="0"/></font>)";

struct FontFixture : ::testing::Test {
    void SetUp() override {
        font = BitmapFont::parse(textFont(), Texture::fromColor(128, 128, 0xFFFFFFFF));
        ASSERT_TRUE(font);
        registerBitmapFont(font, "Mono");
    }
    void TearDown() override { resetBitmapFonts(); }
    BitmapFontPtr font;
};
}  // namespace

TEST_F(FontFixture, ParsesBothFormsWithKerning) {
    EXPECT_EQ(font->name(), "Mono");
    EXPECT_FLOAT_EQ(font->lineHeight(), 20);
    EXPECT_EQ(BitmapFont::pageFile(textFont()), "mono.png");
    TextLayoutOptions o;
    o.hAlign = HAlign::Left;
    o.vAlign = VAlign::Top;
    auto g = font->arrange("AV", o);
    ASSERT_EQ(g.size(), 2u);
    EXPECT_FLOAT_EQ(g[1].x, 7);  // 10 advance, -3 kerning
    o.kerning = false;
    EXPECT_FLOAT_EQ(font->arrange("AV", o)[1].x, 10);

    auto x = BitmapFont::parse(kXmlFont, Texture::fromColor(16, 16, 0xFFFFFFFF));
    ASSERT_TRUE(x);
    EXPECT_FLOAT_EQ(x->size(), 10);  // negative sizes are read as their magnitude
    EXPECT_EQ(BitmapFont::pageFile(kXmlFont), "x.png");
    ASSERT_NE(x->charById('A'), nullptr);
    EXPECT_FLOAT_EQ(x->charById('A')->xAdvance, 7);
    // Absurd numbers are read as 0, not as overflowing ids.
    auto odd = BitmapFont::parse(textFont() + "char id=1e40 x=nan y=-inf width=99999999999 height=4 xadvance=x\n", nullptr);
    ASSERT_TRUE(odd);
    EXPECT_NE(odd->charById(0), nullptr);
    std::string error;
    EXPECT_EQ(BitmapFont::parse("garbage", nullptr, &error), nullptr);
    EXPECT_FALSE(error.empty());
}

TEST_F(FontFixture, AlignmentWrappingAndScaling) {
    struct Case {
        HAlign h;
        VAlign v;
        float firstX, firstY;
    };
    // "AB" is 20 wide and 20 high in a 100 x 60 box; glyphs sit 2 below their line top.
    const Case cases[] = {
        {HAlign::Left, VAlign::Top, 0, 2}, {HAlign::Center, VAlign::Center, 40, 22}, {HAlign::Right, VAlign::Bottom, 80, 42}};
    for (const auto& c : cases) {
        TextLayoutOptions o;
        o.width = 100, o.height = 60, o.hAlign = c.h, o.vAlign = c.v;
        auto g = font->arrange("AB", o);
        ASSERT_EQ(g.size(), 2u);
        EXPECT_FLOAT_EQ(g[0].x, c.firstX);
        EXPECT_FLOAT_EQ(g[0].y, c.firstY);
    }
    TextLayoutOptions o;
    o.width = 35, o.height = 100, o.hAlign = HAlign::Left, o.vAlign = VAlign::Top;
    auto wrapped = font->arrange("AB BA\nA", o);  // breaks after the space and at the line break
    ASSERT_EQ(wrapped.size(), 5u);
    EXPECT_FLOAT_EQ(wrapped[2].x, 0);
    EXPECT_FLOAT_EQ(wrapped[2].y, 22);
    EXPECT_FLOAT_EQ(wrapped[4].y, 42);
    TextLayoutOptions big;
    big.fontSize = 40;  // twice the font's size, no box
    big.hAlign = HAlign::Left, big.vAlign = VAlign::Top;
    auto g = font->arrange("AB", big);
    EXPECT_FLOAT_EQ(g[1].x, 20);
    EXPECT_FLOAT_EQ(g[1].scale, 2);
    // Unknown characters fall back to '?'.
    EXPECT_EQ(font->arrange("Z", big).size(), 1u);
}

TEST_F(FontFixture, TextFieldAutoScaleAndAutoSize) {
    TextField shrink(40, 20, "AAAAAAAA", "Mono", 20);
    shrink.setAutoScale(true);
    EXPECT_LT(shrink.usedFontSize(), 20);  // eight glyphs do not fit 40 wide at full size
    EXPECT_LE(shrink.textBounds().right(), 40.5f);
    TextField fixed(40, 20, "AAAAAAAA", "Mono", 20);
    EXPECT_FLOAT_EQ(fixed.usedFontSize(), 20);

    TextField grow(40, 20, "AAAA AAAA AAAA", "Mono", 20);
    grow.setAutoSize(AutoSize::Vertical);  // keeps its width, grows downwards
    grow.setVAlign(VAlign::Top);
    EXPECT_FLOAT_EQ(grow.boxWidth(), 40);
    EXPECT_FLOAT_EQ(grow.height(), 60);
    TextField wide(10, 10, "AAAA", "Mono", 20);
    wide.setAutoSize(AutoSize::Horizontal);
    EXPECT_FLOAT_EQ(wide.width(), 40);

    // The box is the hit area, also where no glyph is.
    TextField box(100, 50, "A", "Mono", 20);
    EXPECT_EQ(box.hitTest({95, 45}), &box);
    // An unregistered font draws nothing and keeps its box.
    unregisterBitmapFont("Mono");
    TextField none(100, 50, "AB", "Mono", 20);
    EXPECT_TRUE(none.glyphs().empty());
    EXPECT_FLOAT_EQ(none.width(), 100);
}
