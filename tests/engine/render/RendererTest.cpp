#include <gtest/gtest.h>

#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "engine/display/AssetQueue.h"

#include "../display/TestPng.h"
#include "engine/display/BitmapFont.h"
#include "engine/display/Framework.h"
#include "engine/display/Quad.h"
#include "engine/display/Shape.h"
#include "engine/display/TextField.h"
#include "engine/display/TextureAtlas.h"
#include "engine/particledisplay/ParticleDisplay.h"
#include "engine/render/GlRenderer.h"
#include "tests/common/GlFixture.h"
#include "tests/common/TempDir.h"
#include "engine/runtime/Log.h"
#include "engine/skeletondisplay/SkeletonDisplay.h"

using namespace engine::display;
using engine::render::GlRenderer;

namespace {
constexpr int kW = 128, kH = 96;

using testsupport::Rgb;

// Replaces the working colour with fragment constant 0 (kept premultiplied).
struct FlatProgram : ProgramHook {
    int programKey() const override { return 2; }
    std::string snippet() const override { return "color = vec4(fc0.rgb * color.a, color.a);"; }
    void prepareContext(ProgramConstants& c, float, float) override { c.set(0, 1, 0, 1, 0), ++prepared; }
    int prepared = 0;
};

// Red follows the interpolated local y over the texture's height (constant 2).
struct GradientProgram : ProgramHook {
    int programKey() const override { return 4; }
    std::string snippet() const override { return "color = vec4(vLocal.y / fc2.y, 0.0, 0.0, 1.0);"; }
    void prepareContext(ProgramConstants& c, float, float h) override { c.set(2, 0, h, 0, 0); }
};

struct RendererFixture : testsupport::GlFixture {
    RendererFixture() : GlFixture(kW, kH) {}
    void TearDown() override {
        GlFixture::TearDown();
        resetBitmapFonts();
    }
};

#define EXPECT_RGB(px, R, G, B)             \
    do {                                    \
        Rgb p_ = (px);                      \
        EXPECT_NEAR(p_.r, R, 3) << "red";   \
        EXPECT_NEAR(p_.g, G, 3) << "green"; \
        EXPECT_NEAR(p_.b, B, 3) << "blue";  \
    } while (0)

}  // namespace

TEST_F(RendererFixture, SceneOfAtlasTintFillTextAndSnippetPrograms) {
    Framework fw(nullptr, kW, kH);
    fw.createRoot();
    auto root = std::static_pointer_cast<Sprite>(fw.root());
    fw.stage().setColor(0x000000);

    // An atlas whose left half is red and right half green.
    auto sheet = Texture::fromImageBytes(testpng::make(32, 16, [](int x, int) { return x < 16 ? 0xFF0000FFu : 0x00FF00FFu; }));
    auto atlas = TextureAtlas::fromXml(sheet, R"(<TextureAtlas><SubTexture name="red" x="0" y="0" width="16" height="16"/>
        <SubTexture name="green" x="16" y="0" width="16" height="16"/></TextureAtlas>)");
    auto red = std::make_shared<Image>(atlas->getTexture("red"));
    auto green = std::make_shared<Image>(atlas->getTexture("green"));
    green->setX(16);
    root->addChild(red);
    root->addChild(green);

    // A white texture tinted blue, at half opacity over the black stage.
    auto tinted = std::make_shared<Image>(Texture::fromColor(16, 16, 0xFFFFFFFF));
    tinted->setColor(0x0000FF);
    tinted->setPosition(32, 0);
    root->addChild(tinted);
    auto faded = std::make_shared<Image>(Texture::fromColor(16, 16, 0xFFFFFFFF));
    faded->setAlpha(0.5f);
    faded->setPosition(48, 0);
    root->addChild(faded);

    // A repeating 2 x 1 texture (white, black) across a fill from x 0 to 40.
    TextureOptions repeat;
    repeat.repeat = true;
    auto stripes =
        Texture::fromImageBytes(testpng::make(2, 1, [](int x, int) { return x == 0 ? 0xFFFFFFFFu : 0x000000FFu; }), repeat);
    auto fill = std::make_shared<Shape>();
    fill->beginTextureFill(stripes);
    fill->moveTo(0, 20), fill->lineTo(40, 20), fill->lineTo(40, 30), fill->lineTo(0, 30);
    fill->endFill();
    root->addChild(fill);

    // A bitmap-font text: 'A' is a solid 8 x 8 block.
    auto page = Texture::fromColor(16, 16, 0xFFFFFFFF);
    auto font = BitmapFont::parse(
        "info face=\"Block\" size=8\ncommon lineHeight=10 base=8\npage id=0 file=\"b.png\"\n"
        "char id=65 x=0 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=9 page=0\n",
        page);
    registerBitmapFont(font, "Block");
    auto text = std::make_shared<TextField>(40, 10, "AA", "Block", 8, 0xFFFF00);
    text->setHAlign(HAlign::Left);
    text->setVAlign(VAlign::Top);
    text->setPosition(64, 0);
    root->addChild(text);

    // Snippet programs on meshes.
    FlatProgram flat;
    GradientProgram gradient;
    auto quadMesh = [](float x, float y, const TexturePtr& t, ProgramHook* p) {
        auto m = std::make_shared<Mesh>();
        m->setTexture(t);
        m->setProgram(p);
        const float xs[4] = {0, 16, 0, 16}, ys[4] = {0, 0, 16, 16};
        for (int i = 0; i < 4; ++i) {
            MeshVertex v;
            v.x = xs[i], v.y = ys[i], v.u = xs[i] / 16, v.v = ys[i] / 16;
            m->vertices.push_back(v);
        }
        m->indices = {0, 1, 2, 1, 3, 2};
        m->setPosition(x, y);
        return m;
    };
    root->addChild(quadMesh(0, 40, page, &flat));
    root->addChild(quadMesh(16, 40, page, &gradient));

    // Additive blending over a red quad, and an opaque "none" quad.
    auto base = std::make_shared<Quad>(16, 16, 0xFF0000);
    base->setPosition(40, 40);
    auto add = std::make_shared<Quad>(16, 16, 0x00FF00);
    add->setPosition(40, 40);
    add->setBlendMode(BlendMode::Add);
    root->addChild(base);
    root->addChild(add);

    draw(fw);
    EXPECT_RGB(at(4, 4), 255, 0, 0);
    EXPECT_RGB(at(20, 4), 0, 255, 0);
    EXPECT_RGB(at(36, 4), 0, 0, 255);
    EXPECT_RGB(at(52, 4), 128, 128, 128);
    EXPECT_RGB(at(0, 25), 255, 255, 255);  // the stripes repeat every 2 units
    EXPECT_RGB(at(1, 25), 0, 0, 0);
    EXPECT_RGB(at(36, 25), 255, 255, 255);
    EXPECT_RGB(at(37, 25), 0, 0, 0);
    EXPECT_RGB(at(50, 25), 0, 0, 0);     // beyond the fill
    EXPECT_RGB(at(67, 4), 255, 255, 0);  // the first glyph
    EXPECT_RGB(at(72, 4), 0, 0, 0);      // the gap between the glyphs
    EXPECT_RGB(at(76, 4), 255, 255, 0);
    EXPECT_RGB(at(8, 48), 255, 0, 255);  // constant 0 of the flat program
    EXPECT_GT(flat.prepared, 0);
    EXPECT_NEAR(at(24, 41).r, 255 * 1.5 / 16, 4);  // local y over the texture's height
    EXPECT_NEAR(at(24, 54).r, 255 * 14.5 / 16, 4);
    EXPECT_RGB(at(48, 48), 255, 255, 0);  // red + green added
    EXPECT_EQ(renderer->compiledPrograms(), 2u);
    // atlas, white tint, faded, stripes, font page, two programs, base quad, added quad.
    EXPECT_LE(renderer->lastDrawCalls(), 10);

    // A second frame compiles nothing new.
    draw(fw);
    EXPECT_EQ(renderer->compiledPrograms(), 2u);

    // Screenshot of the bound target.
    testsupport::TempDir temp("tristate-render");
    auto path = temp.file("shot.png");
    ASSERT_TRUE(renderer->writeScreenshot(path, kW, kH));
    int w = 0, h = 0, n = 0;
    unsigned char* png = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(w, kW);
    EXPECT_EQ(png[(4 * kW + 20) * 4 + 1], 255);  // the green region, rows top-down
    stbi_image_free(png);
    std::filesystem::remove(path);
}

TEST_F(RendererFixture, ContextLossReuploadsTexturesAndRaisesTheEvent) {
    Framework fw(nullptr, kW, kH);
    fw.createRoot();
    auto root = std::static_pointer_cast<Sprite>(fw.root());
    auto texture = Texture::fromColor(32, 32, 0xFF00FF00);
    auto img = std::make_shared<Image>(texture);
    root->addChild(img);
    // A texture that keeps its CPU pixels (for code that reads them back) beside it.
    std::vector<std::uint8_t> blue(16 * 16 * 4, 0);
    for (std::size_t i = 0; i < blue.size(); i += 4) blue[i + 2] = blue[i + 3] = 255;
    TextureOptions keep;
    keep.keepPixels = true;
    auto kept = Texture::fromRgba(16, 16, blue.data(), keep);
    auto keptImg = std::make_shared<Image>(kept);
    keptImg->setX(64);
    root->addChild(keptImg);
    int redraws = 0;
    fw.addEventListener(events::kContext3DCreate, [&](Event&) { ++redraws; });
    ASSERT_TRUE(texture->root()->hasPixels());
    draw(fw);
    EXPECT_RGB(at(10, 10), 0, 255, 0);
    EXPECT_FALSE(texture->root()->hasPixels());  // the GPU holds them now
    EXPECT_TRUE(kept->root()->hasPixels());
    renderer->recreateContext(&fw);
    EXPECT_EQ(redraws, 1);
    renderer->destroyTarget(target);
    target = renderer->createTarget(kW, kH);
    renderer->bindTarget(&target);
    draw(fw);
    EXPECT_RGB(at(10, 10), 0, 255, 0);  // read back from the old context, uploaded again
    EXPECT_RGB(at(70, 10), 0, 0, 255);
    EXPECT_FALSE(texture->root()->hasPixels());

    // Debug lines are drawn above everything and then cleared.
    fw.debugLines().add(0, 50.5f, 128, 50.5f, 0xFF0000);
    draw(fw);
    EXPECT_RGB(at(64, 50), 255, 0, 0);
    EXPECT_TRUE(fw.debugLines().lines().empty());
}

TEST_F(RendererFixture, BrokenSnippetFallsBackToTheStandardProgram) {
    struct Broken : ProgramHook {
        int programKey() const override { return 9; }
        std::string snippet() const override { return "this is not glsl;"; }
        void prepareContext(ProgramConstants&, float, float) override {}
    } broken;
    Framework fw(nullptr, kW, kH);
    fw.createRoot();
    auto m = std::make_shared<Mesh>();
    for (auto [x, y] : {std::pair{0.f, 0.f}, {20.f, 0.f}, {0.f, 20.f}, {20.f, 20.f}}) {
        MeshVertex v;
        v.x = x, v.y = y, v.color = 0x00FFFF;
        m->vertices.push_back(v);
    }
    m->indices = {0, 1, 2, 1, 3, 2};
    m->setProgram(&broken);
    std::static_pointer_cast<Sprite>(fw.root())->addChild(m);
    engine::LogCapture log;
    draw(fw);
    draw(fw);
    EXPECT_EQ(log.count("cannot compile program 9"), 1u);  // tried once
    EXPECT_RGB(at(5, 5), 0, 255, 255);
}
