// The droplet's build contract, its states, growth and death, its contacts and
// its frame update.
#include <gtest/gtest.h>

#include <cmath>

#include "DropletFixture.h"
#include "game/collisions/CollisionWaterVs.h"

namespace tristate {
namespace {

using testing::DropletFixture;

TEST(WaterBoy, BuildContract) {
    DropletFixture f;
    auto& w = f.make(200, 180, false);
    EXPECT_EQ(w.thisQuantity(), 1);
    ASSERT_EQ(w.ballBodyList.size(), 12u);
    ASSERT_EQ(w.waterPivotJoint.size(), 12u);
    ASSERT_EQ(w.waterDistanceJoint.size(), 36u);
    // Outside the world until shown.
    EXPECT_EQ(w.ballCompound->world(), nullptr);
    // Newest first: list index 0 is ring ball 11 (upper left), index 11 ball 0 (top).
    const auto top = w.ballBodyList[11]->position();
    EXPECT_NEAR(top.x, 200, 1e-9);
    EXPECT_NEAR(top.y, 180 - 25.25, 1e-9);
    // Distance entries 0, 12 and 24 join ring ball 11 with 10, 9 and 7.
    auto ringOf = [&](engine::physics::Body* b) {
        for (int i = 0; i < 12; ++i)
            if (w.ballBodyList[static_cast<std::size_t>(i)].get() == b) return 11 - i;
        return -1;
    };
    EXPECT_EQ(ringOf(w.waterDistanceJoint[0]->body1()), 11);
    EXPECT_EQ(ringOf(w.waterDistanceJoint[0]->body2()), 10);
    EXPECT_EQ(ringOf(w.waterDistanceJoint[12]->body2()), 9);
    EXPECT_EQ(ringOf(w.waterDistanceJoint[24]->body2()), 7);
    EXPECT_NEAR(w.waterDistanceJoint[0]->jointMax(), 13.0704, 1e-4);
    EXPECT_NEAR(w.waterDistanceJoint[24]->jointMax(), 43.7343, 1e-4);
    // Rest weights at rotation 0: ball 5 x 4.5, balls 4 and 6 x 12, balls 3 and 7 x 7.5, others x 1.
    const double g = w.defaultGravMass();
    const double expected[12] = {1, 1, 1, 7.5, 12, 4.5, 12, 7.5, 1, 1, 1, 1};
    for (int j = 0; j < 12; ++j)
        EXPECT_NEAR(w.ballBodyList[static_cast<std::size_t>(11 - j)]->gravMass(), g * expected[j], 1e-9) << j;
    // The angle cache is keyed by repeated addition; ball 3's sine there is not exactly 0.
    const double a3 = WaterBoy::ringAngle(3);
    ASSERT_TRUE(WaterBoy::angleSinCosArr().count(a3));
    EXPECT_NE(WaterBoy::angleSinCosArr().at(a3).cos, 0.0);
    // User data of a ball and the centre.
    const auto& ud = w.ballBodyList[0]->shapes()[0]->userData();
    EXPECT_EQ(ud.value<int>("thisQuantity", 0), 1);
    EXPECT_EQ(WaterBoy::fromUserData(ud), &w);
    EXPECT_EQ(ud.value<int>("webJump", -1), 0);
    EXPECT_TRUE(ud.value<bool>("canUse", false));
    EXPECT_EQ(w.ballSensor->userData().value<std::string>("type", ""), "1");
    EXPECT_TRUE(w.ballSensor->userData().has("lensFlare"));
    // The next droplet of the level takes the next id.
    auto second = WaterBoy::make({500, 180});
    EXPECT_EQ(second->thisQuantity(), 2);
    second->dispose();
}

}  // namespace
}  // namespace tristate
