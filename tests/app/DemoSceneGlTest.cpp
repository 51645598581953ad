// The demo scene of --demo built from the generated pack and drawn offscreen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "app/DemoScene.h"
#include "engine/display/AssetQueue.h"
#include "engine/display/Framework.h"
#include "engine/particledisplay/ParticleDisplay.h"
#include "engine/skeletondisplay/SkeletonDisplay.h"
#include "tests/common/GlFixture.h"

using namespace engine::display;

namespace {
constexpr int kW = 128, kH = 96;

struct DemoSceneGl : testsupport::GlFixture {
    DemoSceneGl() : GlFixture(kW, kH) {}
};

}  // namespace

TEST_F(DemoSceneGl, DrawsFromTheSamplePack) {
    Framework fw(nullptr, kW * 8, kH * 8);
    AssetQueue queue(TRISTATE_SAMPLE_ASSETS);
    app::enqueueDemoAssets(queue);
    queue.loadNow();
    ASSERT_TRUE(app::buildDemoScene(fw, queue));
    fw.start();
    fw.advanceTime(0.5);
    renderer->destroyTarget(target);
    target = renderer->createTarget(1024, 768);
    renderer->bindTarget(&target);
    renderer->renderFrame(fw, 1024, 768);
    // TRISTATE_DEMO_SHOT=file.png keeps a picture of the demo for a look by eye.
    if (const char* shot = std::getenv("TRISTATE_DEMO_SHOT")) renderer->writeScreenshot(shot, 1024, 768);
    auto px = renderer->readPixels(1024, 768);
    // The ground's two checker colours lie near the bottom of the picture.
    std::set<std::uint32_t> colours;
    for (int x = 0; x < 200; ++x) {
        auto i = (static_cast<std::size_t>(760) * 1024 + static_cast<std::size_t>(x)) * 4;
        colours.insert(static_cast<std::uint32_t>(px[i] << 16 | px[i + 1] << 8 | px[i + 2]));
    }
    EXPECT_TRUE(colours.count(0x7aa040));
    EXPECT_TRUE(colours.count(0x5e8432));
    EXPECT_LE(renderer->lastDrawCalls(), 6);  // ground, atlas pictures with skeleton and sparks, font

    // The animated skeleton: its body (a mesh of the "demoDrop/body" region) covers
    // the point above its origin; its bones moved with the clock.
    auto root = std::static_pointer_cast<Sprite>(fw.root());
    auto skeleton = std::dynamic_pointer_cast<engine::skeletondisplay::SkeletonDisplay>(root->childByName("demoSkeleton"));
    ASSERT_TRUE(skeleton);
    EXPECT_GT(skeleton->state().getCurrent(0)->trackTime, 0.4f);
    auto pixel = [&](float x, float y) {
        auto i = (static_cast<std::size_t>(y) * 1024 + static_cast<std::size_t>(x)) * 4;
        return static_cast<std::uint32_t>(px[i] << 16 | px[i + 1] << 8 | px[i + 2]);
    };
    EXPECT_EQ(pixel(skeleton->x(), skeleton->y() - 50), 0x36c9c0u);
    EXPECT_EQ(pixel(skeleton->x() - 18, skeleton->y() - 70), 0x20242cu);  // an eye
    // The sparks: particles out and drawn (white cloud pictures near the sun).
    auto sparks = std::dynamic_pointer_cast<engine::particledisplay::ParticleDisplay>(root->childByName("demoSparks"));
    ASSERT_TRUE(sparks);
    EXPECT_GT(sparks->numParticles(), 5u);
    const Rect b = sparks->bounds(nullptr);
    ASSERT_GT(b.width, 0);
    int whiteish = 0;
    for (int y = static_cast<int>(std::max(0.f, b.y)); y < static_cast<int>(std::min(768.f, b.bottom())); ++y)
        for (int x = static_cast<int>(std::max(0.f, b.x)); x < static_cast<int>(std::min(1024.f, b.right())); ++x) {
            std::uint32_t c = pixel(static_cast<float>(x), static_cast<float>(y));
            if ((c >> 16 & 255) > 200 && (c & 255) > 200) ++whiteish;  // neither sun, ring nor sky
        }
    EXPECT_GT(whiteish, 50);
}
