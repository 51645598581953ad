// The swipe scheme: angle bands by state, speed bands, the desktop keys, the
// to-water permission and the input switch.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "DropletWorld.h"
#include "UIControls/joystick/Joystick.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/runtime/Runtime.h"
#include "events/Listener.h"
#include "game/tiles/WaterTermometr.h"

namespace tristate {
namespace {

constexpr double kDeg = M_PI / 180;

struct Raised {
    std::string type;
    double value = std::nan("");
};

struct Controls {
    testing::DropletWorld world;
    engine::runtime::RuntimeScope runtime;
    WaterTermometr meter{6, 3, 1, 8.0 / 6, 1};
    std::shared_ptr<engine::display::DisplayObjectContainer> quad = std::make_shared<engine::display::DisplayObjectContainer>();
    Joystick joystick{quad};
    std::vector<Raised> raised;
    Controls() {
        Options::waterBoyTermometr = &meter;
        for (const char* t : {Joystick::RIGHT, Joystick::LEFT, Joystick::NONE, Joystick::DOUBLE, Joystick::TO_WATER})
            joystick.addEventListener(t, [this, t](engine::display::Event& e) {
                const double* d = std::any_cast<double>(&e.data());
                raised.push_back({t, d ? *d : std::nan("")});
            });
    }
    ~Controls() { Options::waterBoyTermometr = nullptr; }
    // A swipe in the b convention of the bands (counter-clockwise, y up), as the recogniser reports it.
    Raised swipe(double bDegrees, double length = 100, double time = 100) {
        raised.clear();
        joystick.onSwipe(-bDegrees * kDeg, length, time);
        return raised.empty() ? Raised{} : raised.back();
    }
};

struct Band {
    bool water;
    double degrees;
    const char* type;
};

TEST(Joystick, AngleBandsByState) {
    Controls c;
    const Band cases[] = {
        {true, 35, "right"},  {true, 36, "double"},  {true, 145, "left"},    {true, 255, "left"},  {true, 256, "double"},
        {true, 285, "right"}, {true, 0, "right"},    {true, 90, "double"},   {false, 75, "right"}, {false, 90, "double"},
        {false, 105, "left"}, {false, 76, "double"}, {false, 270, "double"},
    };
    // The bounds, fed as the stored constants are made (degrees x pi/180).
    for (const auto& b : cases)
        EXPECT_STREQ(Joystick::classify(b.degrees * (M_PI / 180), b.water), b.type)
            << b.degrees << (b.water ? " water" : " ice or gas");
    // A swipe reads the state at its moment: a gas droplet runs on a 60 degree swipe.
    EXPECT_EQ(c.swipe(60).type, "double");
    for (int i = 0; i < 6; ++i) c.meter.addTick();
    EXPECT_EQ(c.swipe(60).type, "right");
    c.meter.toDefault();
    EXPECT_NEAR(c.swipe(36).value, 36 * kDeg, 1e-12);
    EXPECT_NEAR(c.swipe(270).value, 1.5 * M_PI, 1e-12);
    // Straight right arrives as b = 2 pi and is a run, never a "double".
    EXPECT_EQ(c.swipe(0).type, "right");
    EXPECT_EQ(c.joystick.state, "right");
    c.swipe(90);
    EXPECT_EQ(c.joystick.state, "right");  // "double" never becomes the state
}

TEST(Joystick, SpeedBands) {
    Controls c;
    EXPECT_DOUBLE_EQ(c.swipe(0, 75, 50).value, 0.4);
    EXPECT_DOUBLE_EQ(c.swipe(0, 140, 50).value, 0.7);
    EXPECT_DOUBLE_EQ(c.swipe(0, 75, 26).value, 1);
    EXPECT_DOUBLE_EQ(c.swipe(0, 75, 0).value, 1);
    // The speed of either payload form is finite.
    EXPECT_DOUBLE_EQ(Joystick::moveSpeedOf(std::any(0.7)), 0.7);
    EXPECT_DOUBLE_EQ(Joystick::moveSpeedOf(std::any(Joystick::Move{-1, true})), -1);
    EXPECT_DOUBLE_EQ(Joystick::moveSpeedOf(std::any(std::string("x"))), 1);
    EXPECT_DOUBLE_EQ(Joystick::moveSpeedOf(std::any(std::nan(""))), 1);
}

TEST(Joystick, DesktopKeysActOncePerPress) {
    Controls c;
    auto& rt = c.runtime.runtime();
    rt.keyDown(65);
    rt.keyDown(65, false, true);  // auto-repeat
    rt.keyUp(65);
    rt.keyDown(68);
    rt.keyUp(68);
    rt.keyDown(32);  // no jump key in this scheme
    rt.keyDown(83);  // S before canToWater: nothing, and its release neither
    rt.keyUp(83);
    ASSERT_EQ(c.raised.size(), 2u);
    EXPECT_EQ(c.raised[0].type, "left");
    EXPECT_DOUBLE_EQ(c.raised[0].value, 1);
    EXPECT_EQ(c.raised[1].type, "right");
    c.joystick.toWater();
    testing::DropletWorld::advance(1.01);
    ASSERT_TRUE(c.joystick.canToWater);
    rt.keyDown(83);
    ASSERT_EQ(c.raised.size(), 3u);
    EXPECT_EQ(c.raised[2].type, "double");
    EXPECT_NEAR(c.raised[2].value, 1.5 * M_PI, 1e-12);
    c.joystick.dispose();
    rt.keyDown(65);
    EXPECT_EQ(c.raised.size(), 3u);
}

TEST(Joystick, ToWaterPermissionAndInputSwitch) {
    Controls c;
    c.joystick.toWater();
    testing::DropletWorld::advance(0.5);
    c.joystick.toJump();
    testing::DropletWorld::advance(1);
    EXPECT_FALSE(c.joystick.canToWater);
    c.joystick.toWater();
    testing::DropletWorld::advance(0.6);
    c.joystick.toWater();  // restarts the delay
    testing::DropletWorld::advance(0.6);
    EXPECT_FALSE(c.joystick.canToWater);
    testing::DropletWorld::advance(0.41);
    EXPECT_TRUE(c.joystick.canToWater);

    // Swipes reach the controller through the recogniser on the quad once play starts.
    c.joystick.initListener();
    ASSERT_TRUE(c.joystick.swipeListener());
    EXPECT_DOUBLE_EQ(c.joystick.swipeListener()->endLength, 75);
    c.joystick.setSwipeListenerEndLength(Joystick::END_LENGTH_FROM_ICE);
    EXPECT_DOUBLE_EQ(c.joystick.swipeListener()->endLength, 150);
    c.joystick.joystickOff();
    c.joystick.joystickOff();
    c.joystick.joystickOn();
    EXPECT_TRUE(c.joystick.isJoystickOn());
    EXPECT_TRUE(c.joystick.swipeListener()->hasEventListener("angle_time_swipe"));
    c.joystick.joystickOff();
    EXPECT_FALSE(c.joystick.swipeListener()->hasEventListener("angle_time_swipe"));

    // Locks change nothing in this scheme.
    c.joystick.lockButton(true, false);
    EXPECT_EQ(c.swipe(180).type, "left");

    // maybeHideSlider raises "none" only when a window, the debug scroller or a free camera asks.
    Options::isShowWindow = false;
    Options::cameraToHero = true;
    c.raised.clear();
    EXPECT_FALSE(c.joystick.maybeHideSlider());
    EXPECT_TRUE(c.raised.empty());
    Options::isShowWindow = true;
    EXPECT_TRUE(c.joystick.maybeHideSlider());
    EXPECT_EQ(c.raised.back().type, "none");
    EXPECT_EQ(c.joystick.state, "none");
}

}  // namespace
}  // namespace tristate

#include "Main.h"
#include "engine/display/Framework.h"
#include "managers/touchManager/TouchManager.h"

namespace tristate {
namespace {

// A drag on the screen, as the display framework delivers it, reaches the controls
// through the full-screen touch surface and the recogniser.
TEST(Joystick, ADragOnTheScreenReachesTheControls) {
    Main::setDeviceViewPort(1024, 640);
    Main::setViewPort(Main::SMART_HEIGHT, 1024, 640);
    engine::runtime::RuntimeScope runtime;
    WaterTermometr meter(6, 3, 1, 8.0 / 6, 1);
    Options::waterBoyTermometr = &meter;
    {
        engine::display::Framework fw(nullptr, 1024, 640);
        fw.createRoot();
        TouchManager::init();
        auto root = std::static_pointer_cast<engine::display::DisplayObjectContainer>(fw.root());
        root->addChild(TouchManager::touchQuad);
        Joystick joystick(TouchManager::touchQuad);
        std::vector<Raised> raised;
        for (const char* t : {Joystick::RIGHT, Joystick::LEFT, Joystick::DOUBLE})
            joystick.addEventListener(t, [&raised, t](engine::display::Event& e) {
                const double* d = std::any_cast<double>(&e.data());
                raised.push_back({t, d ? *d : std::nan("")});
            });
        auto drag = [&](float x0, float y0, float x1, float y1) {
            using engine::display::TouchPhase;
            fw.handleWindowTouch(TouchPhase::Began, x0, y0);
            runtime->clock().advance(1);
            fw.handleWindowTouch(TouchPhase::Moved, (x0 + x1) / 2, (y0 + y1) / 2);
            runtime->clock().advance(40);
            fw.handleWindowTouch(TouchPhase::Moved, x1, y1);
            fw.handleWindowTouch(TouchPhase::Ended, x1, y1);
        };
        drag(100, 300, 250, 300);  // before play starts: nothing listens
        EXPECT_TRUE(raised.empty());
        joystick.initListener();
        drag(100, 300, 250, 300);  // 150 px right in 40 ms: the fastest band
        ASSERT_EQ(raised.size(), 1u);
        EXPECT_EQ(raised[0].type, "right");
        EXPECT_DOUBLE_EQ(raised[0].value, 1);
        drag(500, 400, 500, 200);  // straight up: a jump
        ASSERT_EQ(raised.size(), 2u);
        EXPECT_EQ(raised[1].type, "double");
        EXPECT_NEAR(raised[1].value, M_PI / 2, 1e-12);
        joystick.dispose();
        TouchManager::resetStatics();
    }
    Options::waterBoyTermometr = nullptr;
    Main::resetStatics();
}

}  // namespace
}  // namespace tristate
