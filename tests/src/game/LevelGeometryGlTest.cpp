// Sample level 24, the showcase of every terrain, stroke and object kind, from the
// generated pack built headless: its fills, strokes, floor and placed objects in a display
// tree and a physics world, drawn offscreen by the GL renderer and checked at known pixels.
// Writes level24_geometry.png beside the test.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/display/Framework.h"
#include "engine/physics/Body.h"
#include "engine/render/GlRenderer.h"
#include "game/Objects/LevelPhysics.h"
#include "game/Objects/gameObjects/SampleObj.h"
#include "svgUtil/svgToPath/SVGStrokeLayer.h"
#include "game/LevelGeometry.h"
#include "tests/common/GlFixture.h"

namespace tristate {
namespace {

constexpr int kW = 1024, kH = 640;
constexpr std::uint32_t kStage = 0x000080;

using testsupport::Rgb;

Rgb hex(std::uint32_t c) { return {int(c >> 16 & 0xFF), int(c >> 8 & 0xFF), int(c & 0xFF)}; }

bool near(Rgb a, Rgb b, int tol = 3) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

class LevelGeometryGl : public testsupport::GlFixture {
protected:
    LevelGeometryGl() : GlFixture(kW, kH) {}
    void SetUp() override {
        GlFixture::SetUp();
        if (HasFatalFailure()) return;
        fw = std::make_unique<engine::display::Framework>(nullptr, kW, kH);
        fw->createRoot();
        fw->stage().setColor(kStage);
    }
    void TearDown() override {
        level.reset();
        fw.reset();
        GlFixture::TearDown();
    }

    std::unique_ptr<engine::display::Framework> fw;
    std::unique_ptr<LevelGeometry> level;
};

TEST_F(LevelGeometryGl, SampleLevelBuildsDrawsAndHasBodies) {
    level = std::make_unique<LevelGeometry>(LevelGeometry::Settings{TRISTATE_SAMPLE_ASSETS, LevelRef{24}, ""});
    ASSERT_TRUE(level->readDocument()) << level->error();
    ASSERT_TRUE(level->loadArt()) << level->error();
    level->buildLayers();
    ASSERT_TRUE(level->buildFloor()) << level->error();
    std::static_pointer_cast<engine::display::DisplayObjectContainer>(fw->root())->addChild(level->worldLayer());

    renderer->renderFrame(*fw, kW, kH);
    pixels = renderer->readPixels(kW, kH);
    ASSERT_TRUE(engine::render::GlRenderer::writePng("level24_geometry.png", kW, kH, pixels));

    // Every fill layer of the document is drawn; the stroke picture rows hold tiles.
    for (const char* label : {"Floor", "FloorFront", "Wood", "WoodFront", "WoodBg", "Bg", "Sponge", "DirtyDeath"})
        EXPECT_TRUE(level->fill(label) && level->fill(label)->isFull()) << label;
    ASSERT_TRUE(level->stroke("Grass2") && level->stroke("Grass2")->stroke());
    EXPECT_GT(level->stroke("Grass2")->stroke()->numQuads(), 10);

    // A fill: the ground below the grass, in one of the two checker colours of its texture.
    const Rgb ground = at(700, 600);
    EXPECT_FALSE(near(ground, hex(kStage)));
    // The background wall above the wooden platform.
    EXPECT_FALSE(near(at(650, 150), hex(kStage)));
    // Outside every fill: the stage.
    EXPECT_TRUE(near(at(500, 100), hex(kStage)));
    // A stroke tile: the first grass picture stands on the ground's edge at x 30.
    EXPECT_TRUE(near(at(40, 505), hex(0x2fb04a))) << at(40, 505).r << "," << at(40, 505).g << "," << at(40, 505).b;
    // A placed picture: the stone (a disc) at 100..164 × 420..484 over the stage; its
    // corner shows the stage.
    EXPECT_TRUE(near(at(132, 452), hex(0x8a6a40), 8));
    EXPECT_TRUE(near(at(102, 422), hex(kStage)));

    // Physics: the floor body holds the cache's terrain and the placed objects' shapes; the
    // border, the pushable box, the stone wheel, the rotating box and the breakable
    // stone's sensor are bodies of the world too.
    const auto& floor = level->floor();
    ASSERT_TRUE(floor && floor->body());
    EXPECT_GE(floor->body()->shapes().size(), 8u);
    // The cached terrain lies where the document draws it: from the left wall to the right
    // edge, down to the bottom, and up to the top of the wall.
    const auto b = floor->body()->bounds();
    EXPECT_NEAR(b.minX, 0, 3);
    EXPECT_NEAR(b.maxX, kW, 3);
    EXPECT_NEAR(b.maxY, kH, 3);
    EXPECT_NEAR(b.minY, 0, 3);
    ASSERT_TRUE(floor->border());
    EXPECT_EQ(floor->border()->shapes().size(), 4u);
    int pushables = 0, sensors = 0;
    for (const auto& [i, record] : floor->inGameObjects()) {
        if (record->sampleObj && record->sampleObj->body() && !record->sampleObj->body()->shapes().empty()) ++pushables;
        if (record->sensor) ++sensors;
    }
    EXPECT_EQ(pushables, 3);
    EXPECT_EQ(sensors, 1);
    EXPECT_GE(level->space().bodies().size(), 6u);
}

}  // namespace
}  // namespace tristate
