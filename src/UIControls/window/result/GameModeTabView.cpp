/*
 * Holds what the goal tabs have in common: a title and a cup viewer placed around the screen's
 * centre. A derived constructor reads its mode's saved cup through storedCup and passes it to
 * build, which creates both children. Before build and after dispose the two pointers are null, so
 * showOtherCup and dispose test them first.
 */
#include "UIControls/window/result/GameModeTabView.h"

#include "Options.h"
#include "UIControls/window/WindowArt.h"
#include "models/ConfigModel.h"
#include "models/LevelsModel.h"
#include "utils/ScreenMetrics.h"

namespace tristate {

// A result that is no object, or whose "cup" is absent or not a number, counts as no cup.
int GameModeTabView::storedCup(const engine::formats::Value& result) {
    return result.is_object() && result.contains("cup") && result["cup"].is_number() ? result["cup"].get<int>() : 0;
}

GameModeTabView::GameModeTabView(LevelRef levelID, int prevCupType) : levelID_(std::move(levelID)), prevCupType_(prevCupType) {
    setTouchable(false);
}

void GameModeTabView::build(const std::string& goalText, bool needShowStar, int cup) {
    const float cx = static_cast<float>(ScreenMetrics::halfW()), cy = static_cast<float>(ScreenMetrics::halfH());
    titleText_ = WindowArt::text(700, 100, needShowStar ? WindowArt::localized("awesome") : goalText, needShowStar ? 60.f : 38.f);
    titleText_->setName("titleText");
    // Half of the 700 by 100 field, so the position set next is that of the title's middle.
    titleText_->setPivot(350, 50);
    titleText_->setPosition(cx, cy - 85);
    addChild(titleText_);
    cupOnWindowsViewer_ = std::make_shared<CupOnWindowsViewer>(cup, prevCupType_);
    cupOnWindowsViewer_->setPosition(cx + 150, cy + 45);
    addChild(cupOnWindowsViewer_);
}

void GameModeTabView::showOtherCup(bool withAnimation) {
    if (Options::needCups && cupOnWindowsViewer_) cupOnWindowsViewer_->showOtherCup(withAnimation);
}

void GameModeTabView::dispose() {
    if (isDisposed()) return;
    if (titleText_) titleText_->removeFromParent(true);
    if (cupOnWindowsViewer_) cupOnWindowsViewer_->removeFromParent(true);
    titleText_.reset();
    cupOnWindowsViewer_.reset();
    engine::display::Sprite::dispose();
}

}  // namespace tristate
