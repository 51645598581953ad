// The on-screen and tilt control schemes (arrow buttons, arrow pad, slider, jump
// taps, tilt polling, tutorial locks), their buttons and the tilt reader, driven by
// touches as the display framework delivers them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "DropletFixture.h"
#include "DropletWorld.h"
#include "Main.h"
#include "Options.h"
#include "SamplePack.h"
#include "UIControls/joystick/Joystick.h"
#include "UIControls/joystick/JoystickButton.h"
#include "engine/display/Framework.h"
#include "engine/runtime/Runtime.h"
#include "engine/skeletondisplay/SkeletonDisplay.h"
#include "game/Game.h"
#include "game/collisions/CollisionWaterVs.h"
#include "managers/Gyroscope.h"
#include "managers/PauseManager.h"
#include "managers/touchManager/TouchManager.h"
#include "tutorial/TutorialFirstAnimation.h"

namespace tristate {
namespace {

using engine::display::TouchPhase;
constexpr double kDeg = M_PI / 180;

// One raised event: its type and, by the payload form, speed/impulse or text.
struct Raised {
    std::string type;
    double speed = 0;
    bool impulse = false;
    std::string text;
    bool operator==(const Raised&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Raised& r) {
    return o << r.type << "(" << r.speed << (r.impulse ? ",impulse" : "") << r.text << ")";
}
Raised run(const char* type, double speed, bool impulse) { return {type, speed, impulse, ""}; }
Raised none() { return {"none", 0, false, ""}; }
Raised text(const char* type, const char* t) { return {type, 0, false, t}; }

// The root, the touch surfaces and the controller of one scheme, as a level stacks them.
struct Scheme {
    engine::runtime::RuntimeScope runtime;
    testing::DropletWorld clock;
    std::unique_ptr<engine::display::Framework> fw;
    std::unique_ptr<Joystick> joystick;
    std::vector<Raised> raised;

    explicit Scheme(const char* id) {
        Options::joystickID = id;
        Options::isShowWindow = false;
        Options::cameraToHero = true;
        Main::setDeviceViewPort(1024, 640);
        Main::setViewPort(Main::SMART_HEIGHT, 1024, 640);
        fw = std::make_unique<engine::display::Framework>(nullptr, 1024, 640);
        fw->createRoot();
        TouchManager::init();
        auto root = std::static_pointer_cast<engine::display::DisplayObjectContainer>(fw->root());
        for (auto s : {std::static_pointer_cast<engine::display::DisplayObject>(TouchManager::touchQuad),
                       std::static_pointer_cast<engine::display::DisplayObject>(TouchManager::touchRightQuad),
                       std::static_pointer_cast<engine::display::DisplayObject>(TouchManager::touchSprite)})
            root->addChild(s);
        joystick = std::make_unique<Joystick>(TouchManager::touchQuad,
                                              Options::joystickID == "joystick" ? TouchManager::touchRightQuad : nullptr);
        if (joystick->visual) TouchManager::touchSprite->addChild(joystick->visual);
        for (const char* t : {Joystick::RIGHT, Joystick::LEFT, Joystick::NONE, Joystick::DOUBLE, Joystick::TO_WATER})
            joystick->addEventListener(t, [this, t](engine::display::Event& e) {
                Raised r{t, 0, false, ""};
                if (const auto* m = std::any_cast<Joystick::Move>(&e.data())) r.speed = m->speed, r.impulse = m->withImpulse;
                if (const auto* s = std::any_cast<std::string>(&e.data())) r.text = *s;
                raised.push_back(r);
            });
    }
    ~Scheme() {
        joystick.reset();
        TouchManager::resetStatics();
        fw.reset();
    }
    void touch(TouchPhase phase, float x, float y) { fw->handleWindowTouch(phase, x, y); }
    std::vector<Raised> take() { return std::exchange(raised, {}); }
};

TEST(ControlSchemes, ArrowTruthTable) {
    struct Case {
        std::vector<std::pair<bool, bool>> inputs;  // (left, press)
        std::vector<Raised> events;
    } cases[] = {
        // Both held stops; letting one go resumes the other, with a fresh impulse.
        {{{false, true}, {true, true}, {true, false}}, {run("right", 1, true), none(), run("right", 1, true)}},
        {{{true, true}, {false, true}, {false, false}}, {run("left", 1, true), none(), run("left", 1, true)}},
        {{{false, true}, {true, true}, {false, false}}, {run("right", 1, true), none(), run("left", 1, true)}},
        {{{true, true}, {true, false}}, {run("left", 1, true), none()}},
        {{{false, true}, {false, true}, {false, false}}, {run("right", 1, true), none()}},  // a second press: nothing
        {{{true, false}}, {run("right", 1, true)}},  // a release with nothing held goes the other way
    };
    for (const auto& c : cases) {
        Scheme s("buttons0");
        for (auto [left, press] : c.inputs) s.joystick->onArrow(left, press);
        EXPECT_EQ(s.take(), c.events) << c.inputs.size() << " inputs";
    }
}

TEST(ControlSchemes, ArrowRampAndWay) {
    Scheme s("buttons0");
    s.joystick->onArrow(false, true);
    EXPECT_EQ(s.joystick->waterWay(), "none");
    s.clock.advance(0.05);
    EXPECT_EQ(s.joystick->waterWay(), "none");
    s.clock.advance(0.06);
    EXPECT_EQ(s.joystick->waterWay(), "right");  // 0.1 s after the press
    s.clock.advance(0.2);
    auto events = s.take();
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front(), run("right", 1, true));
    for (std::size_t i = 1; i < events.size(); ++i) {
        EXPECT_FALSE(events[i].impulse);
        EXPECT_GT(events[i].speed, events[i - 1].speed);
    }
    EXPECT_DOUBLE_EQ(events.back().speed, 2);  // reached at 0.25 s
    // A release within 0.1 s leaves the way "none" and stops the ramp.
    s.joystick->onArrow(false, false);
    s.joystick->onArrow(true, true);
    s.clock.advance(0.05);
    s.joystick->onArrow(true, false);
    s.clock.advance(0.3);
    EXPECT_EQ(s.joystick->waterWay(), "none");
    EXPECT_EQ(s.take().back(), none());
}

TEST(ControlSchemes, ButtonsReportPressAndLiftOnce) {
    Scheme s("buttons0");
    auto* left = s.joystick->leftButton();
    ASSERT_TRUE(left && s.joystick->rightButton());
    EXPECT_FLOAT_EQ(left->y(), 0.75f * 640);
    EXPECT_FLOAT_EQ(s.joystick->rightButton()->x(), 1024 - left->width() / 2);
    std::vector<std::string> states;
    left->addEventListener(JoystickButton::STATE_CHANGE, [&](engine::display::Event& e) {
        states.push_back(std::any_cast<JoystickButton::Change>(e.data()).state);
    });
    EXPECT_FLOAT_EQ(left->pictureAlpha(), 0.5f);  // idle, "alwaysVisible"
    // Pressed on the button, slid far off and lifted elsewhere: one "down", one "up".
    s.touch(TouchPhase::Began, left->x(), left->y());
    EXPECT_FLOAT_EQ(left->pictureAlpha(), 1);
    s.touch(TouchPhase::Moved, 600, 100);
    s.touch(TouchPhase::Ended, 600, 100);
    EXPECT_EQ(states, (std::vector<std::string>{"down", "up"}));
    EXPECT_EQ(s.take(), (std::vector<Raised>{run("left", 1, true), none()}));
    // Locked: half opacity, no touches.
    left->lock();
    EXPECT_FLOAT_EQ(left->pictureAlpha(), 0.5f);
    EXPECT_FALSE(left->touchable());
    s.touch(TouchPhase::Began, left->x(), left->y());
    s.touch(TouchPhase::Ended, left->x(), left->y());
    EXPECT_EQ(states.size(), 2u);
    // The other visibility modes.
    left->unlock();
    Options::buttonJoystickID = "sometimesVisible";
    left->updateVisual();
    EXPECT_FLOAT_EQ(left->pictureAlpha(), 0);
    Options::buttonJoystickID = "alwaysNoVisible";
    left->doTouch("down");
    EXPECT_FLOAT_EQ(left->pictureAlpha(), 0);
    // Counted visibility: hidden twice needs showing twice.
    auto& right = *s.joystick->rightButton();
    right.setCountedVisible(false);
    right.setCountedVisible(false);
    right.setCountedVisible(true);
    EXPECT_FALSE(right.visible());
    right.setCountedVisible(true);
    EXPECT_TRUE(right.visible());
    right.setCountedVisible(true);  // showing a shown button hides it
    EXPECT_FALSE(right.visible());
}

TEST(ControlSchemes, ArrowPadRoutesOneFinger) {
    for (const char* id : {"buttons1", "buttons"}) {
        Scheme s(id);
        auto* pad = s.joystick->bgButton();
        ASSERT_TRUE(pad) << id;
        const float w = pad->padWidth(), top = pad->y();
        EXPECT_FLOAT_EQ(w, s.joystick->leftButton()->width() + s.joystick->rightButton()->width() + 10);
        EXPECT_FLOAT_EQ(top + pad->padHeight(), 640);  // on the screen's bottom
        const float y = top + pad->padHeight() / 2;
        s.touch(TouchPhase::Began, w / 2, y);  // the middle line belongs to the left half
        EXPECT_EQ(s.joystick->leftButton()->stateButton(), "down");
        s.touch(TouchPhase::Moved, w - 5, y);
        EXPECT_EQ(s.joystick->leftButton()->stateButton(), "up");
        EXPECT_EQ(s.joystick->rightButton()->stateButton(), "down");
        s.touch(TouchPhase::Moved, w + 40, y);  // off the pad: both released
        EXPECT_EQ(s.joystick->rightButton()->stateButton(), "up");
        s.touch(TouchPhase::Ended, w + 40, y);
        EXPECT_EQ(s.take(), (std::vector<Raised>{run("left", 1, true), none(), run("right", 1, true), none()})) << id;
        // A locked left half changes nothing; the right half still presses the right arrow.
        s.joystick->lockButton(true, false);
        s.touch(TouchPhase::Began, 5, y);
        EXPECT_TRUE(s.take().empty());
        s.touch(TouchPhase::Moved, w - 5, y);
        s.touch(TouchPhase::Ended, w - 5, y);
        EXPECT_EQ(s.take(), (std::vector<Raised>{run("right", 1, true), none()}));
    }
}

TEST(ControlSchemes, JumpAndToWaterButtons) {
    Scheme s("buttons1");
    auto* jump = s.joystick->jumpButton();
    auto* water = s.joystick->toWaterButton();
    ASSERT_TRUE(jump && water);
    EXPECT_FLOAT_EQ(jump->x(), 1024 - jump->width() / 2);
    EXPECT_FLOAT_EQ(water->y(), jump->y() - water->height() - 10);
    s.touch(TouchPhase::Began, jump->x(), jump->y());
    s.touch(TouchPhase::Ended, jump->x(), jump->y());
    EXPECT_EQ(s.take(), (std::vector<Raised>{text("double", "down"), text("double", "up")}));
    EXPECT_EQ(s.joystick->state, "none");  // "double" never becomes the state
    // The to-water button shows 1 s after toWater, and toJump hides it at once.
    EXPECT_FALSE(water->visible());
    s.joystick->toWater();
    s.clock.advance(0.9);
    EXPECT_FALSE(water->visible());
    s.clock.advance(0.2);
    EXPECT_TRUE(water->visible());
    s.touch(TouchPhase::Began, water->x(), water->y());
    s.touch(TouchPhase::Ended, water->x(), water->y());
    EXPECT_EQ(s.take(), (std::vector<Raised>{text("toWater", "down"), text("toWater", "up")}));
    s.joystick->toJump();
    EXPECT_FALSE(water->visible());
}

TEST(ControlSchemes, KeysOutsideSwipes) {
    Scheme s("buttons1");
    auto& rt = s.runtime.runtime();
    rt.keyDown(32);
    rt.keyUp(32);
    rt.keyDown(83);  // S before canToWater: nothing
    rt.keyUp(83);
    rt.keyDown(68);
    rt.keyDown(68, false, true);  // auto-repeat
    rt.keyDown(65);
    rt.keyUp(65);
    rt.keyUp(68);
    EXPECT_EQ(s.take(), (std::vector<Raised>{text("double", "down"), text("double", "up"), run("right", 1, true), none(),
                                             run("right", 1, true), none()}));
    s.joystick->toWaterButtonVisible(true);
    rt.keyDown(83);
    rt.keyUp(83);
    EXPECT_EQ(s.take(), (std::vector<Raised>{text("toWater", "down"), text("toWater", "up")}));
}

TEST(ControlSchemes, LocksMoveTheFingerHints) {
    testing::SamplePack pack;  // the finger skeleton and the controls' art
    Scheme s("buttons1");
    auto* left = s.joystick->leftButton();
    auto* right = s.joystick->rightButton();
    auto* jump = s.joystick->jumpButton();
    EXPECT_GT(left->width(), 0);
    s.joystick->lockButton(true, false);
    EXPECT_TRUE(left->isLock());
    EXPECT_FALSE(left->isShowFinger());
    EXPECT_FALSE(right->isLock());
    ASSERT_TRUE(right->finger());
    EXPECT_FLOAT_EQ(right->finger()->alpha(), 1);  // idle: finger shown, picture at half
    EXPECT_TRUE(jump->isLock());
    // The finger runs at half speed and stops while the level is paused.
    EXPECT_FLOAT_EQ(right->finger()->state().timeScale, 0.5f);
    s.joystick->lockButton(false, false);
    EXPECT_TRUE(left->isShowFinger() && right->isShowFinger());
    EXPECT_FALSE(jump->isLock());
    s.joystick->lockButton(true, true);
    EXPECT_FALSE(left->isShowFinger() || right->isShowFinger());
    EXPECT_TRUE(left->isLock() && right->isLock() && jump->isLock());
    s.joystick->unLockButton();
    EXPECT_FALSE(left->isLock() || right->isLock() || jump->isLock() || right->isShowFinger());
}

TEST(ControlSchemes, FingerHintPausesWithTheLevel) {
    testing::SamplePack pack;
    PauseManager pauses;
    Options::pauseManager = &pauses;
    {
        auto made = std::make_shared<JoystickButton>(JoystickButton::RIGHT_TYPE,
                                                     engine::display::Texture::fromColor(100, 80, 0xFF000000));
        auto& button = *made;
        button.showFinger();
        button.showFinger();  // once
        ASSERT_TRUE(button.finger());
        pauses.pause();
        EXPECT_FLOAT_EQ(button.finger()->state().timeScale, 0);
        pauses.resume();
        EXPECT_FLOAT_EQ(button.finger()->state().timeScale, 0.5f);
        EXPECT_FLOAT_EQ(button.finger()->x(), 50);
        EXPECT_FLOAT_EQ(button.finger()->scaleX(), -0.75f);
        button.lock();
        EXPECT_FLOAT_EQ(button.finger()->alpha(), 0);
        button.disposeFinger();
        button.disposeFinger();
        EXPECT_FALSE(button.finger());
        button.dispose();
        EXPECT_FALSE(pauses.hasEventListener("pause"));
    }
    Options::pauseManager = nullptr;
}

TEST(ControlSchemes, SliderNumbers) {
    Scheme s("joystick");
    s.joystick->initListener();
    auto* slider = s.joystick->sliderContainer();
    ASSERT_TRUE(slider);
    const float x0 = 200, y0 = 400;
    s.touch(TouchPhase::Began, x0, y0);
    EXPECT_FALSE(slider->visible());
    s.clock.advance(0.11);
    EXPECT_TRUE(slider->visible());  // shown 0.1 s after the touch
    EXPECT_FLOAT_EQ(slider->y(), y0 - 80);
    struct Step {
        float dx;
        std::vector<Raised> events;
    } steps[] = {
        {29, {}},
        {30, {run("right", 1, true)}},
        {31, {run("right", 1 + 1.0 / 63, false)}},  // not a whole speed: raised again
        {93, {run("right", 2, false)}},
        {200, {run("right", 3, false)}},
        {10, {none()}},
        {-30, {run("left", 1, true)}},
    };
    for (const auto& st : steps) {
        s.touch(TouchPhase::Moved, x0 + st.dx, y0);
        auto got = s.take();
        ASSERT_EQ(got.size(), st.events.size()) << st.dx;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].type, st.events[i].type) << st.dx;
            EXPECT_NEAR(got[i].speed, st.events[i].speed, 1e-4) << st.dx;
            EXPECT_EQ(got[i].impulse, st.events[i].impulse) << st.dx;
        }
        if (st.dx == 200) {
            EXPECT_FLOAT_EQ(s.joystick->sliderPimp()->x(), float(s.joystick->sliderBarWidth() / 2));
        }
    }
    EXPECT_EQ(s.joystick->waterWay(), "left");
    s.touch(TouchPhase::Ended, x0 - 30, y0);
    EXPECT_EQ(s.take(), std::vector<Raised>{none()});
    EXPECT_FALSE(slider->visible());
    EXPECT_EQ(s.joystick->waterWay(), "none");
    // The right lock turns a drag to the right into "none".
    s.joystick->lockButton(false, true);
    s.touch(TouchPhase::Began, x0, y0);
    s.touch(TouchPhase::Moved, x0 + 60, y0);
    EXPECT_EQ(s.take(), std::vector<Raised>{none()});
    s.touch(TouchPhase::Ended, x0 + 60, y0);
    s.joystick->unLockButton();
    s.take();
    // A window over the level: every slider touch only raises "none".
    Options::isShowWindow = true;
    s.touch(TouchPhase::Began, x0, y0);
    s.touch(TouchPhase::Moved, x0 + 100, y0);
    EXPECT_EQ(s.take(), (std::vector<Raised>{none(), none()}));
    s.touch(TouchPhase::Ended, x0 + 100, y0);
    Options::isShowWindow = false;
    s.take();
    // The right half is the jump surface: a tap there jumps, unless a lock is set.
    s.touch(TouchPhase::Began, 800, 300);
    s.touch(TouchPhase::Ended, 800, 300);
    EXPECT_EQ(s.take(), std::vector<Raised>{text("double", "")});
    s.joystick->lockButton(true, false);
    s.touch(TouchPhase::Began, 800, 300);
    s.touch(TouchPhase::Ended, 800, 300);
    EXPECT_TRUE(s.take().empty());
    s.joystick->unLockButton();
    // A shown window does not stop a jump tap; the camera off the droplet or the debug scroller does.
    Options::isShowWindow = true;
    s.touch(TouchPhase::Began, 800, 300);
    s.touch(TouchPhase::Ended, 800, 300);
    Options::isShowWindow = false;
    EXPECT_EQ(s.take(), std::vector<Raised>{text("double", "")});
    for (bool* flag : {&Options::isDebugScroller, &Options::cameraToHero}) {
        const bool was = *flag;
        *flag = !was;
        s.touch(TouchPhase::Began, 800, 300);
        s.touch(TouchPhase::Ended, 800, 300);
        *flag = was;
        EXPECT_TRUE(s.take().empty());
    }
    // The to-water hot spot follows the droplet.
    s.joystick->loopUpdate(321, 123);
    EXPECT_FLOAT_EQ(s.joystick->toWaterButton()->x(), 321);
}

// The first level's hint overlay gives way while a finger is on the slider or the jump
// surface and comes back 2 s after it is lifted; other levels leave it alone.
TEST(ControlSchemes, FirstLevelHintGivesWayToTheTouches) {
    testing::SamplePack pack;
    Scheme s("joystick");
    s.joystick->initListener();
    s.fw->start();  // the display clock runs the overlay's fades
    const auto advance = [&](double seconds) {
        for (double left = seconds; left > 1e-9; left -= 1.0 / 30)
            Main::advanceClocks(std::min(left, 1.0 / 30) * 1000, *s.fw, nullptr, nullptr);
    };
    auto overlay = std::make_shared<TutorialFirstAnimation>();
    std::static_pointer_cast<engine::display::DisplayObjectContainer>(s.fw->root())->addChild(overlay);
    struct Restore {
        ~Restore() {
            TutorialFirstAnimation::removeAll();
            Options::levelID = LevelRef{};
        }
    } restore;
    for (int level : {2, 1}) {
        SCOPED_TRACE(level);
        Options::levelID = LevelRef{level};
        TutorialFirstAnimation::show();
        advance(0.4);
        ASSERT_TRUE(overlay->isShow());
        const bool first = level == 1;
        for (float x : {200.f, 800.f}) {  // the slider's half, then the jump half
            s.touch(TouchPhase::Began, x, 400);
            advance(0.35);
            EXPECT_EQ(overlay->isShow(), !first) << x;
            s.touch(TouchPhase::Ended, x, 400);
            advance(2.5);
            EXPECT_TRUE(overlay->isShow()) << x;
        }
    }
}

// The tilt as the reader gives it: an angle a (degrees, x tilted) from a reading with y = 0, z = 1.
void tilt(double degrees) { Gyroscope::onUpdate(std::tan(-degrees * kDeg), 0, 1); }

TEST(ControlSchemes, TiltNumbers) {
    Scheme s("gyroscope");
    EXPECT_FALSE(s.joystick->visual);  // nothing on the screen
    EXPECT_TRUE(s.joystick->isActiveGyroscope());
    tilt(4.9);
    s.clock.advance(0.151);
    EXPECT_TRUE(s.take().empty());
    EXPECT_NEAR(s.joystick->gyroscopeAngle(), 4.9, 1e-9);
    tilt(12.5);
    s.clock.advance(0.151);
    EXPECT_EQ(s.take(), std::vector<Raised>{run("right", 1.5, true)});
    s.clock.advance(0.151);
    EXPECT_EQ(s.take(), std::vector<Raised>{run("right", 1.5, false)});  // again on every tick
    tilt(-20);
    s.clock.advance(0.151);
    EXPECT_EQ(s.take(), std::vector<Raised>{run("left", 2, true)});
    s.clock.advance(0.151);
    EXPECT_TRUE(s.take().empty());  // a whole speed is raised once
    tilt(0);
    s.clock.advance(0.151);
    EXPECT_EQ(s.take(), std::vector<Raised>{none()});
    // Toward a locked side: "none" on every tick.
    s.joystick->lockButton(false, true);
    tilt(30);
    s.clock.advance(0.151);
    s.clock.advance(0.151);
    EXPECT_EQ(s.take(), (std::vector<Raised>{none(), none()}));
    s.joystick->unLockButton();
    // A touch anywhere is a jump once play starts.
    s.joystick->initListener();
    s.take();
    s.touch(TouchPhase::Began, 100, 100);
    s.touch(TouchPhase::Ended, 100, 100);
    EXPECT_EQ(s.take(), std::vector<Raised>{text("double", "")});
    s.joystick->dispose();
    EXPECT_FALSE(s.joystick->isActiveGyroscope());
    s.clock.advance(0.5);
    EXPECT_TRUE(s.take().empty());
}

// Outside "swipes" a run pressed in the air applies no force; landing re-applies the held
// direction and leaving the ground takes the run force away again.
TEST(ControlSchemes, LandingReappliesTheHeldRun) {
    testing::DropletFixture f;
    Options::joystickID = "gyroscope";  // a scheme that needs no screen
    Gyroscope::onUpdate(0, 0, 1);       // level: the tilt raises nothing
    Joystick joystick;
    Options::mainJoystick = &joystick;
    // Put back even when a check below gives up early.
    struct Restore {
        ~Restore() {
            Options::mainJoystick = nullptr;
            Options::joystickID = "swipes";
        }
    } restore;
    f.floorBox(400, 500, 2000, 40);
    auto& drop = f.make(400, 380);
    // Pressed in the air, as the level passes a "right" on.
    joystick.state = Joystick::RIGHT;
    drop.setIsMove(true);
    Game::waterBoyMove(Joystick::RIGHT, drop, 1, true, true);
    EXPECT_EQ(drop.progressLR, 0);
    int n = 0;
    for (; n < 120 && !drop.collisionWaterVsFloor->isCollision; ++n) f.frame();
    ASSERT_TRUE(drop.collisionWaterVsFloor->isCollision);
    EXPECT_GT(drop.progressLR, 0);
    f.frames(30);
    EXPECT_GT(drop.ballSensor->velocity().x, 20);
    // Thrown up off the ground: once the floor contact ends, no run force is left.
    for (const auto& ball : drop.ballBodyList) ball->setVelocity({ball->velocity().x, -700});
    drop.ballSensor->setVelocity({drop.ballSensor->velocity().x, -700});
    bool leftGround = false;
    for (n = 0; n < 60 && !leftGround; ++n) {
        f.frame();
        leftGround = !drop.collisionWaterVsFloor->isCollision;
    }
    ASSERT_TRUE(leftGround);
    EXPECT_EQ(drop.progressLR, 0);
    for (n = 0; n < 200 && !drop.collisionWaterVsFloor->isCollision; ++n) f.frame();
    EXPECT_GT(drop.progressLR, 0);  // and back on landing
}

TEST(Gyroscope, TiltFormulaWithoutSquareRoot) {
    struct Case {
        double x, y, z, angleX, angleY;
    } cases[] = {
        {0.5, 0, 0.866, std::atan(0.5 / (0.866 * 0.866)), 0},  // about 33.7 degrees, not 30
        {1, 0, 0, M_PI / 2, 0},
        {0, 0, 0, 0, 0},  // 0 / 0 is stored as 0
        {0, -1, 0, 0, -M_PI / 2},
    };
    for (const auto& c : cases) {
        Gyroscope::onUpdate(c.x, c.y, c.z);
        EXPECT_NEAR(Gyroscope::angleX(), c.angleX, 1e-12) << c.x << "," << c.y << "," << c.z;
        EXPECT_NEAR(Gyroscope::angleY(), c.angleY, 1e-12) << c.x << "," << c.y << "," << c.z;
    }
    EXPECT_NEAR(std::atan(0.5 / (0.866 * 0.866)) / kDeg, 33.7, 0.05);
    // The desktop has no accelerometer: init creates nothing and active does nothing.
    engine::runtime::RuntimeScope runtime;
    Gyroscope::init();
    Gyroscope::init();
    EXPECT_FALSE(Gyroscope::isInit());
    Gyroscope::active();
    EXPECT_FALSE(Gyroscope::isListening());
}

}  // namespace
}  // namespace tristate
