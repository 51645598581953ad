#include "UIControls/window/result/SmallLightGameModeTabView.h"

#include "Main.h"
#include "Options.h"
#include "UIControls/window/WindowArt.h"
#include "models/ConfigModel.h"
#include "models/LevelsModel.h"

namespace tristate {

SmallLightGameModeTabView::SmallLightGameModeTabView(bool needShowStarSmallLight, const std::string& levelID, int prevCupType)
    : GameModeTabView(levelID, prevCupType) {
    setName("SmallLightGameModeTabView");
    image_ = WindowArt::image(WindowArt::FIREFLY, WindowArt::SOME_ALL);
    image_->setScale(1.25f);
    WindowArt::centrePivot(*image_);
    image_->setPosition(static_cast<float>(Main::halfW()), static_cast<float>(Main::halfH() + 5));
    addChild(image_);
    const int count = Options::configModel ? Options::configModel->getLevelSmallLightCount(levelID_) : -1;
    const int cup = Options::levelsModel ? storedCup(Options::levelsModel->getSmallLightGameCupResult(levelID_)) : 0;
    build(WindowArt::localized("collect_small_light", std::to_string(count)), needShowStarSmallLight, cup);
}

void SmallLightGameModeTabView::dispose() {
    if (isDisposed()) return;
    if (image_) image_->removeFromParent(true);
    image_.reset();
    GameModeTabView::dispose();
}

}  // namespace tristate
