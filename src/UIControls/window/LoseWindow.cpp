/*
 * Builds and runs the screen over a lost level: init() makes the art and places the shared panel's
 * buttons, showComplete() adds the texts transparent and starts the entrance, and contentFade()
 * brings texts and panel in together. The buttons answer only once that fade ends. An exit
 * switches input off first, fades window and panel, and then makes a static Game call from the
 * fade's end callback. The window's slot in Options is cleared by dispose() or, failing that, by
 * the destructor.
 */
#include "UIControls/window/LoseWindow.h"

#include "Options.h"
#include "UIControls/window/BottomPanel.h"
#include "constants/GameModeType.h"
#include "engine/runtime/Trace.h"
#include "game/Game.h"
#include "managers/GameModeManager.h"
#include "utils/ScreenMetrics.h"

namespace tristate {

namespace display = engine::display;

// The panel is requested here because init() later takes its home and replay buttons from
// BottomPanel::inst(). needCloseBg_ lets a background tap reach onCloseWindow().
LoseWindow::LoseWindow(std::string gameModeType) : BaseWindow("LoseWindow") {
    Game::initBottomPanel("forLose");
    gameModeType_ = std::move(gameModeType);
    needCloseBg_ = true;
}

// The slot is cleared only while it still points at this window, so a newer window stored there
// keeps its place. After dispose() this finds nothing left to do.
LoseWindow::~LoseWindow() {
    if (Options::loseWindow == this) Options::loseWindow = nullptr;
}

void LoseWindow::init() {
    BaseWindow::init();
    const float cx = static_cast<float>(ScreenMetrics::halfW()), cy = static_cast<float>(ScreenMetrics::halfH());
    const std::string skin = GameModeManager::getSkinNameOfLoseWindow(gameModeType_);
    // Both skeletons share position, skin and set-up; comparing the slot's address with skeleton_
    // picks the name. The mouth comes second and so is added above the body. The setup pose is
    // applied after the skin, so that the slots take their attachments from that skin.
    for (auto* slot : {&skeleton_, &skeletonMouth_}) {
        *slot = WindowArt::skeleton(slot == &skeleton_ ? "WindowLose" : "WindowLoseMouth", WindowArt::SOME_ALL,
                                    "seedMoleculasWindow/newLose");
        // A skeleton that can't be made leaves its pointer null, and the window carries on without
        // it; later uses of the mouth check for this.
        if (!*slot) continue;
        (*slot)->setPosition(cx, cy);
        (*slot)->skeleton().setSkin(skin);
        (*slot)->skeleton().setToSetupPose();
        (*slot)->advanceTime(0);
        addChild(*slot);
    }
    if (auto* panel = BottomPanel::inst()) {
        homeButton_ = panel->homeButton;
        replayButton_ = panel->replayButton;
    }
    // Without both buttons neither is placed. The two offsets are symmetric about 0 for any width:
    // with a home button 100 wide and a gap of 20, home gets -(50 + 10) = -60 and replay -60 + 100
    // + 20 = 60.
    if (homeButton_ && replayButton_) {
        const float homeX = -(homeButton_->width() * 0.5f + BASE_BUTTON_WIDTH_OFFSET * 0.5f);
        placeButton(*homeButton_, homeX, 0);
        placeButton(*replayButton_, homeX + homeButton_->width() + BASE_BUTTON_WIDTH_OFFSET, 0.6);
    }
}

void LoseWindow::showComplete() {
    BaseWindow::showComplete();
    const float cx = static_cast<float>(ScreenMetrics::halfW()), cy = static_cast<float>(ScreenMetrics::halfH());
    // Each text starts at alpha 0, so it is on the display list but unseen until contentFade()
    // raises it.
    auto add = [this](const display::TextFieldPtr& t, const char* name) {
        t->setName(name);
        t->setAlpha(0);
        addChild(t);
    };
    // Left empty here; contentFade() fills it in from Options::levelID. The field is 400 wide, so
    // on a screen 1000 wide its left edge is (1000 - 400) / 2 = 300.
    levelTF_ = WindowArt::text(400, 75, "", 42);
    levelTF_->setPosition((static_cast<float>(ScreenMetrics::width()) - 400) / 2, 0);
    add(levelTF_, "levelTF");
    loseTF_ = WindowArt::text(400, 100, WindowArt::localized("lose_title"), 72, 0xFF0000);
    // Half of the 400 by 100 field, so the position below is the text's centre.
    loseTF_->setPivot(200, 50);
    loseTF_->setPosition(cx, cy - 68);
    add(loseTF_, "loseTF");
    // Only this mode creates the counter's objects. In other modes their pointers stay null, which
    // contentFade() and dispose() allow for.
    if (gameModeType_ == GameModeType::SMALL_LIGHT) {
        const auto* modes = Game::gameModeManager().get();
        centerTF_ = WindowArt::text(40, 120, "/", 56);
        centerTF_->setPivot(20, 60);
        centerTF_->setPosition(cx, cy + 110);
        add(centerTF_, "centerTF");
        rightNumTF_ = WindowArt::text(200, 100, modes ? std::to_string(modes->smallLightMaxCount()) : "", 56);
        rightNumTF_->setHAlign(display::HAlign::Left);
        // The pivot is on the left edge and the text is left-aligned, so the total starts 18 to
        // the right of the centre and grows outwards. The left number mirrors this with a pivot of
        // 200 and right alignment, which keeps the gap around "/" the same for one digit or three.
        rightNumTF_->setPivot(0, 50);
        rightNumTF_->setPosition(cx + 18, cy + 115);
        add(rightNumTF_, "rightNumTF");
        // A negative count is shown as 0: -1 gives max(0, -1) = 0. Without a mode manager both
        // numbers are empty.
        leftNumTF_ = WindowArt::text(200, 100, modes ? std::to_string(std::max(0, modes->smallLightCount())) : "", 56, 0xFF0000);
        leftNumTF_->setHAlign(display::HAlign::Right);
        leftNumTF_->setPivot(200, 50);
        leftNumTF_->setPosition(cx - 18, cy + 115);
        add(leftNumTF_, "leftNumTF");
        smallLightImage_ = WindowArt::image(WindowArt::FIREFLY, WindowArt::SOME_ALL);
        smallLightImage_->setScale(1.25f);
        WindowArt::centrePivot(*smallLightImage_);
        smallLightImage_->setPosition(cx, cy + 25);
        smallLightImage_->setAlpha(0);
        smallLightImage_->setTouchable(false);
        addChild(smallLightImage_);
    }
    if (skeletonMouth_) skeletonMouth_->state().setAnimation(0, "appear", false);
    playAppear(
        skeleton_.get(),
        [this] {
            if (skeletonMouth_) {
                // Poses the mouth from the "appear" animation set above before it becomes visible,
                // so that it isn't first drawn in its setup pose.
                skeletonMouth_->advanceTime(0);
                skeletonMouth_->setVisible(true);
            }
            delay(1, [this] { contentFade(); });
        },
        [this] {
            if (skeletonMouth_) skeletonMouth_->state().setAnimation(0, "idle", true);
        });
}

void LoseWindow::contentFade() {
    auto* panel = BottomPanel::inst();
    // Alpha goes to 0 before the panel is made visible, otherwise it would show at full strength
    // before fading in.
    if (panel) {
        panel->setAlpha(0);
        panel->setVisible(true);
    }
    levelTF_->setText(WindowArt::levelText(Options::levelID));
    std::vector<engine::tween::PropertyTarget*> targets{levelTF_.get(), loseTF_.get()};
    if (panel) targets.push_back(panel);
    // These four exist only in the firefly mode, so null pointers are dropped before the fade gets
    // the list. The level and title texts need no check, since showComplete() creates them before
    // this can run.
    for (display::DisplayObject* o : std::initializer_list<display::DisplayObject*>{leftNumTF_.get(), centerTF_.get(),
                                                                                    rightNumTF_.get(), smallLightImage_.get()})
        if (o) targets.push_back(o);
    fadeTo(targets, 1, 0.5, [this] { buttonListenerOn(); });
}

void LoseWindow::buttonListenerOn() {
    listen(homeButton_, [this] {
        WindowArt::playClick();
        onHome();
    });
    listen(replayButton_, [this] {
        WindowArt::playClick();
        onReplay();
    });
}

// Each exit calls this before its fade, so that a further tap can't start a second exit while the
// window is still on screen.
void LoseWindow::buttonListenerOff() {
    touchOff();
    buttonsOff();
}

void LoseWindow::onHome() {
    buttonListenerOff();
    // The callback captures nothing from the window, so it doesn't depend on the window's members
    // once the fade has ended.
    fadeWithPanel(0, 0.3, [] {
        engine::trace("windowAction", {{"window", "LoseWindow"}, {"action", "home"}});
        Game::onOutToMap();
    });
}

void LoseWindow::onReplay() {
    buttonListenerOff();
    // The running mode, read now: replay restarts the level in its own mode.
    const std::string mode = Game::gameModeManager() ? Game::gameModeManager()->gameModeType() : gameModeType_;
    // The mode is captured by value, so the trace and the restart use the same string whatever
    // happens to the window or the manager during the fade. The window's own mode is the fallback
    // when there is no manager.
    fadeWithPanel(0, 1, [mode] {
        engine::trace("windowAction", {{"window", "LoseWindow"}, {"action", "replay"}, {"mode", mode}});
        Game::onRestartGame(mode);
    });
}

// The click is played here because onReplay() is silent; the replay button's handler plays its own
// before calling it.
void LoseWindow::onCloseWindow() {
    WindowArt::playClick();
    onReplay();
}

// A repeated call returns at once. Listeners are taken off while the button pointers are still
// held, and the base class is disposed last.
void LoseWindow::dispose() {
    if (isDisposed()) return;
    if (Options::loseWindow == this) Options::loseWindow = nullptr;
    buttonListenerOff();
    // The buttons belong to the bottom panel, so the window only lets go of its references and
    // doesn't remove them from their parent.
    homeButton_.reset(), replayButton_.reset();
    auto& tweens = engine::tween::TweenManager::shared();
    for (display::DisplayObject* o : std::initializer_list<display::DisplayObject*>{
             levelTF_.get(), loseTF_.get(), leftNumTF_.get(), centerTF_.get(), rightNumTF_.get(), smallLightImage_.get()}) {
        if (!o) continue;
        // The fade received these objects as PropertyTarget pointers. The cast names that same
        // base, whose address can differ from that of DisplayObject when a class has several
        // bases.
        tweens.killTweensOf(static_cast<const engine::tween::PropertyTarget*>(o));
        o->removeFromParent(true);
    }
    levelTF_.reset(), loseTF_.reset(), leftNumTF_.reset(), centerTF_.reset(), rightNumTF_.reset(), smallLightImage_.reset();
    disposeTween();
    WindowArt::removeSkeleton(skeletonMouth_);
    WindowArt::removeSkeleton(skeleton_);
    BaseWindow::dispose();
}

}  // namespace tristate
