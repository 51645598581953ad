/*
 * Checks the touch surfaces that TouchManager builds in init(): their size and place on the
 * logical screen, and which of them take touches. Screen size and control scheme are static state
 * that must be set before init(), since the surfaces are built from them.
 */
#include "managers/touchManager/TouchManager.h"

#include <gtest/gtest.h>

#include "Main.h"
#include "Options.h"

namespace tristate {
namespace {

class TouchManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Main::setDeviceViewPort(1280, 640);
        // With the height held at 640, the width follows the device's 2:1 shape: 640 * 1280 / 640
        // = 1280, not the 1024 passed in.
        Main::setViewPort(Main::SMART_HEIGHT, 1024, 640);  // logical screen 1280 x 640
    }
    void TearDown() override {
        TouchManager::resetStatics();
        // The tests overwrite the scheme, so the value they start from is put back here.
        Options::joystickID = "swipes";
        Main::resetStatics();
    }
};

TEST_F(TouchManagerTest, SurfacesCoverTheScreenAndOnlyTheWebContainerWaitsForPlay) {
    TouchManager::init();
    const auto& full = *TouchManager::touchQuad;
    EXPECT_FLOAT_EQ(full.width(), 1280);
    EXPECT_FLOAT_EQ(full.height(), 640);
    EXPECT_FLOAT_EQ(full.x(), 0);
    EXPECT_FLOAT_EQ(full.alpha(), 0);
    EXPECT_TRUE(full.touchable());  // transparent but still catches touches

    const auto& right = *TouchManager::touchRightQuad;
    // The right half starts at 1280 / 2 = 640.
    EXPECT_FLOAT_EQ(right.x(), 640);
    EXPECT_FLOAT_EQ(right.width(), 640);
    EXPECT_FLOAT_EQ(right.height(), 640);
    EXPECT_FALSE(right.touchable());  // "swipes": hidden and deaf
    EXPECT_FALSE(right.visible());

    EXPECT_TRUE(TouchManager::touchSprite->touchable());
    EXPECT_FALSE(TouchManager::touchWebSprite->touchable());
    EXPECT_FLOAT_EQ(TouchManager::touchWebSprite->alpha(), 0);
    TouchManager::doReady();
    EXPECT_TRUE(TouchManager::touchWebSprite->touchable());

    EXPECT_EQ(TouchManager::touchAngle, 0);
    EXPECT_EQ(TouchManager::touchIterAngle, 0);
    EXPECT_EQ(TouchManager::deltaWebY, 0);
}

TEST_F(TouchManagerTest, RightHalfTakesTouchesOnlyInTheJoystickScheme) {
    Options::joystickID = "joystick";
    TouchManager::init();
    EXPECT_TRUE(TouchManager::touchRightQuad->touchable());
    EXPECT_TRUE(TouchManager::touchRightQuad->visible());
    Options::joystickID = "buttons";
    // A scheme changed after init() is applied by this call, without rebuilding the surfaces.
    TouchManager::updateJoystickID();
    EXPECT_FALSE(TouchManager::touchRightQuad->touchable());
    EXPECT_FALSE(TouchManager::touchRightQuad->visible());
}

}  // namespace
}  // namespace tristate
