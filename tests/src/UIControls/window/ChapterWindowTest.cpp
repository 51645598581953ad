// The chapter intro window, its monitor's state table and the first level's hint
// overlay, on a bare framework with the sample pack (and the title screen's art).
#include <gtest/gtest.h>

#include <cmath>

#include "DropletFixture.h"
#include "Main.h"
#include "Options.h"
#include "SamplePack.h"
#include "UIControls/window/HiTechScreenUI.h"
#include "UIControls/window/TutorialWindow.h"
#include "game/hero/HeroInMenu.h"
#include "storage/AssetsStorage.h"
#include "tests/src/UIControls/window/WindowFixture.h"
#include "tutorial/TutorialFirstAnimation.h"

namespace tristate {
namespace {

// Steps a bare framework by hand through the screen, the window that holds it and the hint
// overlay, and checks their states, positions and fades after chosen times. Each test builds its
// own Chapter first, so the art is loaded before any display object is made. Time moves only
// through the fixture's advance, and touches go in through its tap, so the order of these calls is
// what each test is about. The overlay is reached through static calls, so its tests end by
// clearing the shared instance.
struct Chapter {
    Chapter() {
        // The members are already built when this body runs. The loop drives the load with
        // zero-length steps, so loading uses up no animation time.
        AssetsStorage::initGlobalMenuAsset();
        while (AssetsStorage::manager->isLoading()) AssetsStorage::manager->advanceTime(0);
    }
    windowtest::WindowFixture fx;
    testing::SamplePack pack;
};

TEST(HiTechScreenUI, StateTableNextStatesAndContainerPlaces) {
    Chapter c;
    struct Row {
        const char* state;
        const char* next;
        float dx, dy;
    };
    // The offsets are added to the screen's own position: with the screen at (300, 200), "idle"
    // puts the container at (225, 110). The last row matters further down, as it leaves the
    // container at (300, 200) with "idle" as the next state.
    const Row rows[] = {{"idle", "idle", -75, -90},
                        {"idle2", "idle2", 0, 0},
                        {"screen_start", "screen_idle", -75, -90},
                        {"screen_start2", "screen_idle", 0, 0},
                        {"screen_idle", "screen_idle", 0, 0},
                        {"screen_talk", "screen_talk", 0, 0},
                        {"screen_end", "idle", 0, 0}};
    HiTechScreenUI screen;
    auto container = engine::display::makeSprite();
    screen.setPosition(300, 200);
    screen.setScreenContainer(container);
    // One screen runs through all rows, so a state with zero offsets must also place the container
    // again: "idle2" has to bring it back from (225, 110) to (300, 200).
    for (const auto& r : rows) {
        screen.changeState(r.state);
        EXPECT_EQ(screen.nowState(), r.state);
        EXPECT_EQ(screen.nextState(), r.next) << r.state;
        EXPECT_EQ(screen.playing(), r.state);
        EXPECT_FLOAT_EQ(container->x(), 300 + r.dx) << r.state;
        EXPECT_FLOAT_EQ(container->y(), 200 + r.dy) << r.state;
    }
    // A name outside the table is only recorded: the animation, its next state and the container stay.
    screen.setPosition(0, 0);
    // The screen has just moved to the origin, so a container placed again by this call would show
    // x = 0 instead of 300.
    screen.changeState("screen_unknown");
    EXPECT_EQ(screen.nowState(), "screen_unknown");
    EXPECT_EQ(screen.nextState(), "idle");
    EXPECT_EQ(screen.playing(), "screen_end");
    EXPECT_FLOAT_EQ(container->x(), 300);
    // The completion moves on to the recorded next state.
    screen.changeState("screen_start2");
    EXPECT_GT(screen.getTimeAnimation("screen_start2"), 0);
    screen.onAnimationComplete();
    EXPECT_EQ(screen.nowState(), "screen_idle");
    EXPECT_EQ(screen.getTimeAnimation("no_such_animation"), 0);
    screen.dispose();
    EXPECT_TRUE(container->isDisposed());  // the screen releases its container
    // The key itself must be gone; an entry left behind with a zero count would fail here.
    EXPECT_TRUE(!AssetsStorage::skeletonJsonCountDictionary.count("HiTechScreen"));
}

TEST(TutorialWindow, TheScreenSlidesInTheDropletFollowsAndABackgroundTouchCloses) {
    Chapter c;
    // The result is half the given scale, and a missing or NaN scale counts as 1.
    EXPECT_DOUBLE_EQ(TutorialWindow::screenScale(std::nullopt), 0.5);
    EXPECT_DOUBLE_EQ(TutorialWindow::screenScale(std::nan("")), 0.5);  // no title screen yet: no NaN scale
    EXPECT_DOUBLE_EQ(TutorialWindow::screenScale(1.25), 0.625);
    auto window = BaseWindow::make<TutorialWindow>(1.0);
    c.fx.root->addChild(window);
    auto* screen = window->hiTechScreen();
    EXPECT_EQ(screen->nowState(), "idle2");
    EXPECT_FLOAT_EQ(screen->scaleX(), 0.5f);
    EXPECT_FLOAT_EQ(screen->x(), float(Main::halfW() + 25));
    // The screen waits one full screen height above its resting place, which the slide reaches at
    // halfH.
    EXPECT_FLOAT_EQ(screen->y(), float(Main::halfH() - Main::height()));
    EXPECT_FLOAT_EQ(window->heroInMenu()->alpha(), 0.f);
    int closed = 0;
    window->onClosed = [&] { ++closed; };

    window->show("chapter_1");
    EXPECT_EQ(window->nowChapterID(), "chapter_1");
    EXPECT_EQ(screen->nowState(), "screen_start2");
    // The length is read from the animation, so the waits below follow the art instead of a fixed
    // number.
    const double start = screen->getTimeAnimation("screen_start2");
    c.fx.tap(10, 10);  // the background is not in yet: no close
    c.fx.advance(0.55);
    EXPECT_FLOAT_EQ(screen->y(), float(Main::halfH()));
    EXPECT_TRUE(window->listensToBackground());
    // Brings the total to 0.35 s past the start animation: with a length of 1.2 s this step is
    // 0.65 + 0.35 = 1.0 s. The max keeps the step from shrinking below 0.35 s when the animation
    // is shorter than the 0.55 s already spent.
    c.fx.advance(std::max(0.0, start - 0.55) + 0.35);
    EXPECT_FLOAT_EQ(window->heroInMenu()->alpha(), 1.f);
    EXPECT_EQ(screen->nowState(), "screen_idle");
    // The early tap must be dropped, not kept until the background starts to listen.
    EXPECT_EQ(closed, 0);

    c.fx.tap(10, 10);
    c.fx.advance(0.35);
    EXPECT_EQ(closed, 1);
    EXPECT_FLOAT_EQ(window->alpha(), 0.f);
    window->removeFromParent(false);
    window->dispose();
    EXPECT_TRUE(!AssetsStorage::skeletonJsonCountDictionary.count("HiTechScreen"));
}

TEST(TutorialWindow, DisposedBeforeItsFadesEndNothingRunsAfterwards) {
    Chapter c;
    auto window = BaseWindow::make<TutorialWindow>();
    c.fx.root->addChild(window);
    int closed = 0;
    window->onClosed = [&] { ++closed; };
    window->show("chapter_1");
    c.fx.advance(0.6);
    c.fx.tap(10, 10);
    window->removeFromParent(false);
    window->dispose();  // during the closing fade
    // Long enough for the closing fade to have ended, so a completion that outlived the window
    // would raise the count.
    c.fx.advance(3);
    EXPECT_EQ(closed, 0);
}

TEST(TutorialWindow, ItsClosingFadeMayRemoveIt) {
    Chapter c;
    auto window = BaseWindow::make<TutorialWindow>();
    c.fx.root->addChild(window);
    // Watches the window without owning it, so a reference still held by a tween or listener shows
    // up as a pointer that has not expired.
    std::weak_ptr<TutorialWindow> weak = window;
    // Moving the pointer out leaves the test's variable null and makes self the test's last owner,
    // so the window can be destroyed while its own completion is still on the call stack.
    window->onClosed = [&] {
        // As the level does: take the window off and release it inside the fade's completion.
        auto self = std::move(window);
        self->removeFromParent(false);
        self->dispose();
    };
    window->show("chapter_1");
    c.fx.advance(0.6);
    c.fx.tap(10, 10);
    c.fx.advance(0.5);
    EXPECT_EQ(window, nullptr);
    EXPECT_TRUE(weak.expired());
    c.fx.advance(3);  // the delayed droplet fade and the slide find nothing
}

TEST(TutorialFirstAnimation, OneInstanceFadesInAndOutAndComesBackUntilItGoesAway) {
    Chapter c;
    auto overlay = std::make_shared<TutorialFirstAnimation>();
    // Being built later, it does not replace the first instance, nor does it move up once the
    // first is removed.
    TutorialFirstAnimation second;  // stays empty, takes no part
    EXPECT_EQ(TutorialFirstAnimation::inst(), overlay.get());
    EXPECT_FALSE(second.isPlaced());
    c.fx.root->addChild(overlay);
    EXPECT_FLOAT_EQ(overlay->alpha(), 0.f);

    TutorialFirstAnimation::show();
    c.fx.advance(0.1);
    TutorialFirstAnimation::hide();  // still fading in: nothing
    EXPECT_TRUE(TutorialFirstAnimation::isToShow());
    c.fx.advance(0.25);
    EXPECT_TRUE(overlay->isShow());
    EXPECT_FALSE(TutorialFirstAnimation::isToShow());

    TutorialFirstAnimation::hide();  // a touch on the controls
    c.fx.advance(0.35);
    EXPECT_FLOAT_EQ(overlay->alpha(), 0.f);
    EXPECT_FALSE(TutorialFirstAnimation::isToHide());
    c.fx.advance(1.5);
    EXPECT_FLOAT_EQ(overlay->alpha(), 0.f);
    // The fade out ended within 0.35 s, the pause is 2 s and the fade in takes at most 0.35 s, so
    // 2.7 s of the 2.75 s since the hide are enough.
    c.fx.advance(0.9);  // 2 s after the fade's end the overlay comes back
    EXPECT_TRUE(overlay->isShow());

    int done = 0;
    // The second argument makes this hide final: the overlay is marked at once, while the callback
    // waits for the fade.
    TutorialFirstAnimation::hide([&] { ++done; }, true);
    EXPECT_TRUE(TutorialFirstAnimation::isDispose());
    c.fx.advance(3);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(overlay->alpha(), 0.f);  // the show the fade's end scheduled finds it going away
    TutorialFirstAnimation::removeAll();
    EXPECT_EQ(TutorialFirstAnimation::inst(), nullptr);
    EXPECT_TRUE(overlay->isDisposed());
    EXPECT_TRUE(!AssetsStorage::skeletonJsonCountDictionary.count("Tutorial"));
    // Without an instance the statics change nothing.
    TutorialFirstAnimation::show();
    TutorialFirstAnimation::hide();
    TutorialFirstAnimation::autoStartShow();
    // Outlasts the 2 s comeback delay, so a show left pending would run here.
    c.fx.advance(2.5);
    EXPECT_EQ(TutorialFirstAnimation::inst(), nullptr);
}

TEST(TutorialFirstAnimation, GoesAwayForGoodOnceTheDropletHasDroppedLowEnough) {
    // The two heights give the two outcomes, and the comparison with DROP_Y below picks which one
    // is expected. Each pass gets a fresh stage, droplet and overlay.
    for (double y : {300.0, 760.0}) {
        Chapter c;
        testing::DropletFixture world;
        auto& droplet = world.make(300, y, false);
        // A plain pointer to a droplet of this pass's world, so it is reset below before that
        // world goes out of scope.
        Options::waterBoy = &droplet;
        auto overlay = std::make_shared<TutorialFirstAnimation>();
        c.fx.root->addChild(overlay);
        TutorialFirstAnimation::show();
        c.fx.advance(3);
        if (y < TutorialFirstAnimation::DROP_Y) {
            EXPECT_EQ(TutorialFirstAnimation::inst(), overlay.get());
            EXPECT_TRUE(overlay->isShow());
        } else {
            // Nothing has called removeAll yet: the overlay must have cleared the instance,
            // disposed itself and left its parent while time advanced.
            EXPECT_EQ(TutorialFirstAnimation::inst(), nullptr);
            EXPECT_TRUE(overlay->isDisposed());
            EXPECT_EQ(overlay->parent(), nullptr);
        }
        // Needed after the high droplet, whose overlay is still the instance; after the low one
        // there is nothing left to remove.
        TutorialFirstAnimation::removeAll();
        Options::waterBoy = nullptr;
    }
}

}  // namespace
}  // namespace tristate
