#include <gtest/gtest.h>

#include "TestPng.h"
#include "engine/display/MovieClip.h"
#include "engine/display/Painter.h"
#include "engine/display/QuadBatch.h"
#include "engine/display/Stage.h"
#include "engine/display/TextureAtlas.h"
#include "engine/runtime/Log.h"

using namespace engine::display;

namespace {
const char* kAtlas = R"(<?xml version="1.0"?>
<TextureAtlas imagePath="sheet.png">
  <SubTexture name="walk_0002" x="0" y="0" width="20" height="10"/>
  <SubTexture name="walk_0001" x="20" y="0" width="20" height="10"/>
  <SubTexture name="trimmed" x="0" y="10" width="30" height="20" frameX="-5" frameY="-3" frameWidth="40" frameHeight="26"/>
  <SubTexture name="turned" x="40" y="0" width="10" height="30" rotated="true"/>
</TextureAtlas>)";

struct CountingBackend : RenderBackend {
    std::vector<DrawBatch> batches;
    void drawBatch(const DrawBatch& b) override { batches.push_back(b); }
};
}  // namespace

TEST(Texture, PngSolidColourAndBrokenBytes) {
    auto t = Texture::fromImageBytes(testpng::solid(4, 2, 0xFF000080), {0.5f});
    ASSERT_TRUE(t);
    EXPECT_FLOAT_EQ(t->width(), 8);  // content scale 0.5: twice the logical size
    EXPECT_FLOAT_EQ(t->height(), 4);
    // Pixels are kept premultiplied for re-upload.
    EXPECT_EQ(t->root()->pixels()[0], 128);
    EXPECT_EQ(t->root()->pixels()[3], 128);
    auto clear = Texture::fromColor(3, 5, 0x00000000);
    EXPECT_FLOAT_EQ(clear->width(), 3);
    EXPECT_EQ(clear->root()->pixels()[3], 0);
    engine::LogCapture log;
    EXPECT_EQ(Texture::fromImageBytes({1, 2, 3}, {}, "junk.png"), nullptr);
    EXPECT_TRUE(log.contains("junk.png"));
}

TEST(TextureAtlas, RegionsTrimRotationAndPrefixOrder) {
    auto page = Texture::fromColor(64, 64, 0xFFFFFFFF);
    auto atlas = TextureAtlas::fromXml(page, kAtlas);
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->imagePath(), "sheet.png");
    auto walk = atlas->getTextures("walk_");
    ASSERT_EQ(walk.size(), 2u);
    EXPECT_EQ(walk[0], atlas->getTexture("walk_0001"));  // ascending names, not file order
    EXPECT_EQ(atlas->names(), (std::vector<std::string>{"trimmed", "turned", "walk_0001", "walk_0002"}));
    EXPECT_EQ(atlas->getTexture("missing"), nullptr);

    auto trimmed = atlas->getTexture("trimmed");
    EXPECT_FLOAT_EQ(trimmed->width(), 40);  // the frame's size
    Rect drawn = trimmed->drawnRect();
    EXPECT_FLOAT_EQ(drawn.x, 5);
    EXPECT_FLOAT_EQ(drawn.y, 3);
    EXPECT_FLOAT_EQ(drawn.width, 30);

    auto turned = atlas->getTexture("turned");
    EXPECT_FLOAT_EQ(turned->width(), 30);  // stored turned: width and height swap
    EXPECT_FLOAT_EQ(turned->height(), 10);
    float uv[8];
    turned->cornerUvs(uv);
    // The picture's top-left corner lies at the region's top-right corner.
    EXPECT_FLOAT_EQ(uv[0], 50.f / 64);
    EXPECT_FLOAT_EQ(uv[1], 0);
    // Its bottom-right corner at the region's bottom-left.
    EXPECT_FLOAT_EQ(uv[6], 40.f / 64);
    EXPECT_FLOAT_EQ(uv[7], 30.f / 64);

    std::string error;
    EXPECT_EQ(TextureAtlas::fromXml(page, "<font/>", &error), nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(TextureAtlas::fromXml(page, "<TextureAtlas", &error), nullptr);
}

// A size beyond float range reads as infinity: such a region is skipped, the rest kept.
TEST(TextureAtlas, RegionsWithNumbersOutOfRangeAreSkipped) {
    engine::setLogEcho(false);
    engine::LogCapture log;
    auto atlas = TextureAtlas::fromXml(Texture::fromColor(64, 64, 0xFFFFFFFF), R"(<TextureAtlas imagePath="a.png">
        <SubTexture name="good" x="0" y="0" width="8" height="8"/>
        <SubTexture name="wide" x="0" y="0" width="1e39" height="8"/>
        <SubTexture name="framed" x="0" y="0" width="8" height="8" frameX="-1e40" frameY="0" frameWidth="9" frameHeight="9"/>
        <SubTexture name="negative" x="0" y="0" width="-4" height="8"/></TextureAtlas>)");
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->names(), (std::vector<std::string>{"good"}));
    EXPECT_EQ(log.count("bad coordinates"), 3u);
    engine::setLogEcho(true);
}

// The loader reads the declared size first and refuses a picture beyond 8192 pixels a
// side before it allocates anything for it.
TEST(Texture, HugeDeclaredSizeIsRefusedBeforeDecoding) {
    auto png = testpng::solid(2, 2, 0xFF0000FF);
    // The IHDR chunk's width and height (big-endian) follow the 8-byte signature and the chunk header.
    for (int i = 0; i < 4; ++i) png[16 + i] = static_cast<std::uint8_t>((20000u >> (24 - 8 * i)) & 0xff);
    engine::setLogEcho(false);
    engine::LogCapture log;
    EXPECT_EQ(Texture::fromImageBytes(png, {}, "huge.png"), nullptr);
    EXPECT_TRUE(log.contains("huge.png': 20000 x 2 is larger than 8192 pixels a side"));

    // A chunk that declares more bytes than the file holds (the decoder would allocate
    // what it declares, up to 4 GB) refuses the file; so does a cut one.
    auto declared = testpng::solid(2, 2, 0xFF0000FF);
    const std::size_t idat = 8 + 25;  // after the signature and the 25-byte IHDR chunk
    declared[idat] = 0x7f;
    EXPECT_EQ(Texture::fromImageBytes(declared, {}, "declared.png"), nullptr);
    auto cut = testpng::solid(2, 2, 0xFF0000FF);
    cut.resize(cut.size() - 6);
    EXPECT_EQ(Texture::fromImageBytes(cut, {}, "cut.png"), nullptr);
    EXPECT_EQ(log.count("a PNG chunk runs past the end of the file"), 2u);
    EXPECT_TRUE(Texture::fromImageBytes(testpng::solid(2, 2, 0xFF0000FF), {}, "fine.png"));
    engine::setLogEcho(true);
}

// Only PNG files reach the decoder: this 16-bit PNM header (found by fuzzing) made it write
// out of bounds; other formats are refused with a log line.
TEST(Texture, ImagesThatAreNotPngAreRefused) {
    const std::string pnm =
        "P55555 5555\t555P5555555555\t55555\x82"
        "55\x82";
    const std::string gif = "GIF89a\x01\x00\x01\x00\x00\x00\x00;";
    engine::setLogEcho(false);
    engine::LogCapture log;
    for (const std::string& bytes : {pnm, gif}) {
        EXPECT_EQ(Texture::fromImageBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), {}, "x.img"), nullptr);
    }
    EXPECT_EQ(log.count("x.img': not a PNG image"), 2u);
    engine::setLogEcho(true);
}

TEST(Image, TrimmedTextureKeepsItsFrameInPlace) {
    auto page = Texture::fromColor(64, 64, 0xFFFFFFFF);
    auto atlas = TextureAtlas::fromXml(page, kAtlas);
    Image img(atlas->getTexture("trimmed"));
    EXPECT_FLOAT_EQ(img.width(), 40);
    Vertex v[4];
    img.quadVertices(Matrix{}, 1, v);
    EXPECT_FLOAT_EQ(v[0].x, 5);
    EXPECT_FLOAT_EQ(v[3].x, 35);
    EXPECT_FLOAT_EQ(v[3].y, 23);
}

TEST(Painter, MergesEqualStateAndSplitsOnTextureBlendOrProgramChange) {
    auto a = Texture::fromColor(8, 8, 0xFFFFFFFF), b = Texture::fromColor(8, 8, 0xFF000000);
    Stage stage(100, 100);
    for (int i = 0; i < 5; ++i) stage.addChild(std::make_shared<Image>(a));
    stage.addChild(std::make_shared<Image>(b));
    auto added = std::make_shared<Image>(b);
    added->setBlendMode(BlendMode::Add);
    stage.addChild(added);
    auto hidden = std::make_shared<Image>(a);
    hidden->setVisible(false);
    stage.addChild(hidden);
    CountingBackend backend;
    Painter painter(&backend);
    painter.begin();
    stage.render(painter);
    painter.finish();
    ASSERT_EQ(painter.drawCalls(), 3);
    EXPECT_EQ(backend.batches[0].indexCount, 5u * 6);
    EXPECT_EQ(backend.batches[0].texture, a->root().get());
    EXPECT_EQ(backend.batches[2].blend, BlendMode::Add);
}

TEST(QuadBatch, FreezesCopiesInOrder) {
    auto t = Texture::fromColor(10, 10, 0xFFFFFFFF);
    auto img = std::make_shared<Image>(t);
    QuadBatch batch;
    img->setPosition(5, 0);
    batch.addImage(*img);
    img->setPosition(50, 20);
    img->setRotation(0.3f);
    batch.addImage(*img);
    img->setPosition(0, 0);  // later changes do not reach the batch
    EXPECT_EQ(batch.numQuads(), 2);
    Rect b = batch.bounds(&batch);
    EXPECT_NEAR(b.x, 5, 1e-4);
    EXPECT_GT(b.right(), 55);
    CountingBackend backend;
    Painter painter(&backend);
    painter.begin();
    batch.render(painter, Matrix{}, 1, BlendMode::Normal);
    painter.finish();
    ASSERT_EQ(backend.batches.size(), 1u);
    EXPECT_FLOAT_EQ(backend.batches[0].vertices[0].x, 5);
    batch.clear();
    EXPECT_EQ(batch.numQuads(), 0);
}

TEST(MovieClip, FramesLoopStopAndComplete) {
    std::vector<TexturePtr> frames = {Texture::fromColor(1, 1, 0xFF000001), Texture::fromColor(1, 1, 0xFF000002),
                                      Texture::fromColor(1, 1, 0xFF000003)};
    auto clip = std::make_shared<MovieClip>(frames, 10);
    int completes = 0;
    clip->addEventListener(events::kComplete, [&](Event&) { ++completes; });
    Juggler j;
    j.add(std::static_pointer_cast<Animatable>(clip));
    j.advanceTime(0.15);
    EXPECT_EQ(clip->currentFrame(), 1);
    j.advanceTime(0.1);
    EXPECT_EQ(clip->currentFrame(), 2);
    EXPECT_EQ(completes, 0);
    j.advanceTime(0.1);  // the last frame has been shown: complete, then around again
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(clip->currentFrame(), 0);
    EXPECT_EQ(clip->texture(), frames[0].get());
    j.advanceTime(0.3);
    EXPECT_EQ(completes, 2);
    clip->setLoop(false);
    j.advanceTime(1.0);
    EXPECT_EQ(completes, 3);
    EXPECT_EQ(clip->currentFrame(), 2);  // stays on the last frame
    EXPECT_FALSE(clip->isPlaying());
    clip->stop();
    EXPECT_EQ(clip->currentFrame(), 0);
    clip->setCurrentFrame(9);
    EXPECT_EQ(clip->currentFrame(), 2);
    clip->pause();
    j.advanceTime(1.0);
    EXPECT_EQ(clip->currentFrame(), 2);
}
