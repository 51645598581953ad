/*
 * Builds one gallery page and opens the fact page from its play button. Whether there is a button
 * is decided once, in the constructor, so a picture completed later needs a new page. onPlay()
 * hides the label and the tutorial, opens the fact page and then saves the picture as played,
 * which is what PuzzleView::isAssembledNew() tests.
 */
#include "UIControls/menu/PuzzlePageView.h"

#include "Options.h"
#include "UIControls/menu/MenuScreen.h"
#include "UIControls/menu/PlayPuzzlePage.h"
#include "UIControls/menu/PuzzleMenu.h"
#include "UIControls/menu/PuzzleView.h"
#include "managers/ScreenNavigation.h"
#include "models/PuzzleModel.h"

namespace tristate {

namespace display = engine::display;

PuzzlePageView::PuzzlePageView(std::string pictureID) : pictureID_(std::move(pictureID)) {
    setName("page" + pictureID_);
    view_ = std::make_shared<PuzzleView>(pictureID_);
    MenuScreen::centrePivot(*view_);
    addChild(view_);
    auto frame = MenuScreen::picture("puzzle_glow_frame", "PuzzleMenu");
    MenuScreen::centrePivot(*frame);
    // The frame lies over the picture, so touches must pass through it to the cover buttons.
    frame->setTouchable(false);
    addChild(frame);
    if (PuzzleView::isAssembled(pictureID_)) {
        play_ = MenuScreen::makePlayButton();
        MenuScreen::centrePivot(*play_);
        play_->setScale(0.4f);
        // The frame is centred on the page's origin, so this is 60 units above its bottom edge.
        play_->setY(frame->height() / 2 - 60);
        play_->addEventListener(display::events::kTriggered, [this](display::Event&) { onPlay(); });
        addChild(play_);
    }
}

void PuzzlePageView::onPlay() {
    if (isDisposed()) return;
    if (view_) view_->hideLabelNew();
    if (PuzzleMenu::inst) PuzzleMenu::inst->hideTutorial();
    auto page = PlayPuzzlePage::open(pictureID_);
    if (ScreenNavigation::windows) ScreenNavigation::windows->addChild(page);
    if (Options::puzzleModel) Options::puzzleModel->savePlaying(pictureID_);
}

void PuzzlePageView::dispose() {
    view_.reset(), play_.reset();
    display::Sprite::dispose();
}

}  // namespace tristate
