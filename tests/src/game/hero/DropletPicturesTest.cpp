// The droplet with the sample pack's pictures: its body skeletons, face and
// overlays come from the asset store, follow the ring and the states, and give
// every skeleton reference back when disposed.
#include <gtest/gtest.h>

#include "DropletFixture.h"
#include "SamplePack.h"
#include "engine/display/Quad.h"
#include "engine/particledisplay/ParticleDisplay.h"
#include "game/hero/FaceHero.h"
#include "storage/AssetsStorage.h"

namespace tristate {
namespace {

class DropletPictures : public ::testing::Test {
protected:
    testing::SamplePack pack_;
};

TEST_F(DropletPictures, SkeletonsFollowTheRingAndTheStatesAndAreReleased) {
    auto& counts = AssetsStorage::skeletonJsonCountDictionary;
    testing::DropletFixture f;
    f.floorBox(400, 400, 2000, 100);
    auto& w = f.make(400, 300);
    ASSERT_TRUE(w.liveSkeleton().hasPicture());
    ASSERT_TRUE(w.dieSkeleton().hasPicture());
    EXPECT_EQ(counts["DropBody2"], 2);  // live skeleton and its twin
    EXPECT_EQ(counts["DropFace"], 1);
    EXPECT_EQ(counts["Boil"], 6);
    EXPECT_GT(w.faceHero()->timeToDie, 0);
    ASSERT_TRUE(w.rayParam());
    EXPECT_FLOAT_EQ(w.rayParam()->rayImage->height(), 0);
    EXPECT_EQ(w.rayParam()->rayState, "hide");
    ASSERT_TRUE(w.cloudParticles());
    EXPECT_FALSE(w.cloudParticles()->emitting());
    f.frames(48);
    // Bone k of the drawn skeleton follows ring ball k - 1, four times its offset (y up).
    auto& bones = w.liveSkeleton().display()->skeleton().bones();
    ASSERT_GE(bones.size(), 13u);
    for (int k = 1; k <= 12; ++k) {
        EXPECT_FLOAT_EQ(bones[static_cast<std::size_t>(k)].x, static_cast<float>(w.liveSkeleton().bone(k).x)) << k;
        EXPECT_FLOAT_EQ(bones[static_cast<std::size_t>(k)].y, static_cast<float>(w.liveSkeleton().bone(k).y)) << k;
    }
    EXPECT_NE(bones[1].y, 0.f);
    // The live skin follows the state; the tint is on only for water.
    auto& m = *w.termometr;
    for (int i = 0; i < 6; ++i) m.removeTick();
    EXPECT_EQ(w.liveSkeleton().skin(), "ICE");
    EXPECT_FALSE(w.liveSkeleton().display()->tint());
    m.toDefault();
    EXPECT_TRUE(w.liveSkeleton().display()->tint());
    // A cloud emits its particles; back to water they stop.
    for (int i = 0; i < 6; ++i) m.addTick();
    EXPECT_TRUE(w.cloudParticles()->emitting());
    m.toDefault();
    EXPECT_FALSE(w.cloudParticles()->emitting());
    // The twin joins the death holder when the droplet dies and fades in.
    w.doDie();
    testing::DropletWorld::advance(0.2);
    EXPECT_GT(w.dieSkeleton().display()->alpha(), 0.f);
    EXPECT_NE(w.dieSkeleton().display()->parent(), nullptr);
    w.dispose();
    for (const char* name : {"DropBody2", "DropFace", "Boil"}) EXPECT_EQ(counts.count(name), 0u) << name;
}

}  // namespace
}  // namespace tristate
