/*
 * Runs the puzzle gallery from loading to closing. start() requests the assets and sets up the
 * swipe recogniser; build() makes the list and the dots from the same picture ids, so that page
 * index and dot index agree. The list reports its current page to the dots through onMoved, and a
 * tapped dot reaches the list as a bubbling event caught on their common group. While tutorial_ is
 * set, swipes and dot taps are both off until hideTutorial() runs.
 */
#include "UIControls/menu/PuzzleMenu.h"

#include "Options.h"
#include "UIControls/menu/GestureSwipe.h"
#include "UIControls/menu/MenuHead.h"
#include "UIControls/menu/PlayPuzzlePage.h"
#include "UIControls/menu/PuzzleIndicator.h"
#include "UIControls/menu/PuzzleList.h"
#include "UIControls/menu/PuzzlePageView.h"
#include "UIControls/menu/PuzzleView.h"
#include "engine/display/Framework.h"
#include "engine/display/Juggler.h"
#include "game/Objects/floor/FloorSkeletons.h"
#include "managers/ScreenNavigation.h"
#include "models/ConfigModel.h"
#include "models/ProgressModel.h"
#include "models/PuzzleModel.h"
#include "storage/AssetsStorage.h"
#include "utils/ScreenMetrics.h"

namespace tristate {

namespace display = engine::display;

PuzzleMenu::PuzzleMenu(std::string from) : OneAtATime("PuzzleMenu"), from_(std::move(from)) {}

void PuzzleMenu::start() {
    if (!isInstance()) return;
    loadGroup(&AssetsStorage::initPuzzleMenuAsset, &AssetsStorage::disposePuzzleMenuMenuAsset);
    // If the screen is disposed by the time loadGroup() returns, a recogniser made here would
    // outlive it, as dispose() has already run.
    if (isDisposed()) return;
    swipe_ = std::make_shared<GestureSwipe>(GestureSwipe::menuDistance(), GestureSwipe::MENU_TIME_MS);
    // Ignored before the screen is built, while the tutorial shows and while a fact page
    // lies over the gallery (the recogniser hears the whole stage): the gallery shows again
    // as it was when the page closes.
    swipe_->addEventListener(GestureSwipe::SWIPE_LEFT, [this](display::Event&) {
        if (takesSwipes()) list_->showRight();
    });
    swipe_->addEventListener(GestureSwipe::SWIPE_RIGHT, [this](display::Event&) {
        if (takesSwipes()) list_->showLeft();
    });
}

bool PuzzleMenu::takesSwipes() const { return list_ && !tutorial_ && !PlayPuzzlePage::isOpen(); }

void PuzzleMenu::build() {
    // One page step across the screen: the current page fits, its neighbours lie beyond the sides.
    const Panel panel = addPanel("standartBg", "Panels_2", PuzzlePageView::WIDTH);
    auto& group = panel.group;
    const float cx = panel.cx, cy = panel.cy;
    std::vector<int> pictures = Options::configModel ? Options::configModel->puzzle.puzzles() : std::vector<int>{};
    dots_ = std::make_shared<PuzzleIndicator>(static_cast<int>(pictures.size()));
    // Centres the row by its first dot: 8 pictures span 7 * 55 = 385 units, so dot 0 sits 192.5
    // left of cx.
    dots_->setPosition(cx - static_cast<float>(dots_->count() - 1) * PuzzleIndicator::STEP * 0.5f, cy + 300);
    group->addChild(dots_);
    list_ = std::make_shared<PuzzleList>();
    list_->setName("pages");
    list_->setPosition(cx, cy - 10);
    // Set before setData(), so that a move reported while the pages go in already reaches the
    // dots.
    list_->onMoved = [this](int current) {
        if (dots_) dots_->setIndex(current);
    };
    group->addChild(list_);
    list_->setData(pictures);
    group->addEventListener(PuzzleIndicator::SELECT, [this](display::Event& e) {
        const int* index = std::any_cast<int>(&e.data());
        if (index && list_) list_->onSelect(*index);
    });
    back_ = addPanelButton("buttons/back", panel, 8, 0, [this] { close(); });
    if (from_ == FROM_WIN_WINDOW) showTutorial();
}

void PuzzleMenu::showTutorial() {
    head_ = std::make_shared<MenuHead>();
    head_->placeTopRight();
    addChild(head_);
    // The head stays on screen in any case; the voice lines and the finger need a current level
    // below TUTORIAL_LEVEL_LIMIT.
    if (!Options::progressModel || Options::progressModel->currentLevelInt() >= TUTORIAL_LEVEL_LIMIT) return;
    const float hw = static_cast<float>(ScreenMetrics::halfW()), hh = static_cast<float>(ScreenMetrics::halfH());
    if (Options::puzzleModel && Options::puzzleModel->numAssembledParts() == 1) {
        head_->speak("t102");
        showFinger(hw, hh - 180);
    }
    if (PuzzleView::isAssembledNew("100")) {
        head_->speak("t202");
        showFinger(hw, hh + 200);
    }
}

void PuzzleMenu::showFinger(float x, float y) {
    // The lock does not depend on the finger: swipes and dots stay off even when the skeleton
    // cannot be had.
    tutorial_ = true;
    if (dots_) dots_->setTouchable(false);
    // A finger already shown is only moved, so a second hint adds no other one to the juggler.
    if (finger_) {
        finger_->setPosition(x, y);
        return;
    }
    auto data = AssetsStorage::getSkeletonData("Fingers", std::string("Tutorial"));
    if (!data || !AssetsStorage::manager) {
        AssetsStorage::removeSkeletonJson("Fingers");
        return;
    }
    finger_ = std::make_shared<HeldSkeletonDisplay>("Fingers", data, AssetsStorage::manager->getTextureAtlas("Tutorial"));
    finger_->setTouchable(false);
    finger_->skeleton().setToSetupPose();
    finger_->state().setAnimation(0, "tap_arm", true);
    finger_->advanceTime(0);
    finger_->setPosition(x, y);
    if (auto* fw = display::Framework::current()) fw->juggler().add(finger_);
    addChild(finger_);
}

void PuzzleMenu::hideTutorial() {
    if (!tutorial_) return;
    tutorial_ = false;
    if (finger_) {
        // Leaves the juggler before it is disposed, so that no later frame advances a dead
        // skeleton.
        if (auto* fw = display::Framework::current()) fw->juggler().remove(finger_.get());
        finger_->removeFromParent(false);
        finger_->dispose();
        finger_.reset();
    }
    if (dots_) dots_->setTouchable(true);
}

void PuzzleMenu::close() {
    // Keeps this object alive through the base close(), which may drop its last owner, because
    // afterRelease() is still called on it.
    auto keep = weak_from_this().lock();
    const bool toMap = from_ != FROM_WIN_WINDOW;
    OneAtATime::close();
    if (toMap) afterRelease([] { ScreenNavigation::openMenu(); });
}

void PuzzleMenu::dispose() {
    if (isDisposed()) return;
    // Must come before the resets below, since it still uses the dots to make them touchable
    // again.
    hideTutorial();
    if (swipe_) swipe_->destroy();
    swipe_.reset();
    head_.reset(), list_.reset(), dots_.reset(), back_.reset();
    OneAtATime::dispose();
}

}  // namespace tristate
