// Skeletons and particle systems drawn by the GL renderer, checked at known pixels.
#include <gtest/gtest.h>

#include "TestSkeletons.h"
#include "engine/display/AssetQueue.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/formats/Amf3.h"
#include "engine/skeleton/SkeletonJson.h"
#include "engine/skeletondisplay/AtlasRegions.h"
#include "engine/display/Framework.h"
#include "engine/particledisplay/ParticleDisplay.h"
#include "engine/render/GlRenderer.h"
#include "tests/common/GlFixture.h"

using namespace engine::display;
using namespace engine::skeletondisplay;
using engine::particledisplay::ParticleDisplay;

namespace {
constexpr int kSize = 96;

using testsupport::Rgb;

struct GlFixture : testsupport::GlFixture {
    GlFixture() : testsupport::GlFixture(kSize, kSize) {}
    void SetUp() override {
        testsupport::GlFixture::SetUp();
        if (HasFatalFailure()) return;
        fw = std::make_unique<Framework>(nullptr, kSize, kSize);
        fw->createRoot();
        fw->stage().setColor(0x000080);
        root = std::static_pointer_cast<Sprite>(fw->root());
    }
    void TearDown() override {
        fw.reset();
        testsupport::GlFixture::TearDown();
    }
    using testsupport::GlFixture::draw;
    void draw() { draw(*fw); }
    std::unique_ptr<Framework> fw;
    SpritePtr root;
};

#define EXPECT_RGB(px, R, G, B, tol)          \
    do {                                      \
        Rgb p_ = (px);                        \
        EXPECT_NEAR(p_.r, R, tol) << "red";   \
        EXPECT_NEAR(p_.g, G, tol) << "green"; \
        EXPECT_NEAR(p_.b, B, tol) << "blue";  \
    } while (0)

}  // namespace

TEST_F(GlFixture, SkeletonRegionAndMeshAtKnownPixels) {
    auto atlas = testskel::makeAtlas();
    auto sk = std::make_shared<SkeletonDisplay>(testskel::read(testskel::regionAndMesh(), atlas), atlas);
    sk->setPosition(40, 40);
    root->addChild(sk);
    draw();
    EXPECT_RGB(at(28, 30), 255, 0, 0, 2);  // region centred 10 above the origin
    EXPECT_RGB(at(28, 45), 0, 0, 128, 2);  // nothing below it
    EXPECT_RGB(at(52, 40), 0, 255, 0, 2);  // mesh
    EXPECT_EQ(renderer->lastDrawCalls(), 1);

    sk->setScaleX(-1);  // mirrored
    draw();
    EXPECT_RGB(at(52, 30), 255, 0, 0, 2);
    EXPECT_RGB(at(28, 40), 0, 255, 0, 2);

    sk->setMeshRendering(false);
    draw();
    EXPECT_RGB(at(28, 40), 0, 0, 128, 2);
    EXPECT_RGB(at(52, 30), 255, 0, 0, 2);
}

TEST_F(GlFixture, RotatedStoredPicturesDrawUprightAsRegionAndMesh) {
    auto atlas = testskel::makeAtlas();
    auto sk = std::make_shared<SkeletonDisplay>(testskel::read(testskel::rotatedPictures(), atlas), atlas);
    sk->setPosition(48, 48);
    sk->setScale(2);
    root->addChild(sk);
    draw();
    struct Probe {
        const char* what;
        int leftX, rightX, y;
    } probes[] = {{"upright region", 16, 32, 48}, {"rotated region", 64, 80, 48}, {"rotated mesh", 64, 80, 80}};
    for (const auto& p : probes) {
        SCOPED_TRACE(p.what);
        EXPECT_RGB(at(p.leftX, p.y), 0, 0, 255, 2);
        EXPECT_RGB(at(p.rightX, p.y), 255, 255, 0, 2);
    }
}

// The droplet's tint: colour 0x8EFEFF at strength 0.5, offset 1, over a black
// picture whose texels run from y = 0 down to y = 64 (the image's height H).
// w = 0.5 * (2 y / H + 0.5): 0.25 at y = 0, 0.5 at y = H / 4 (the plain average
// of tint and texture), and more than 1 below y = 3H/4 is not clamped before
// the target clamps the colour. The filter mixes its tint in without weighting
// it by alpha, as written for straight colour; transparent texels must still
// show the background.
TEST_F(GlFixture, TintedSkeletonThroughTheProgramHook) {
    auto atlas = testskel::makeAtlas();
    testskel::TintFilter::count = 0;
    testskel::TintFilter tint(0x8EFEFF, 0.5f);
    auto sk = std::make_shared<SkeletonDisplay>(testskel::read(testskel::tall(), atlas), atlas, &tint);
    sk->setPosition(10, 0);
    root->addChild(sk);
    const float T[3] = {142, 254, 255};
    auto expectAt = [&](int row) {
        const float y = static_cast<float>(row) + 0.5f;  // the pixel centre's texel y
        const float w = 0.5f * (y / 32.f + 0.5f);
        SCOPED_TRACE(row);
        EXPECT_RGB(at(18, row), std::min(255.f, T[0] * w), std::min(255.f, T[1] * w), std::min(255.f, T[2] * w), 3);
    };
    draw();
    expectAt(0);
    EXPECT_RGB(at(18, 0), 35.5, 63.5, 63.75, 3);  // w = 0.25
    expectAt(16);
    EXPECT_RGB(at(18, 16), 71, 127, 127.5, 3);  // w = 0.5: half tint, half texture
    expectAt(40);
    expectAt(63);
    EXPECT_RGB(at(42, 8), 0, 0, 128, 2);  // transparent texels take no tint
    EXPECT_GT(tint.prepared, 0);
    EXPECT_EQ(renderer->compiledPrograms(), 1u);

    // Off: the plain program, nothing uploaded; on again: no second compilation.
    sk->setTint(false);
    const int prepared = tint.prepared;
    draw();
    EXPECT_RGB(at(18, 16), 0, 0, 0, 2);
    EXPECT_EQ(tint.prepared, prepared);
    sk->setTint(true);
    draw();
    EXPECT_RGB(at(18, 16), 71, 127, 127.5, 3);
    EXPECT_EQ(renderer->compiledPrograms(), 1u);
}

namespace {
// Red squares of 12 px; `spread` scatters them along x.
engine::particles::ParticleConfig redDots(int count, float lifespan, float spread, std::uint32_t src, std::uint32_t dst) {
    engine::particles::ParticleConfig c;
    c.maxParticles = count;
    c.lifespan = lifespan;
    c.startSize = c.endSize = 12;
    c.startColor = c.endColor = {1, 0, 0, 1};
    c.sourceVarianceX = spread;
    c.blendSource = src, c.blendDestination = dst;
    return c;
}
}  // namespace

TEST_F(GlFixture, ParticlesDrawAsOneBatchWithTheFilesBlendFunctions) {
    auto white = Texture::fromColor(8, 8, 0xFFFFFFFF);
    auto normal = std::make_shared<ParticleDisplay>(redDots(2, 1.5f, 0, 1, 0x0303), white);
    normal->setPosition(30, 30);
    normal->setEmitterPosition(5, 0);
    auto additive = std::make_shared<ParticleDisplay>(redDots(2, 1.5f, 0, 0x0302, 1), white);
    additive->setPosition(70, 70);
    auto many = std::make_shared<ParticleDisplay>(redDots(40, 10, 30, 1, 0x0303), white, 7);
    many->setPosition(48, 10);
    for (auto& p : {normal, additive, many}) {
        root->addChild(p);
        fw->juggler().add(std::static_pointer_cast<Animatable>(p));
        p->start();
    }
    fw->start();
    fw->advanceTime(2.0);
    EXPECT_EQ(many->numParticles(), 8u);  // 40 / 10 s for 2 s
    draw();
    EXPECT_RGB(at(35, 30), 255, 0, 0, 2);
    EXPECT_RGB(at(70, 70), 255, 0, 128, 2);  // added onto the background
    EXPECT_RGB(at(35, 45), 0, 0, 128, 2);
    EXPECT_EQ(renderer->lastDrawCalls(), 3);  // one per system (their blend modes differ in turn)
}

// The sample pack's droplet body as a player sees it: the state skin's picture
// fills the ring, and a ring bone written by hand pulls the outline with it.
TEST_F(GlFixture, SampleDropletBodyFillsItsRingAndFollowsABone) {
    engine::display::AssetQueue queue(std::string(TRISTATE_SAMPLE_ASSETS) + "/assets");
    queue.enqueue("animation/someAll/SomeAll.xml");
    queue.enqueue("animation/someAll/SomeAll.png");
    queue.loadNow();
    auto bundle = engine::formats::loadAmf3File(std::string(TRISTATE_SAMPLE_ASSETS) + "/assets/animation/skeleton/data.amf");
    ASSERT_TRUE(bundle.ok()) << bundle.error;
    QueueRegionProvider regions(queue, "SomeAll");
    engine::skeleton::AtlasAttachmentLoader loader(&regions, "dropGraphics");
    auto read = engine::skeleton::SkeletonJson(&loader).read(nlohmann::json(bundle.value["drop_body_v2"]), "drop_body_v2");
    ASSERT_TRUE(read.ok()) << read.error;
    auto sk = std::make_shared<SkeletonDisplay>(read.data, regions.atlas());
    sk->setScale(0.4f);  // ring radius 101 -> 40 px
    sk->setPosition(48, 48);
    root->addChild(sk);
    sk->skeleton().setSkin("WATER");
    sk->skeleton().setToSetupPose();
    sk->updateWorldTransform();
    draw();
    EXPECT_RGB(at(48, 48), 0x4f, 0xb3, 0xff, 8);  // the water picture at the centre
    EXPECT_RGB(at(92, 48), 0, 0, 128, 2);         // beyond the right ball
    sk->skeleton().bones()[4].x = 200;            // the right ball pushed out to 80 px
    sk->updateWorldTransform();
    draw();
    EXPECT_RGB(at(92, 48), 0x4f, 0xb3, 0xff, 8);
    sk->skeleton().setSkin("ICE_BLACK");
    draw();
    EXPECT_RGB(at(48, 48), 0x2a, 0x31, 0x40, 8);  // the black twin's ice picture
}
