/*
 * Checks skeleton drawing, clocking and filter programs without a GL renderer, by reading numbers
 * instead of pixels. Small skeletons and an atlas built in memory go either straight into a draw
 * list, whose positions and uvs are compared, or through a painter into a recording backend, whose
 * batches are compared. The clock tests put the display into a framework made with a null first
 * argument and step time by hand, so poses come out at exact moments. Skeleton space has y up and
 * the stage has y down, so many expected values are a stage position minus a skeleton coordinate.
 */
#include <gtest/gtest.h>

#include "TestSkeletons.h"
#include "engine/display/Framework.h"
#include "engine/display/Mesh.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/runtime/Log.h"
#include "engine/tween/TweenManager.h"

using namespace engine::display;
using namespace engine::skeletondisplay;
namespace s = engine::skeleton;

namespace {

// Backend that keeps what the painter submits. Vertices are copied out of the pointer range, so
// they can be read after painting ends; texture and program stay plain pointers, so the atlas and
// the display or filter behind them must still be alive when a test looks at a batch.
struct Recorder : RenderBackend {
    struct Batch {
        std::vector<Vertex> vertices;
        std::size_t indices;
        const TextureData* texture;
        BlendMode blend;
        ProgramHook* program;
    };
    std::vector<Batch> batches;
    void drawBatch(const DrawBatch& b) override {
        batches.push_back({{b.vertices, b.vertices + b.vertexCount}, b.indexCount, b.texture, b.blend, b.program});
    }
};

// Renders one object with an identity matrix, alpha 1 and normal blending, so vertices come out in
// the coordinates of the object's parent. The batches are read after finish(), since the painter
// may still be gathering one until then.
std::vector<Recorder::Batch> paint(DisplayObject& object) {
    Recorder rec;
    Painter painter(&rec);
    painter.begin();
    object.render(painter, Matrix{}, 1, BlendMode::Normal);
    painter.finish();
    return rec.batches;
}

}  // namespace

TEST(AtlasRegions, JoinsPrefixAndPathAndFindsAtlasRegionsOfTheQueue) {
    AssetQueue queue;
    auto atlas = testskel::makeAtlas();
    atlas->addRegion("dropGraphics/cloudbody", {16, 0, 16, 16});
    queue.addTextureAtlas("SomeAll", atlas);
    QueueRegionProvider regions(queue, "SomeAll");
    s::AtlasAttachmentLoader loader(&regions, "dropGraphics");
    auto r = loader.resolve("cloudbody");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->texture, atlas->texture()->root().get());
    EXPECT_EQ(r->textureWidth, 64);
    // The region is 16..32 across and 0..16 down in a 64 px image, hence u = 16/64, u2 = 32/64 and
    // v2 = 16/64.
    EXPECT_FLOAT_EQ(r->u, 0.25f);
    EXPECT_FLOAT_EQ(r->u2, 0.5f);
    EXPECT_FLOAT_EQ(r->v2, 0.25f);
    EXPECT_FLOAT_EQ(r->width, 16);
    EXPECT_FALSE(loader.resolve("nothing"));

    // The capture has to exist before the provider, because the missing atlas is reported while
    // the provider is constructed. After that the provider finds nothing, even for a path the
    // queue's other atlas does hold.
    engine::LogCapture log;
    QueueRegionProvider missing(queue, "Nope");
    EXPECT_EQ(log.count("no atlas 'Nope'"), 1u);
    EXPECT_FALSE(missing.findRegion("dropGraphics/cloudbody"));
}

// Rotated regions: every drawn corner must sample the texel the display atlas
// itself maps that corner of the picture to, for regions and meshes alike.
TEST(AtlasRegions, CornersOfUprightAndRotatedPicturesMatchTheDisplayTextures) {
    auto atlas = testskel::makeAtlas();
    auto data = testskel::read(testskel::rotatedPictures(), atlas);
    ASSERT_TRUE(data);
    s::Skeleton sk(data);
    sk.setToSetupPose();
    sk.updateWorldTransform();
    // The draw list is built from world transforms, so the order is setup pose, world update, then
    // list.
    s::DrawList list;
    s::buildDrawList(sk, list);
    ASSERT_EQ(list.items.size(), 3u);
    struct Case {
        int item;
        const char* region;
    } cases[] = {{0, "t/pic"}, {1, "t/picR"}, {2, "t/picR"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        auto tex = atlas->getTexture(c.region);
        const auto& item = list.items[static_cast<std::size_t>(c.item)];
        float minX, minY, maxX, maxY;
        list.bounds(minX, minY, maxX, maxY);
        for (std::uint32_t i = item.firstVertex; i < item.firstVertex + item.vertexCount; ++i) {
            // The vertex's place in its picture, 0..1 from the top-left (skeleton y is up).
            float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
            // The item's own bounding box stands in for the picture's edges. This works because
            // each item here is an axis-aligned rectangle covering its whole picture.
            for (std::uint32_t j = item.firstVertex; j < item.firstVertex + item.vertexCount; ++j) {
                left = std::min(left, list.positions[j * 2]), right = std::max(right, list.positions[j * 2]);
                bottom = std::min(bottom, list.positions[j * 2 + 1]), top = std::max(top, list.positions[j * 2 + 1]);
            }
            const float pu = (list.positions[i * 2] - left) / (right - left);
            // The subtraction is turned round because v runs down while skeleton y runs up. For
            // the mesh from (4, -20) to (20, -12), the vertex (4, -20) gives pu = 0 and pv = (-12
            // + 20) / 8 = 1, the picture's bottom left.
            const float pv = (top - list.positions[i * 2 + 1]) / (top - bottom);
            float eu, ev;
            Mesh::mapUv(*tex, pu, pv, eu, ev);
            EXPECT_NEAR(list.uvs[i * 2], eu, 1e-5f) << "u of vertex " << i;
            EXPECT_NEAR(list.uvs[i * 2 + 1], ev, 1e-5f) << "v of vertex " << i;
        }
    }
}

// A trimmed region keeps its place inside the untrimmed picture: 16 x 16 stored
// pixels 4 from the left and 2 from the top of a 24 x 20 frame.
TEST(AtlasRegions, TrimmedRegionsSitInsideTheirFrame) {
    auto atlas = testskel::makeAtlas();
    // The frame's offsets are negative: they give the frame's corner as seen from the stored
    // pixels, so -4 means 4 empty columns on the left.
    atlas->addRegion("t/trim", {0, 0, 16, 16}, Rect{-4, -2, 24, 20});
    auto data = testskel::read(nlohmann::json::parse(R"({
      "skeleton": {"spine": "3.8.99"}, "bones": [{"name": "root"}],
      "slots": [{"name": "a", "bone": "root", "attachment": "trim"}],
      "skins": [{"name": "default", "attachments": {"a": {"trim": {"width": 24, "height": 20}}}}]})"),
                               atlas);
    ASSERT_TRUE(data);
    s::Skeleton sk(data);
    sk.setToSetupPose();
    sk.updateWorldTransform();
    s::DrawList list;
    s::buildDrawList(sk, list);
    float minX, minY, maxX, maxY;
    ASSERT_TRUE(list.bounds(minX, minY, maxX, maxY));
    // The 24 x 20 frame is centred on the bone, so it spans -12..12 and -10..10. The stored pixels
    // then cover -8..8 on both axes.
    EXPECT_FLOAT_EQ(minX, -12 + 4);
    EXPECT_FLOAT_EQ(maxX, -12 + 4 + 16);
    EXPECT_FLOAT_EQ(maxY, 10 - 2);  // y up: the frame's top is +10
    EXPECT_FLOAT_EQ(minY, 10 - 2 - 16);
}

// A listener that disposes the skeleton while its clock advances it.
TEST(SkeletonDisplay, DisposedFromItsOwnCompletionListener) {
    auto atlas = testskel::makeAtlas();
    Framework fw(nullptr, 100, 100);
    fw.createRoot();
    auto sk = std::make_shared<SkeletonDisplay>(testskel::read(testskel::regionAndMesh(), atlas), atlas);
    std::static_pointer_cast<Sprite>(fw.root())->addChild(sk);
    fw.juggler().add(std::static_pointer_cast<Animatable>(sk));
    int completions = 0;
    // The listener is stored inside the skeleton's own state, so a shared pointer captured there
    // would keep the skeleton alive through itself and the expiry check at the end would fail.
    std::weak_ptr<SkeletonDisplay> weak = sk;
    sk->state().setAnimation(0, "move", true);
    sk->state().addListener(s::TrackEventType::Complete, [&completions, weak](s::TrackEntry&, const s::Event*) {
        ++completions;
        if (auto self = weak.lock()) self->removeFromParent(true);
    });
    // From here the parent and the juggler keep the skeleton alive, so disposal inside the
    // listener can drop owners while advanceTime is still on the stack.
    sk.reset();
    fw.start();
    // Three seconds of a one second loop: a skeleton that kept running would complete more than
    // once.
    for (int i = 0; i < 30; ++i) fw.advanceTime(0.1);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(weak.expired());  // the juggler let it go
}

TEST(SkeletonDisplay, FlipsYBatchesBySlotStateAndSwitchesMeshesOff) {
    auto atlas = testskel::makeAtlas();
    auto data = testskel::read(testskel::regionAndMesh(), atlas);
    ASSERT_TRUE(data);
    SkeletonDisplay sk(data, atlas);
    sk.setPosition(100, 50);

    auto batches = paint(sk);
    ASSERT_EQ(batches.size(), 1u);  // region and mesh share image, blend and program
    EXPECT_EQ(batches[0].texture, atlas->texture()->root().get());
    EXPECT_EQ(batches[0].vertices.size(), 8u);
    // The red region lies above the origin in the skeleton: smaller y on the stage.
    float minY = 1e9f, maxY = -1e9f;
    for (int i = 0; i < 4; ++i) minY = std::min(minY, batches[0].vertices[i].y), maxY = std::max(maxY, batches[0].vertices[i].y);
    // The region is 16 high and centred at y = 10, so it spans 2..18 upwards, which is 32..48 on
    // the stage.
    EXPECT_FLOAT_EQ(minY, 50 - 18);
    EXPECT_FLOAT_EQ(maxY, 50 - 2);
    // vLocal carries the texel position in the atlas image.
    for (const auto& v : batches[0].vertices) {
        EXPECT_FLOAT_EQ(v.localX, v.u * 64);
        EXPECT_FLOAT_EQ(v.localY, v.v * 64);
    }
    // Bounds join both attachments: x from the region's left edge at -20 to the mesh's right edge
    // at 20, y from the region's top at 18 to the mesh's bottom at -8.
    Rect b = sk.bounds(nullptr);
    EXPECT_FLOAT_EQ(b.x, 100 - 20);
    EXPECT_FLOAT_EQ(b.y, 50 - 18);
    EXPECT_FLOAT_EQ(b.right(), 100 + 20);
    EXPECT_FLOAT_EQ(b.bottom(), 50 + 8);

    // An additive slot splits the batch.
    sk.skeleton().findSlot("add")->setAttachment(data->findSkin("default")->find(2, "red"));
    batches = paint(sk);
    // Region and mesh still share the first batch; the image is the same for all three, so the
    // blend mode alone forces the second.
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[1].blend, BlendMode::Add);

    sk.setMeshRendering(false);
    batches = paint(sk);
    std::size_t verts = 0;
    for (const auto& bt : batches) verts += bt.vertices.size();
    EXPECT_EQ(verts, 8u);                                   // two regions, no mesh
    EXPECT_FLOAT_EQ(sk.bounds(nullptr).right(), 100 + 32);  // the additive square at x 30 ± 2
}

TEST(SkeletonDisplay, RunsOnTheFrameworkClockAndOffItAndLeavesItWhenDisposed) {
    auto atlas = testskel::makeAtlas();
    auto data = testskel::read(testskel::regionAndMesh(), atlas);
    ASSERT_TRUE(data);
    Framework fw(nullptr, 200, 200);
    fw.createRoot();
    auto sk = std::make_shared<SkeletonDisplay>(data, atlas);
    std::static_pointer_cast<Sprite>(fw.root())->addChild(sk);
    sk->state().setAnimation(0, "move", false);
    fw.juggler().add(std::static_pointer_cast<Animatable>(sk));
    auto armX = [&] { return sk->skeleton().findBone("arm")->worldX; };

    fw.start();
    fw.advanceTime(0.5);
    // The arm moves 10 units in one second, so half a second puts it at 5.
    EXPECT_NEAR(armX(), 5, 1e-4);
    fw.stop();
    fw.advanceTime(0.3);
    EXPECT_NEAR(armX(), 5, 1e-4);  // the clock stands
    sk->advanceTime(0.25);         // by hand
    EXPECT_NEAR(armX(), 7.5, 1e-4);
    sk->setPlaybackRate(2);
    // At rate 2 a step of 0.1 s counts as 0.2 s, which adds 2 to 7.5. The total stays under one
    // second, so the end of the unlooped animation does not interfere.
    sk->advanceTime(0.1);
    EXPECT_NEAR(armX(), 9.5, 1e-4);

    // A weak pointer watches the image without owning it. The display itself stays alive in sk to
    // the end, so the image can expire only if disposal made the display release its own
    // references.
    std::weak_ptr<TextureData> image = atlas->texture()->root();
    sk->removeFromParent(true);
    fw.start();
    fw.advanceTime(0.1);
    EXPECT_EQ(fw.juggler().size(), 0u);
    EXPECT_TRUE(paint(*sk).empty());
    atlas.reset();
    data.reset();
    EXPECT_TRUE(image.expired());  // the skeleton no longer holds the atlas image
}

// Bones written by hand show after updateWorldTransform; advanceTime(0) would
// put a keyed bone back where its animation holds it.
TEST(SkeletonDisplay, HandWrittenBonesFollowTheWorldTransformUpdate) {
    auto atlas = testskel::makeAtlas();
    auto sk = std::make_shared<SkeletonDisplay>(testskel::read(testskel::regionAndMesh(), atlas), atlas);
    sk->state().setAnimation(0, "move", true);
    sk->advanceTime(0.5);
    // The right edge belongs to the mesh, which ends 20 right of the arm: 5 + 20 = 25 here and 100
    // + 20 after the move. The red region ends at -4 and has no say in it.
    const float before = sk->bounds(nullptr).right();
    auto* arm = sk->skeleton().findBone("arm");
    arm->x = 100;
    sk->updateWorldTransform();
    EXPECT_FLOAT_EQ(arm->worldX, 100);
    EXPECT_NEAR(sk->bounds(nullptr).right(), before + 95, 1e-3);  // the mesh moved from x 5 to 100
    sk->advanceTime(0);
    EXPECT_NEAR(arm->worldX, 5, 1e-4);  // the animation's key won
}

TEST(SkeletonDisplay, TweensOfTheTweenClockRunWhileTheFrameworkIsStopped) {
    auto atlas = testskel::makeAtlas();
    Framework fw(nullptr, 200, 200);
    fw.createRoot();
    auto sk = std::make_shared<SkeletonDisplay>(testskel::read(testskel::regionAndMesh(), atlas), atlas);
    std::static_pointer_cast<Sprite>(fw.root())->addChild(sk);
    sk->state().setAnimation(0, "move", false);
    fw.juggler().add(std::static_pointer_cast<Animatable>(sk));
    // A second clock, advanced separately from the framework's juggler, so stopping the framework
    // does not hold it.
    engine::tween::TweenManager tweens;
    engine::tween::TweenVars vars;
    vars.to = {{"x", 100}};
    tweens.to(*sk, 1.0, vars);

    fw.stop();
    for (int i = 0; i < 5; ++i) {
        fw.advanceTime(0.1);
        tweens.advance(0.1);
    }
    EXPECT_NEAR(sk->skeleton().findBone("arm")->worldX, 0, 1e-4);  // framework clock stood
    EXPECT_GT(sk->x(), 0);                                         // the tween moved on
    EXPECT_LT(sk->x(), 100);
    // Brings the tween to 1.1 s of its 1 s length; x must land on 100 exactly and not run past it.
    tweens.advance(0.6);
    EXPECT_DOUBLE_EQ(sk->x(), 100);
}

TEST(FilterProgram, KeyIsTheFilterIdAndTheSnippetFollowsItsState) {
    // The counter is static and shared by the tests, so it is reset to make the ids predictable.
    // The filters get n = 1 and n = 2, and (n << 1) + active gives keys 3 and 5, or 2 and 4 when
    // switched off.
    testskel::TintFilter::count = 0;
    testskel::TintFilter a(0x8EFEFF, 0.5f), b(0xFFFFFF, 1);
    FilterProgram pa(&a), pb(&b);
    EXPECT_EQ(pa.programKey(), 3);
    EXPECT_EQ(pb.programKey(), 5);
    EXPECT_NE(pa.snippet().find("vec2 vTexel = vLocal;"), std::string::npos);
    a.setActive(false), b.setActive(false);
    EXPECT_EQ(pa.programKey(), 2);
    EXPECT_EQ(pb.programKey(), 4);
    EXPECT_EQ(pa.snippet(), "");

    // Inactive: nothing uploaded. Active: the three registers, W and H the image's size.
    ProgramConstants c;
    pa.prepareContext(c, 64, 128);
    EXPECT_EQ(a.prepared, 0);
    EXPECT_EQ(c.fc[1][0], 0);
    a.setActive(true);
    pa.prepareContext(c, 64, 128);
    EXPECT_FLOAT_EQ(c.fc[0][3], 1);
    // The colour bytes are divided by 255: 0x8E is 142, giving 0.5569, and 0xFE is 254, giving
    // 0.9961.
    EXPECT_NEAR(c.fc[1][0], 0.5569f, 1e-4);
    EXPECT_NEAR(c.fc[1][1], 0.9961f, 1e-4);
    EXPECT_FLOAT_EQ(c.fc[1][3], 0.5f);
    // Register 2 holds half the image size divided by the offset, which is 1 here: 64 becomes 32
    // and 128 becomes 64.
    EXPECT_FLOAT_EQ(c.fc[2][0], 32);
    EXPECT_FLOAT_EQ(c.fc[2][1], 64);

    // Uploads past register 2 are dropped rather than written out of bounds.
    ProgramConstants d;
    ConstantsContext ctx(d);
    const float many[16] = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4};
    // Sixteen floats are four registers starting at 0. The third group, all 3s, must still reach
    // register 2 while the fourth is dropped.
    ctx.setFragmentConstants(0, many);
    EXPECT_EQ(d.fc[2][3], 3);
}

TEST(SkeletonDisplay, TintSwitchSetsTheFilterAndEveryDrawUsesItsProgram) {
    auto atlas = testskel::makeAtlas();
    testskel::TintFilter::count = 0;
    // Declared before the display, which is given its address, so that it is destroyed after it.
    testskel::TintFilter tint(0x8EFEFF, 0.5f);
    SkeletonDisplay sk(testskel::read(testskel::regionAndMesh(), atlas), atlas, &tint);
    auto batches = paint(sk);
    ASSERT_EQ(batches.size(), 1u);
    ASSERT_NE(batches[0].program, nullptr);
    EXPECT_EQ(batches[0].program->programKey(), 3);
    sk.setTint(false);
    EXPECT_FALSE(tint.active());
    EXPECT_FALSE(sk.tint());
    // The batch recorded earlier is asked again without repainting: its program reads the filter's
    // state on each call, so the key drops from 3 to 2. This has to come before
    // setFilter(nullptr), after which the old program pointer may no longer be valid.
    EXPECT_EQ(batches[0].program->programKey(), 2);
    sk.setFilter(nullptr);
    EXPECT_EQ(paint(sk)[0].program, nullptr);
}
