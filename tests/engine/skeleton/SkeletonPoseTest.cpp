#include "engine/skeleton/Skeleton.h"

#include <gtest/gtest.h>

#include "Fixture.h"
#include "engine/skeleton/DrawList.h"

namespace engine::skeleton {
namespace {

using test::FakeAtlas;

class SkeletonPoseTest : public ::testing::Test {
protected:
    FakeAtlas atlas;
    std::shared_ptr<SkeletonData> data = test::readFixture(atlas);
};

TEST_F(SkeletonPoseTest, SetupPoseWorldTransforms) {
    ASSERT_TRUE(data);
    Skeleton sk(data);
    const Bone& arm = *sk.findBone("arm");
    EXPECT_NEAR(arm.worldX, 10, 1e-5);
    EXPECT_NEAR(arm.worldY, 20, 1e-5);
    EXPECT_NEAR(arm.worldRotationX(), 90, 1e-4);
    float tipX, tipY;
    arm.localToWorld(arm.data->length, 0, tipX, tipY);
    EXPECT_NEAR(tipX, 10, 1e-4);
    EXPECT_NEAR(tipY, 70, 1e-4);

    // Writable bones and the skeleton's own mirror and position.
    Bone& root = *sk.rootBone();
    EXPECT_EQ(sk.boneAt(1), &arm);
    EXPECT_EQ(sk.boneAt(2), nullptr);
    root.rotation = 90;
    sk.scaleX = -1;
    sk.x = 100;
    sk.updateWorldTransform();
    // Root turned a quarter: the arm's offset (10, 20) becomes (-20, 10), then mirrored in x.
    EXPECT_NEAR(arm.worldX, 100 + 20, 1e-4);
    EXPECT_NEAR(arm.worldY, 10, 1e-4);
    sk.setBonesToSetupPose();
    EXPECT_FLOAT_EQ(root.rotation, 0);
}

TEST_F(SkeletonPoseTest, DrawListHoldsRegionAndWeightedMesh) {
    ASSERT_TRUE(data);
    Skeleton sk(data);
    DrawList list;
    buildDrawList(sk, list);
    ASSERT_EQ(list.items.size(), 2u);
    const DrawItem& body = list.items[0];
    EXPECT_EQ(body.vertexCount, 4u);
    EXPECT_EQ(body.indexCount, 6u);
    EXPECT_EQ(body.texture, &atlas);
    // Vertex 1 is half on the root (10, -10), half on the arm (20, 30).
    EXPECT_NEAR(list.positions[2], 15, 1e-4);
    EXPECT_NEAR(list.positions[3], 10, 1e-4);
    // Vertex 2 is on the arm alone: local (10, 10) → (0, 30).
    EXPECT_NEAR(list.positions[4], 0, 1e-4);
    EXPECT_NEAR(list.positions[5], 30, 1e-4);

    const DrawItem& hand = list.items[1];
    EXPECT_EQ(hand.firstVertex, 4u);
    EXPECT_EQ(hand.blend, BlendMode::Additive);
    // Region corner BL: local (-5, -5) on the arm → (15, 15); uv (u, v2).
    EXPECT_NEAR(list.positions[8], 15, 1e-4);
    EXPECT_NEAR(list.positions[9], 15, 1e-4);
    EXPECT_FLOAT_EQ(list.uvs[8], 0.5f);
    EXPECT_FLOAT_EQ(list.uvs[9], 0.25f);
    EXPECT_NEAR(list.colors[4 * 4 + 3], 128 / 255.f, 1e-6);
    float minX, minY, maxX, maxY;
    ASSERT_TRUE(list.bounds(minX, minY, maxX, maxY));
    EXPECT_NEAR(minX, -10, 1e-4);  // the mesh's root-bound corners reach -10
    EXPECT_NEAR(minY, -10, 1e-4);
    EXPECT_NEAR(maxY, 35, 1e-4);  // the hand's top corners: local y 10 → world 20 + 15

    // Mesh rendering off, and a slot whose colour alpha is zero, leave items out.
    buildDrawList(sk, list, {.meshes = false});
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_EQ(list.items[0].firstVertex, 0u);
    sk.findSlot("hand")->color.a = 0;
    buildDrawList(sk, list, {.meshes = false});
    EXPECT_TRUE(list.items.empty());
}

TEST_F(SkeletonPoseTest, SkinsSwapAttachments) {
    ASSERT_TRUE(data);
    Skeleton sk(data);
    Slot& hand = *sk.findSlot("hand");
    const Attachment* plain = hand.attachment;
    ASSERT_TRUE(plain);
    EXPECT_FALSE(sk.setSkin("SUMMER"));
    EXPECT_EQ(sk.skin(), nullptr);
    ASSERT_TRUE(sk.setSkin("ICE"));
    EXPECT_NE(hand.attachment, plain);
    EXPECT_EQ(hand.attachment->path, "hand_ice");
    // The ice picture is stored turned: its upright bottom-left is at (u2, v2).
    DrawList list;
    buildDrawList(sk, list);
    EXPECT_FLOAT_EQ(list.uvs[8], 0.75f);
    EXPECT_FLOAT_EQ(list.uvs[9], 1.0f);
    // Slots the skin does not hold come from the default skin.
    EXPECT_EQ(sk.findSlot("body")->attachment, data->defaultSkin->find(0, "body"));

    hand.setAttachment(nullptr);
    sk.setSlotsToSetupPose();
    EXPECT_EQ(hand.attachment->path, "hand_ice");
    EXPECT_TRUE(sk.setAttachment("hand", ""));
    EXPECT_EQ(hand.attachment, nullptr);
    EXPECT_FALSE(sk.setAttachment("hand", "glove"));
    EXPECT_FALSE(sk.setAttachment("foot", "hand"));
}

}  // namespace
}  // namespace engine::skeleton
