/*
 * Drives an emitter the way a scene does: the framework's juggler advances the display object, the
 * stage renders it through a painter, and a recording backend captures the resulting quads. It
 * also covers the mapping of blend factors, the release of shared texture data on dispose, and
 * reading a configuration through the asset queue. The framework clock has to be started before
 * its advanceTime moves anything.
 */
#include <gtest/gtest.h>

#include "engine/display/AssetQueue.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Framework.h"
#include "engine/particledisplay/ParticleDisplay.h"
#include "engine/runtime/Log.h"

using namespace engine::display;
using namespace engine::particledisplay;

namespace {

// Each batch replaces the vertices kept from the one before, so they can be matched to a batch
// only while a single one was drawn.
struct Recorder : RenderBackend {
    std::vector<DrawBatch> batches;
    std::vector<Vertex> vertices;
    void drawBatch(const DrawBatch& b) override {
        batches.push_back(b);
        vertices.assign(b.vertices, b.vertices + b.vertexCount);
    }
};

// No speed or gravity is set, so the particles rest where they are born, and equal start and end
// sizes keep every quad 10 wide.
engine::particles::ParticleConfig still(int max, float lifespan) {
    engine::particles::ParticleConfig c;
    c.maxParticles = max;
    c.lifespan = lifespan;
    c.startSize = c.endSize = 10;
    return c;
}

}  // namespace

TEST(ParticleBlend, GlFactorPairsMapOntoRendererModes) {
    struct Case {
        std::uint32_t src, dst;
        BlendMode mode;
        bool exact;
    } cases[] = {
        {1, 0x0303, BlendMode::Normal, true}, {0x0302, 0x0303, BlendMode::Normal, true},
        {0x0302, 1, BlendMode::Add, true},    {1, 1, BlendMode::Add, false},
        {1, 0, BlendMode::None, true},        {0x0306, 0, BlendMode::Normal, false},  // multiply
    };
    for (const auto& c : cases) {
        // Starting from the opposite of the expected flag makes the check fail if the function
        // leaves it unwritten.
        bool exact = !c.exact;
        EXPECT_EQ(blendModeFor(c.src, c.dst, &exact), c.mode) << c.src << "/" << c.dst;
        EXPECT_EQ(exact, c.exact) << c.src << "/" << c.dst;
    }
    // The capture must exist before the display is constructed, because the constructor logs the
    // warning.
    engine::LogCapture log;
    auto cfg = still(1, 1);
    cfg.blendSource = 0x0306, cfg.blendDestination = 0;
    ParticleDisplay p(cfg, Texture::fromColor(4, 4, 0xFFFFFFFF));
    EXPECT_EQ(log.count("are approximated"), 1u);
}

TEST(ParticleDisplay, ClockControlsAndAMovableEmitter) {
    Framework fw(nullptr, 100, 100);
    fw.createRoot();
    auto p = std::make_shared<ParticleDisplay>(still(10, 1), Texture::fromColor(4, 4, 0xFFFFFFFF));
    std::static_pointer_cast<Sprite>(fw.root())->addChild(p);
    fw.juggler().add(std::static_pointer_cast<Animatable>(p));
    p->setPosition(20, 30);
    p->start();
    fw.start();
    // 0.55 s at 10 per second is 5.5 births, so five are out and rounding cannot tip the count.
    fw.advanceTime(0.55);
    const std::size_t n = p->numParticles();
    EXPECT_EQ(n, 5u);  // 10 per second

    p->pause();
    fw.advanceTime(0.5);
    EXPECT_EQ(p->numParticles(), n);
    // The display resumes before the framework stops, so the next check depends on the framework
    // clock alone.
    p->resume();
    fw.stop();
    fw.advanceTime(0.5);
    EXPECT_EQ(p->numParticles(), n);  // the framework clock stands
    fw.start();

    // Particles already out stay where they were born; new ones come from the new place.
    p->setEmitterPosition(40, 0);
    // Advancing the object directly bypasses the framework; 0.1 s adds exactly one birth.
    p->advanceTime(0.1);
    const auto live = p->system().particles();
    ASSERT_EQ(live.size(), n + 1);
    EXPECT_FLOAT_EQ(live[0].x, 0);
    EXPECT_FLOAT_EQ(live.back().x, 40);

    // One batch of quads, centred on the particles, moved with the object.
    Recorder rec;
    Painter painter(&rec);
    painter.begin();
    fw.stage().render(painter, Matrix{}, 1, BlendMode::Normal);
    painter.finish();
    ASSERT_EQ(rec.batches.size(), 1u);
    EXPECT_EQ(rec.batches[0].indexCount, (n + 1) * 6);
    const auto& last = rec.vertices;
    // A quad has four vertices and six indices, so the newest of the six particles starts at
    // vertex 5 * 4 = 20. Vertices q and q + 3 are opposite corners, and their mean is the centre.
    const std::size_t q = n * 4;
    EXPECT_FLOAT_EQ((last[q].x + last[q + 3].x) / 2, 20 + 40);
    EXPECT_FLOAT_EQ((last[q].y + last[q + 3].y) / 2, 30);
    EXPECT_FLOAT_EQ(last[q + 3].x - last[q].x, 10);

    p->stop();
    EXPECT_FALSE(p->emitting());
    fw.advanceTime(1.1);
    EXPECT_EQ(p->numParticles(), 0u);  // the live ones ran out
}

TEST(ParticleDisplay, DisposeReleasesTextureAndAtlasAndLeavesTheClock) {
    Framework fw(nullptr, 100, 100);
    auto atlas = std::make_shared<TextureAtlas>(Texture::fromColor(16, 16, 0xFFFFFFFF));
    atlas->addRegion("spark", {0, 0, 8, 8});
    auto p = std::make_shared<ParticleDisplay>(still(10, 1), atlas->getTexture("spark"), 1, atlas);
    std::weak_ptr<TextureAtlas> weakAtlas = atlas;
    std::weak_ptr<TextureData> image = atlas->texture()->root();
    // With the test's own reference gone, the display keeps the atlas alive. As p itself outlives
    // the checks below, only dispose can account for the expiry.
    atlas.reset();
    fw.juggler().add(std::static_pointer_cast<Animatable>(p));
    p->start();
    fw.start();
    fw.advanceTime(0.5);
    EXPECT_FALSE(image.expired());
    p->dispose();
    fw.advanceTime(0.1);
    EXPECT_EQ(fw.juggler().size(), 0u);
    EXPECT_TRUE(weakAtlas.expired());
    EXPECT_TRUE(image.expired());
    EXPECT_EQ(p->numParticles(), 0u);
    p->dispose();  // twice is harmless
}

TEST(ParticleDisplay, ReadsTheSamplePexFromTheAssetQueue) {
    AssetQueue queue(TRISTATE_SOURCE_DIR);
    queue.enqueue("assets-src/assets/animation/demo_sparks.pex");
    queue.loadNow();
    auto r = configFromXml(queue.getXml("demo_sparks"), "demo_sparks");
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.config.maxParticles, 64);
    EXPECT_EQ(r.config.blendSource, 770u);
    EXPECT_NEAR(r.config.endSizeVariance, 8, 1e-6);
    // A null document gives a failed result instead of being dereferenced.
    EXPECT_FALSE(configFromXml(nullptr).ok());
}
