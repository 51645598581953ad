#include "ProcessReset.h"

#include "Main.h"
#include "Options.h"
#include "UIControls/menu/AboutUsMenu.h"
#include "UIControls/menu/CrossPromoMenu.h"
#include "UIControls/menu/GlobalMenu.h"
#include "UIControls/menu/PlayPuzzlePage.h"
#include "UIControls/menu/PuzzleMenu.h"
#include "UIControls/menu/RateUsMenu.h"
#include "UIControls/menu/SettingsMenu.h"
#include "UIControls/window/LoadingScreen.h"
#include "constants/GameModeType.h"
#include "engine/display/BitmapFont.h"
#include "engine/tween/TweenManager.h"
#include "game/Game.h"
#include "game/Objects/LevelPhysics.h"
#include "game/Objects/gameObjects/SampleObj.h"
#include "game/hero/FaceHero.h"
#include "game/hero/HeroLevel.h"
#include "game/Objects/seed/CheckPoint.h"
#include "game/Objects/seed/SeedSkeleton.h"
#include "game/hero/WaterBoy.h"
#include "game/tiles/Moss.h"
#include "game/tiles/TileOfSensor.h"
#include "game/tiles/TilesGroup.h"
#include "game/tiles/WaterTermometr.h"
#include "utils/SkeletonTintFilter.h"
#include "managers/LocalizationManager.h"
#include "managers/VolumeManager.h"
#include "page/StartClass.h"
#include "statistic/AnalyticsManager.h"
#include "statistic/EventTrackingManager.h"
#include "storage/AssetsStorage.h"
#include "svgUtil/svgToPath/RectModelNew.h"

namespace tristate {

void resetProcessState() {
    // The root screen and its screens first: they hold pictures of the asset
    // store and tweens of the tweening library.
    StartClass::resetStatics();
    LoadingScreen::resetStatics();
    Main::resetStatics();
    engine::tween::TweenManager::resetStatics();
    // The outside services, then the stores and the registry they read.
    AnalyticsManager::resetStatics();
    EventTrackingManager::resetStatics();
    AssetsStorage::resetStatics();
    LocalizationManager::resetStatics();
    VolumeManager::resetStatics();
    Options::resetStatics();  // with the settings model's volume sink
    // Level state and counters.
    Game::resetStatics();
    GameModeType::resetStatics();
    LevelPhysics::resetStatics();
    RectModelNew::resetStatics();
    SampleObj::setDefault();
    // The droplet: its level hooks, counters and shared values.
    HeroLevel::resetStatics();
    WaterBoy::resetStatics();
    CheckPoint::resetStatics();
    SeedSkeleton::resetStatics();
    BaseTermometr::resetStatics();
    WaterTermometr::resetStatics();
    TileOfSensor::resetStatics();
    TilesGroup::resetStatics();
    Moss::resetStatics();
    SkeletonTintFilter::resetStatics();
    FaceHero::resetStatics();
    GlobalMenu::resetStatics();
    SettingsMenu::resetStatics();
    AboutUsMenu::resetStatics();
    RateUsMenu::resetStatics();
    CrossPromoMenu::resetStatics();
    PuzzleMenu::resetStatics();
    PlayPuzzlePage::resetStatics();
    // Engine registries.
    engine::display::resetBitmapFonts();
}

}  // namespace tristate
