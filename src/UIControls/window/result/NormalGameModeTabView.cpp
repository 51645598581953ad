/*
 * Puts the atoms picture at the screen's centre and then has the base class add the title and cups
 * for this mode. The picture is added before build runs, so it precedes them in the child order.
 */
#include "UIControls/window/result/NormalGameModeTabView.h"

#include "Options.h"
#include "UIControls/window/WindowArt.h"
#include "models/ConfigModel.h"
#include "models/LevelsModel.h"
#include "utils/ScreenMetrics.h"

namespace tristate {

NormalGameModeTabView::NormalGameModeTabView(const std::vector<std::string>& endHO, bool needShowStarNormal,
                                             const LevelRef& levelID, int prevCupType)
    : GameModeTabView(levelID, prevCupType) {
    setName("NormalGameModeTabView");
    atomsHOHView_ = std::make_shared<AtomsHOHView>(endHO);
    atomsHOHView_->setPosition(static_cast<float>(ScreenMetrics::halfW()), static_cast<float>(ScreenMetrics::halfH()));
    addChild(atomsHOHView_);
    // Without a levels model the tab is still built, with 0 as the stored cup.
    const int cup = Options::levelsModel ? storedCup(Options::levelsModel->getNormalGameCupResult(levelID_)) : 0;
    build(WindowArt::localized("collect_3_atoms"), needShowStarNormal, cup);
}

void NormalGameModeTabView::dispose() {
    if (isDisposed()) return;
    if (atomsHOHView_) atomsHOHView_->removeFromParent(true);
    atomsHOHView_.reset();
    // The base call comes last because the isDisposed guard above must still be false while the
    // picture is released.
    GameModeTabView::dispose();
}

}  // namespace tristate
