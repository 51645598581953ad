/*
 * Builds the firefly tab and works out the number its title names. The constructor places the
 * picture, asks titleCount for the number and then hands title and cup to the base class's build.
 * titleCount tries the cheapest source first: the configuration, then the running game's own
 * count, and last the level document, which it has to load.
 */
#include "UIControls/window/result/SmallLightGameModeTabView.h"

#include "Options.h"
#include "UIControls/window/WindowArt.h"
#include "com/utility/LevelRef.h"
#include "constants/GameModeType.h"
#include "engine/runtime/Log.h"
#include "game/Game.h"
#include "game/LevelGeometry.h"
#include "game/layers/LevelLayers.h"
#include "managers/GameModeManager.h"
#include "models/ConfigModel.h"
#include "models/LevelsModel.h"
#include "storage/AssetsStorage.h"
#include "svgUtil/svgParser/SVGFormat.h"
#include "utils/ScreenMetrics.h"

namespace tristate {

SmallLightGameModeTabView::SmallLightGameModeTabView(bool needShowStarSmallLight, const LevelRef& levelID, int prevCupType)
    : GameModeTabView(levelID, prevCupType) {
    setName("SmallLightGameModeTabView");
    image_ = WindowArt::image(WindowArt::FIREFLY, WindowArt::SOME_ALL);
    image_->setScale(1.25f);
    WindowArt::centrePivot(*image_);
    image_->setPosition(static_cast<float>(ScreenMetrics::halfW()), static_cast<float>(ScreenMetrics::halfH() + 5));
    addChild(image_);
    const int count = titleCount(levelID_);
    const int cup = Options::levelsModel ? storedCup(Options::levelsModel->getSmallLightGameCupResult(levelID_)) : 0;
    // The count goes into the text as it is, so a negative one is written there too.
    build(WindowArt::localized("collect_small_light", std::to_string(count)), needShowStarSmallLight, cup);
}

int SmallLightGameModeTabView::titleCount(const LevelRef& levelID) {
    const auto* config = Options::configModel.get();
    const int count = config ? config->getLevelSmallLightCount(levelID) : -1;
    // Zero is a valid configured count and is returned as such. The search goes on only for a
    // negative count on a level that the configuration lists with fireflies.
    if (count >= 0 || !config || !config->hasLevelSmallLight(levelID)) return count;
    // The level being played has counted its fireflies already (the win window).
    const auto& modes = Game::gameModeManager();
    // Levels are compared by number alone, and a negative maximum means the manager has no count
    // to offer, so the document is read instead.
    if (Game::inst() && Options::levelID.number == levelID.number && modes && modes->smallLightMaxCount() >= 0)
        return modes->smallLightMaxCount();
    std::string error;
    // The reference is rebuilt with the firefly mode, so the right document is loaded whatever
    // mode levelID carries.
    auto document = LevelGeometry::loadDocument(AssetsStorage::appDir().string(),
                                                LevelRef{levelID.number, std::string(GameModeType::SMALL_LIGHT)}, error);
    if (!document) {
        engine::logLine("[SmallLightGameModeTabView] level " + levelID.id() + " has no firefly count: " + error +
                        "; the title names 0");
        // A failed load gives 0 rather than -1, which would mark the level as having no firefly
        // section.
        return 0;
    }
    return SmallLightLayer::count(*document);
}

void SmallLightGameModeTabView::dispose() {
    if (isDisposed()) return;
    if (image_) image_->removeFromParent(true);
    image_.reset();
    GameModeTabView::dispose();
}

}  // namespace tristate
