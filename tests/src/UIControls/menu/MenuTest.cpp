// The level map on a small layout: its scroll bounds, the level buttons' looks
// from stored progress, and the droplet's jumps with the navigation guards.
#include <gtest/gtest.h>

#include <algorithm>

#include "MapFixture.h"
#include "UIControls/menu/MapPanels.h"
#include "UIControls/window/StartWindow.h"
#include "engine/display/TouchEvent.h"
#include "game/hero/HeroInMenu.h"
#include "models/LevelsModel.h"

namespace tristate::testing {
namespace {

namespace display = engine::display;

class MenuTest : public MapFixture {
protected:
    // A touch of the map in the given phase at a global x.
    void touch(display::TouchPhase phase, float x, int count = 1) {
        std::vector<display::Touch> touches;
        for (int i = 0; i < count; ++i) {
            display::Touch t;
            t.id = i;
            t.phase = phase;
            t.globalX = x;
            t.globalY = 300;
            t.target = map_->bgImageContainer()->childAt(0)->weak_from_this();
            touches.push_back(t);
        }
        display::TouchEvent e(touches);
        map_->onTouch(e);
    }
};

TEST_F(MenuTest, BuildsFromTheLayoutAndDragsWithinItsEnds) {
    setProgress("3", "1");
    auto& map = openMap();
    ASSERT_TRUE(map.built());
    const double s = 640.0 / 720;
    EXPECT_EQ(map.levelItems().size(), 6u);
    // Positions are the layout's centres times the scale; the professor's record is "0".
    EXPECT_NEAR(map.levelItemDic().at("2").x, 400 * s, 1e-3);
    EXPECT_NEAR(map.levelItemDic().at("2").y, 300 * s, 1e-3);
    EXPECT_NEAR(map.levelItemDic().at("0").x, 90 * s, 1e-3);
    EXPECT_TRUE(map.levelItemDic().count("6"));    // a number param names the level too
    EXPECT_TRUE(map.levelItemDic().count("101"));  // the secret flower
    // The strip: two backgrounds, then the coming-soon panel overlapping its end by 35.
    const double strip = 2560 * s;
    EXPECT_NEAR(static_cast<double>(map.comingSoon()->x()), strip - 35, 1e-2);
    EXPECT_GT(Menu::maxBgWidth, strip);
    const double lowest = 1024 - Menu::maxBgWidth;
    EXPECT_DOUBLE_EQ(map.scrollX(), 0);  // level 1 lies left of the centre: the map stays at its left end

    struct Drag {
        float from, to;
        double expected;
    };
    for (const Drag& d : {Drag{500, 800, 0}, Drag{900, 400, -500}, Drag{900, -9000, lowest}, Drag{0, 20000, 0}}) {
        touch(display::TouchPhase::Began, d.from);
        touch(display::TouchPhase::Moved, d.to);
        EXPECT_NEAR(map.scrollX(), d.expected, 1e-3) << d.from << " -> " << d.to;
        touch(display::TouchPhase::Ended, d.to);
        EXPECT_NEAR(map.scrollX(), d.expected, 1e-3) << "released";
        EXPECT_NEAR(-*Menu::_nowStartPosX, d.expected, 1e-3);
        // All four scrolling layers share the x; the backgrounds' holder stays.
        EXPECT_EQ(map.heroContainer()->x(), map.buttonBgContainer()->x());
        EXPECT_EQ(map.bgImageContainer()->x(), map.buttonContainer()->x());
    }
    // An event of two touches ends the drag where it stands.
    touch(display::TouchPhase::Began, 600);
    touch(display::TouchPhase::Moved, 500);
    touch(display::TouchPhase::Moved, 300, 2);
    EXPECT_NEAR(map.scrollX(), -100, 1e-3);
    touch(display::TouchPhase::Moved, 100);  // no drag any more
    EXPECT_NEAR(map.scrollX(), -100, 1e-3);
}

TEST_F(MenuTest, OpensCentredOnTheDropletAndReusesTheLayout) {
    setProgress("6", "5");
    auto& map = openMap();
    const double s = 640.0 / 720;
    EXPECT_NEAR(static_cast<double>(map.hero()->x()), 2000 * s, 1e-3);
    EXPECT_NEAR(map.scrollX(), 512 - 2000 * s, 1e-3);  // centred, within the ends
    EXPECT_EQ(map.lastLvlName(), "5");                 // the item under the droplet pulses
    // A second map of the run: the same parsed layout, centred on the droplet again.
    Options::progressModel->saveCurrentPosition("6");
    auto* layout = Options::svgMenu;
    auto& again = openMap();
    EXPECT_EQ(Options::svgMenu, layout);
    EXPECT_NEAR(again.scrollX(), 512 - 2200 * s, 1e-3);
    // A stored position without a record puts the droplet on level 1.
    Options::progressModel->saveCurrentPosition("77");
    auto& third = openMap();
    EXPECT_NEAR(static_cast<double>(third.hero()->x()), 200 * s, 1e-3);
    EXPECT_EQ(third.lastLvlName(), "1");
    EXPECT_THROW(Menu(), std::logic_error);
}

TEST_F(MenuTest, ButtonLooksFollowTheStoredProgressAndResults) {
    setProgress("3", "2");
    Options::levelsModel->saveNormalGameResult(Value::array({"H", "O", "H"}), LevelRef{1});
    Options::levelsModel->saveNormalGameResult(Value::array({"H", "O"}), LevelRef{2});
    Options::configModel->levelsParam["4"] = Value::parse(R"({"smallLight": {"count": "3", "time": "20"}})");
    openMap();
    struct Look {
        const char* id;
        bool locked, touchable, star, lit;
        float textAlpha;
    };
    for (const Look& l :
         {Look{"1", false, true, true, true, 1}, Look{"2", false, true, true, false, 1}, Look{"3", false, true, true, false, 1},
          Look{"4", true, false, false, false, 0.5f}, Look{"5", true, false, false, false, 0.5f}}) {
        auto& it = item(l.id);
        EXPECT_EQ(it.isLock(), l.locked) << l.id;
        EXPECT_EQ(it.button->touchable(), l.touchable) << l.id;
        EXPECT_EQ(it.atoms().size(), l.star ? 1u : 0u) << l.id;
        EXPECT_EQ(it.atomLit(), l.lit) << l.id;
        EXPECT_FLOAT_EQ(it.textField->alpha(), l.textAlpha) << l.id;
        EXPECT_EQ(it.hasEventListener(), !l.locked) << l.id;
    }
    EXPECT_EQ(item("3").upStateName(), LevelItem::ACTIVE_BUTTON_NAME);  // the furthest level is current
    EXPECT_EQ(item("1").upStateName().rfind("button_green_00", 0), 0u);
    EXPECT_EQ(item("5").upStateName().rfind("closed_blue_button_00", 0), 0u);
    EXPECT_EQ(item("4").upStateName(), "button_purple");  // a firefly level is purple, locked too
    EXPECT_EQ(item("1").textField->text(), "1");
    // A firefly result with its star lights level 2's star; only level 2 redraws.
    auto* starOfOne = item("1").atoms().front().get();
    Options::levelsModel->saveSmallLightGameResult(Value::parse(R"({"star": true, "count": 3})"), LevelRef{2});
    EXPECT_TRUE(item("2").atomLit());
    EXPECT_EQ(item("1").atoms().front().get(), starOfOne);
    // Setting a state to the value it has changes nothing, not even the picture variant.
    const std::string before = item("1").upStateName();
    item("1").setIsLock(false);
    item("1").setIsActive(false);
    EXPECT_EQ(item("1").upStateName(), before);
    // The secret flower is always locked and takes no touch.
    EXPECT_TRUE(item("101").isLock());
    EXPECT_FALSE(item("101").button->touchable());
}

TEST_F(MenuTest, AFreshProgressOpensLevelOneOnly) {
    Options::progressModel->clear();  // "firstRun": nothing stored
    openMap();
    EXPECT_EQ(Options::progressModel->currentLevel(), "1");
    EXPECT_FALSE(item("1").isLock());
    EXPECT_EQ(item("1").upStateName(), LevelItem::ACTIVE_BUTTON_NAME);
    EXPECT_TRUE(item("1").hasEventListener());
    EXPECT_TRUE(item("2").isLock());
    EXPECT_FALSE(map_->heroMoveParam().has_value());
}

TEST_F(MenuTest, ATapJumpsInAnArcAndOpensTheLevelOnLanding) {
    setProgress("4", "3");
    auto& map = openMap();
    const double s = 640.0 / 720;
    ASSERT_TRUE(map.canGotToLevel());
    item("2").trigger();
    EXPECT_TRUE(map.isHeroMove());
    EXPECT_FALSE(map.canGotToLevel());
    // A second tap during the jump, on this or another level, does nothing.
    item("4").trigger();
    // From level 3 (y 400) up to level 2 (y 300): the apex is 50 above the higher point.
    advance(0.13);
    EXPECT_NEAR(static_cast<double>(map.hero()->x()), 600 * s, 1e-3);  // it leaves 0.15 s after the tap
    double top = 1e9;
    for (int i = 0; i < 120; ++i) {
        engine::tween::TweenManager::shared().advance(1.0 / 240);
        top = std::min(top, static_cast<double>(map.hero()->y()));
    }
    EXPECT_NEAR(top, 300 * s - 50, 0.5);
    EXPECT_NEAR(static_cast<double>(map.hero()->x()), 400 * s, 1e-3);
    EXPECT_NEAR(static_cast<double>(map.hero()->y()), 300 * s, 1e-3);
    EXPECT_TRUE(clicked_.empty());  // landed at 0.55 s; the jump completes at 1.1 s
    advance(0.6);
    ASSERT_EQ(clicked_, std::vector<std::string>{"2"});
    EXPECT_EQ(Options::progressModel->currentPosition(), "2");
    EXPECT_TRUE(map.isHeroMove());  // until the root has opened the start window
    EXPECT_EQ(map.lastLvlName(), "2");
    // A locked level has no tap handler at all.
    EXPECT_FALSE(item("5").hasEventListener());
}

// The jump's guards refuse while a start window is open; the refused tap must not
// leave the map deaf to taps until it is built again.
TEST_F(MenuTest, ARefusedJumpOpensTheTapGateAgain) {
    setProgress("4", "3");
    auto& map = openMap();
    auto window = std::make_shared<StartWindow>(LevelRef{3});
    Options::startWindow = window.get();
    item("2").trigger();
    EXPECT_FALSE(map.isHeroMove());
    EXPECT_TRUE(map.canGotToLevel());
    Menu::removeStartWindow();
    // The professor's button after a jump onto record "0" carries the level handler;
    // its name "intro" has no record: refused, and the gate opens again.
    map.levelItemUnlock("0");
    map.levelItem("0")->trigger();
    EXPECT_TRUE(map.canGotToLevel());
    item("2").trigger();
    EXPECT_TRUE(map.isHeroMove());
}

TEST_F(MenuTest, BuildTimeJumps) {
    struct Case {
        const char* name;
        std::string furthest, position;
        int lastStarted;
        int wonLast;    // 0: none
        int openLevel;  // -1: none asked for
        bool jumps, opens;
        std::string target;
    };
    for (const Case& c : {
             Case{"asked-for level opens", "4", "4", 0, 0, 2, true, true, "2"},
             Case{"level 0 is no level", "4", "4", 0, 0, 0, false, false, ""},
             Case{"beyond the map", "4", "4", 0, 0, 81, false, false, ""},
             Case{"newly reached level", "4", "3", 3, 3, -1, true, false, "4"},
             Case{"replay two before", "4", "2", 2, 2, -1, false, false, ""},
             Case{"furthest never won only", "4", "3", 3, 0, -1, false, false, ""},
         }) {
        SCOPED_TRACE(c.name);
        Options::levelsModel->clear();
        setProgress(c.furthest, c.position);
        Options::levelID = LevelRef{c.lastStarted};
        if (c.wonLast > 0) Options::levelsModel->saveNormalGameResult(Value::array({"H"}), LevelRef{c.wonLast});
        if (c.openLevel >= 0) Menu::openLevelID = LevelRef{c.openLevel};
        clicked_.clear();
        auto& map = openMap();
        EXPECT_FALSE(Menu::openLevelID.has_value());
        EXPECT_EQ(map.isHeroMove(), c.jumps);
        advance(1.2);
        EXPECT_EQ(clicked_.size(), c.opens ? 1u : 0u);
        if (c.jumps) {
            EXPECT_EQ(Options::progressModel->currentPosition(), c.target);
            EXPECT_EQ(item(c.target).upStateName(), LevelItem::ACTIVE_BUTTON_NAME);
        }
        if (!c.opens) {
            EXPECT_TRUE(map.canGotToLevel());
        }
    }
}

TEST_F(MenuTest, LeavingDuringAJumpStoresAndRaisesNothing) {
    setProgress("4", "3");
    openMap();
    item("1").trigger();
    advance(0.5);
    closeMap();
    advance(1.0);
    EXPECT_TRUE(clicked_.empty());
    EXPECT_EQ(Options::progressModel->currentPosition(), "3");
    EXPECT_EQ(Menu::inst, nullptr);
}

}  // namespace
}  // namespace tristate::testing
