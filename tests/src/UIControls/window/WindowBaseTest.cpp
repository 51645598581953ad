// The window base, the bottom panel and the button tweens on a bare framework.
#include <gtest/gtest.h>

#include <cmath>

#include "UIControls/window/BaseWindow.h"
#include "UIControls/window/BottomPanel.h"
#include "UIControls/window/TweenAnimUtil.h"
#include "engine/tween/TweenManager.h"
#include "tests/src/UIControls/window/WindowFixture.h"

using namespace tristate;
using windowtest::WindowFixture;

namespace {

// A window that counts what the base hands to its subclasses.
class ProbeWindow : public BaseWindow {
public:
    // A null picture selects the black dim; otherwise the picture becomes the background.
    explicit ProbeWindow(bool closeOnBg, engine::display::TexturePtr picture = nullptr) : BaseWindow("ProbeWindow") {
        bgShadowTexture_ = std::move(picture);
        needCloseBg_ = closeOnBg;
    }
    // Only counts and leaves the window in place, so a second tap still has a window to land on.
    void onCloseWindow() override { ++closes; }
    // An exit whose action takes the window off and disposes it, then runs on.
    void exitAndRemove(std::function<void()> after) {
        // `removeFromParent(true)` may free the window, so nothing after it may go through `this`.
        // `after` is the closure's own copy and can still be called.
        fadeTo({this}, 0, 0.3, [this, after] {
            removeFromParent(true);
            after();
        });
    }
    int completes = 0, closes = 0;

protected:
    void showComplete() override {
        // The base finishes its own completion work before the count rises.
        BaseWindow::showComplete();
        ++completes;
    }
};

}  // namespace

TEST(BaseWindow, BackgroundFadesToTheDimOrToAFullHeightPicture) {
    struct Case {
        engine::display::TexturePtr picture;
        float alpha, width, height;
    };
    // Pictures are scaled to the 640-unit height: 320 x 200 grows by 3.2 to 1024 x 640, and 100 x
    // 200 by the same factor to 320 x 640.
    const Case cases[] = {
        {nullptr, 0.5f, 1024, 640},                                                   // black dim over the screen
        {engine::display::Texture::fromColor(320, 200, 0xFF336699), 1.f, 1024, 640},  // same aspect: fills it
        {engine::display::Texture::fromColor(100, 200, 0xFF336699), 1.f, 320, 640},   // narrower: full height, centred
    };
    for (const auto& c : cases) {
        WindowFixture fx;
        auto window = BaseWindow::make<ProbeWindow>(false, c.picture);
        fx.root->addChild(window);
        auto* bg = window->bgShadow();
        ASSERT_NE(bg, nullptr);
        EXPECT_EQ(window->childIndex(bg), 0);
        EXPECT_FALSE(bg->visible());
        window->show();
        // 0.25 s falls inside the fade and 0.55 s past its end, so completion is seen to come with
        // the final alpha and not before.
        fx.advance(0.25);
        EXPECT_GT(bg->alpha(), 0.f);
        EXPECT_LT(bg->alpha(), c.alpha);
        EXPECT_EQ(window->completes, 0);
        fx.advance(0.3);
        EXPECT_FLOAT_EQ(bg->alpha(), c.alpha);
        EXPECT_EQ(window->completes, 1);
        const auto box = bg->bounds(nullptr);
        EXPECT_NEAR(box.width, c.width, 0.5);
        EXPECT_NEAR(box.height, c.height, 0.5);
        // The centre is the same for every width: the 320-wide picture spans x from 352 to 672.
        EXPECT_NEAR(box.x + box.width / 2, 512, 0.5);
        EXPECT_NEAR(box.y + box.height / 2, 320, 0.5);
    }
}

TEST(BaseWindow, DisposedDuringTheFadeGetsNoCompletion) {
    WindowFixture fx;
    auto window = BaseWindow::make<ProbeWindow>(true);
    fx.root->addChild(window);
    window->show();
    fx.advance(0.2);
    // Disposes the window in mid-fade. The local pointer keeps the object readable, and the full
    // second below outlasts the fade, so a completion left pending would be counted.
    window->removeFromParent(true);
    EXPECT_TRUE(window->closed());
    fx.advance(1);
    EXPECT_EQ(window->completes, 0);
    EXPECT_FALSE(window->listensToBackground());
}

TEST(BaseWindow, BackgroundTapClosesOnceAfterTheFade) {
    for (bool closeOnBg : {true, false}) {
        WindowFixture fx;
        auto window = BaseWindow::make<ProbeWindow>(closeOnBg);
        fx.root->addChild(window);
        window->show();
        fx.advance(0.2);
        fx.tap(100, 100);  // during the fade: nothing
        EXPECT_EQ(window->closes, 0);
        fx.advance(0.4);
        fx.tap(100, 100);
        // The first tap has already ended the listening, so this one must not raise the count to
        // 2.
        fx.tap(100, 100);
        EXPECT_EQ(window->closes, closeOnBg ? 1 : 0) << closeOnBg;
        EXPECT_FALSE(window->listensToBackground());
    }
}

TEST(BaseWindow, AnExitThatRemovesItsWindowIsTheLastToTouchIt) {
    WindowFixture fx;
    auto window = BaseWindow::make<ProbeWindow>(false);
    std::weak_ptr<ProbeWindow> weak = window;
    fx.root->addChild(window);
    window->show();
    fx.advance(0.6);
    int after = 0;
    window->exitAndRemove([&] { ++after; });
    // From here the removal inside the exit drops the last reference, so the window dies while its
    // own callback is running.
    window.reset();  // the layer holds the only reference
    fx.advance(0.5);
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(fx.root->numChildren(), 0);
    // More time shows that the finished exit does not run its action again.
    fx.advance(1);
    EXPECT_EQ(after, 1);
}

TEST(TweenAnimUtil, BobWaitsSwingsThroughItsStartAndStopsWhenKilled) {
    WindowFixture fx;
    auto a = engine::display::makeSprite(), b = engine::display::makeSprite();
    a->setY(100), b->setY(100);
    // After the 0.6 s delay a half swing of 0.6 s reaches the first extreme at 1.2 s. Passing
    // false for `b` sends it the opposite way first.
    TweenAnimUtil::addWaveToDisplayObject(*a, 1.2, 0.6);
    TweenAnimUtil::addWaveToDisplayObject(*b, 1.2, 0.6, false);
    fx.advance(0.55);
    EXPECT_FLOAT_EQ(a->y(), 100);  // still during its delay
    fx.advance(0.65);              // the half swing has ended
    EXPECT_NEAR(a->y(), 102.5, 0.05);
    EXPECT_NEAR(b->y(), 97.5, 0.05);
    for (int i = 0; i < 6; ++i) {  // mid-swing passes the start; the two stay mirrored
        fx.advance(0.6);
        // Equal and opposite offsets cancel, as in 102.5 + 97.5 = 200.
        EXPECT_NEAR(a->y() + b->y(), 200, 0.05) << i;
        // From an extreme, 0.6 s is half of a 1.2 s swing, so even steps land on the start and odd
        // ones on an extreme.
        if (i % 2 == 0) {
            EXPECT_NEAR(a->y(), 100, 0.2) << i;
        }
    }
    // Tweens are looked up by the object's `PropertyTarget` part, hence the cast. `b` is left
    // running.
    engine::tween::TweenManager::shared().killTweensOf(static_cast<const engine::tween::PropertyTarget*>(a.get()));
    const float at = a->y();
    fx.advance(1);
    EXPECT_FLOAT_EQ(a->y(), at);
    EXPECT_NE(b->y(), 100.f);
}

TEST(BottomPanel, KindsMakeTheirButtonsAndOnlyOnePanelLives) {
    WindowFixture fx;
    struct Case {
        const char* type;
        bool star, home, replay, next, play;
    };
    for (const Case& c : {Case{"forWin", true, true, true, true, true}, Case{"forLose", false, true, true, false, false},
                          Case{"forPause", true, true, true, false, true}}) {
        // Each pass can build its panel only because the previous one was disposed, which cleared
        // the single instance.
        auto panel = std::make_shared<BottomPanel>(c.type);
        EXPECT_EQ(BottomPanel::inst(), panel.get());
        EXPECT_FALSE(panel->visible());
        EXPECT_EQ(panel->starButton != nullptr, c.star) << c.type;
        EXPECT_EQ(panel->homeButton != nullptr, c.home) << c.type;
        EXPECT_EQ(panel->replayButton != nullptr, c.replay) << c.type;
        EXPECT_EQ(panel->nextButton != nullptr, c.next) << c.type;
        EXPECT_EQ(panel->playButton != nullptr, c.play) << c.type;
        // The button sits one background height above the panel's origin.
        EXPECT_FLOAT_EQ(panel->homeButton->y(), -panel->bgImg()->height());
        EXPECT_FALSE(panel->homeButton->visible());
        // The constructor must throw while a panel lives, and the failed attempt must leave the
        // registered instance as it was.
        try {
            BottomPanel second("forLose");
            ADD_FAILURE() << "a second panel was made";
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "BottomPanel is init");
        }
        EXPECT_EQ(BottomPanel::inst(), panel.get());
        // This copy keeps the button alive past the panel's disposal, so its tweens can still be
        // queried.
        auto home = panel->homeButton;
        // The bob repeats without end, so its absence below is due to the disposal and not to the
        // tween running out.
        TweenAnimUtil::addWaveToDisplayObject(*home, 1.2);
        panel->dispose();
        EXPECT_EQ(BottomPanel::inst(), nullptr);
        EXPECT_FALSE(engine::tween::TweenManager::shared().isTweening(static_cast<engine::tween::PropertyTarget*>(home.get())));
    }
}
