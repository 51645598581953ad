/*
 * Builds a monitor above the display and a screen container that the monitor places, with the menu
 * hero inside it at alpha 0. show() then starts two things at once: the slide into the middle and
 * the switch-on animation, whose length decides when showTutor() fades the hero in. A background
 * touch ends in onCloseWindow(), which fades the whole window and then hands over to onClosed or
 * to Game::removeTutorial(). The three tween handles are kept so that dispose() can stop them
 * before it releases their targets.
 */
#include "UIControls/window/TutorialWindow.h"

#include <cmath>

#include "UIControls/window/HiTechScreenUI.h"
#include "constants/HiTechScreenType.h"
#include "game/Game.h"
#include "game/hero/HeroInMenu.h"
#include "utils/ScreenMetrics.h"

namespace tristate {

namespace tween = engine::tween;

double TutorialWindow::screenScale(std::optional<double> menuScale) {
    const double scale = menuScale && std::isfinite(*menuScale) && *menuScale > 0 ? *menuScale : 1;
    return 0.5 * scale;
}

TutorialWindow::TutorialWindow(std::optional<double> menuScale)
    : BaseWindow("TutorialWindow"), menuScale_(screenScale(menuScale)) {
    needCloseBg_ = true;
}

TutorialWindow::~TutorialWindow() { dispose(); }

void TutorialWindow::init() {
    BaseWindow::init();
    hiTechScreen_ = std::make_shared<HiTechScreenUI>();
    hiTechScreen_->setTouchable(false);
    hiTechScreen_->setScale(float(menuScale_));
    // The start is one full display height above the middle, so with a height of 800 it is y =
    // -400; show() tweens only y.
    hiTechScreen_->setPosition(float(ScreenMetrics::halfW() + 25), float(ScreenMetrics::halfH() - ScreenMetrics::height()));
    addChild(hiTechScreen_);
    screenContainer_ = engine::display::makeSprite();
    screenContainer_->setTouchable(false);
    addChild(screenContainer_);
    hiTechScreen_->setScreenContainer(screenContainer_);
    heroInMenu_ = std::make_shared<HeroInMenu>();
    heroInMenu_->setTouchable(false);
    heroInMenu_->setAlpha(0);
    screenContainer_->addChild(heroInMenu_);
    hiTechScreen_->changeState(std::string(HiTechScreenType::IDLE_2));
}

void TutorialWindow::show(const std::string& chapterID) {
    if (isDisposed() || !hiTechScreen_) return;
    nowChapterID_ = chapterID;
    tween::TweenVars slide;
    slide.to = {{"y", ScreenMetrics::halfH()}};
    slide_ = tween::TweenManager::shared().to({hiTechScreen_.get()}, SLIDE_TIME, std::move(slide));
    openScreen();  // at once, while the screen slides
    BaseWindow::show(chapterID);
}

void TutorialWindow::openScreen() {
    hiTechScreen_->changeState(std::string(HiTechScreenType::SCREEN_START_2));
    delay(hiTechScreen_->getTimeAnimation(HiTechScreenType::SCREEN_START_2), [this] { showTutor(); });
}

void TutorialWindow::showTutor() {
    if (!heroInMenu_) return;
    tween::TweenVars fade;
    fade.to = {{"alpha", 1.0}};
    heroFade_ = tween::TweenManager::shared().to({heroInMenu_.get()}, HERO_FADE_TIME, std::move(fade));
}

void TutorialWindow::onCloseWindow() {
    if (isDisposed()) return;
    // A repeated close stops the running fade first, so one closing tween is left and it goes on
    // from the alpha already reached.
    close_.stop();
    tween::TweenVars fade;
    fade.to = {{"alpha", 0.0}};
    fade.onComplete = whileAlive([this] {
        if (onClosed) onClosed();
        else Game::removeTutorial();
    });
    close_ = tween::TweenManager::shared().to({this}, CLOSE_TIME, std::move(fade));
}

void TutorialWindow::dispose() {
    if (isDisposed()) return;
    // Holds the window until the end of this method, since the calls below may drop the last
    // outside reference. In the destructor the lock gives null, which does no harm.
    auto keep = weak_from_this().lock();
    for (auto* handle : {&slide_, &heroFade_, &close_}) {
        handle->stop();
        *handle = {};
    }
    auto& tweens = tween::TweenManager::shared();
    // Moving the pointer out empties the member first, so a showTutor() that comes during the
    // teardown finds no hero and returns.
    if (auto hero = std::move(heroInMenu_)) {
        tweens.killTweensOf(static_cast<const tween::PropertyTarget*>(hero.get()));
        hero->removeFromParent(false);
        hero->dispose();
    }
    if (auto screen = std::move(hiTechScreen_)) {
        tweens.killTweensOf(static_cast<const tween::PropertyTarget*>(screen.get()));
        screen->removeFromParent(false);
        screen->dispose();  // with the container it placed
    }
    screenContainer_.reset();
    BaseWindow::dispose();
}

}  // namespace tristate
