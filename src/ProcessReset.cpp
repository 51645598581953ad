/*
 * Puts the static state of the game and the engine back by calling one reset after another, with
 * no branches and no state of its own. Control runs from the screens through tweens, services,
 * stores and Options to the level, hero, tile and menu classes, and ends with the engine's
 * registries. The sequence matters where one class holds or reads what another owns: the holder is
 * reset before the thing it holds.
 */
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
#include "UIControls/menu/MenuStatics.h"
#include "UIControls/panels/AtomsPanel.h"
#include "UIControls/panels/TopPanel.h"
#include "UIControls/window/BottomPanel.h"
#include "UIControls/menu/LevelItem.h"
#include "UIControls/window/LoadingScreen.h"
#include "UIControls/window/WinWindow.h"
#include "UIControls/window/WindowArt.h"
#include "constants/GameModeType.h"
#include "engine/display/BitmapFont.h"
#include "engine/physics/ChipmunkCollide.h"
#include "engine/physics/ChipmunkComponents.h"
#include "engine/physics/ChipmunkPairs.h"
#include "engine/tween/TweenManager.h"
#include "game/Game.h"
#include "game/Objects/LevelPhysics.h"
#include "game/Objects/bigWater/BigWaterDropItem.h"
#include "game/Objects/bigWater/BigWaterItem.h"
#include "game/Objects/gameObjects/SampleObj.h"
#include "game/Objects/geyser/GeyserObj.h"
#include "game/hero/FaceHero.h"
#include "game/hero/HeroLevel.h"
#include "game/Objects/bulb/BulbDestroy.h"
#include "game/Objects/collect/HOPoint.h"
#include "game/Objects/collect/SmallLight.h"
#include "game/Objects/headSound/HeadSoundCollider.h"
#include "game/Objects/seed/CheckPoint.h"
#include "game/Objects/seed/SeedSkeleton.h"
#include "game/Objects/npc/FirstNPC.h"
#include "game/Objects/spiderweb/ObjectSkeleton.h"
#include "game/Objects/spiderweb/Spiderweb.h"
#include "game/Objects/sticky/StickyObject.h"
#include "game/hero/WaterBoy.h"
#include "game/tiles/DirtyTilesGroup.h"
#include "game/tiles/Moss.h"
#include "game/tiles/TileOfSensor.h"
#include "game/tiles/TilesGroup.h"
#include "game/tiles/WaterTermometr.h"
#include "utils/SkeletonTintFilter.h"
#include "managers/Gyroscope.h"
#include "managers/LocalizationManager.h"
#include "managers/VolumeManager.h"
#include "page/StartClass.h"
#include "statistic/AnalyticsManager.h"
#include "statistic/EventTrackingManager.h"
#include "storage/AssetsStorage.h"
#include "svgUtil/svgToPath/RectModelNew.h"
#include "tutorial/InTutorialObject.h"
#include "tutorial/TriggerBoxPhysic.h"
#include "tutorial/TutorialFirstAnimation.h"

namespace tristate {

// Each call is made whether or not its class was used in this run, so a reset added here must cope
// with state that was never filled. An exception from one of them would leave the later ones
// undone.
void resetProcessState() {
    // The root screen and its screens first: they hold pictures of the asset
    // store and tweens of the tweening library.
    StartClass::resetStatics();
    MenuStatics::resetStatics();
    LoadingScreen::resetStatics();
    BottomPanel::resetStatics();
    WindowArt::resetStatics();
    WinWindow::resetStatics();
    LevelItem::resetStatics();
    // No header above bears the name of ScreenMetrics, nor of PuzzlePart, PhysicalAnchor or
    // BaseTermometr further down; their declarations arrive through other headers, so an include
    // that looks unused may still be needed.
    ScreenMetrics::resetStatics();
    // Comes after the screens, so that they can still stop their tweens through a working manager.
    engine::tween::TweenManager::resetStatics();
    // The outside services, then the stores and the registry they read.
    AnalyticsManager::resetStatics();
    EventTrackingManager::resetStatics();
    // Comes after the screens as well, because they hold pictures from this store.
    AssetsStorage::resetStatics();
    LocalizationManager::resetStatics();
    VolumeManager::resetStatics();
    // The services and stores above are reset first because they read Options. Resets below this
    // line run with the registry already back at its load values and must not count on a current
    // level there.
    Options::resetStatics();  // with the settings model's volume sink
    // Level state and counters.
    Game::resetStatics();
    GameModeType::resetStatics();
    LevelPhysics::resetStatics();
    RectModelNew::resetStatics();
    SampleObj::setDefault();
    // The HUD and the tutorial.
    TopPanel::resetStatics();
    AtomsPanel::resetStatics();
    // With SampleObj above, one of the two classes here that are reset through setDefault(); a
    // search for resetStatics() alone misses them.
    TriggerBoxPhysic::setDefault();
    InTutorialObject::resetStatics();
    TutorialFirstAnimation::resetStatics();
    // The droplet: its level hooks, counters and shared values.
    HeroLevel::resetStatics();
    WaterBoy::resetStatics();
    CheckPoint::resetStatics();
    HOPoint::resetStatics();
    BulbDestroy::resetStatics();
    SmallLight::resetStatics();
    HeadSoundCollider::resetStatics();
    PuzzlePart::resetStatics();
    SeedSkeleton::resetStatics();
    Spiderweb::resetStatics();
    StickyObject::resetStatics();
    PhysicalAnchor::resetStatics();
    FirstNPC::resetStatics();
    ObjectSkeleton::resetStatics();
    // The base thermometer and WaterTermometr each get their own call, as do the plain and the
    // dirty sensor tiles below; neither of a pair is left to the other.
    BaseTermometr::resetStatics();
    WaterTermometr::resetStatics();
    TileOfSensor::resetStatics();
    TilesGroup::resetStatics();
    Moss::resetStatics();
    DirtyTileOfSensor::resetStatics();
    DirtyTilesGroup::resetStatics();
    SkeletonTintFilter::resetStatics();
    FaceHero::resetStatics();
    // The menu pages' own statics, apart from MenuStatics, which went with the screens. Assets and
    // tweens have been reset by now, so these resets should do no more than drop what they hold.
    GlobalMenu::resetStatics();
    SettingsMenu::resetStatics();
    AboutUsMenu::resetStatics();
    RateUsMenu::resetStatics();
    CrossPromoMenu::resetStatics();
    PuzzleMenu::resetStatics();
    PlayPuzzlePage::resetStatics();
    Gyroscope::resetStatics();
    BigWaterItem::resetStatics();
    BigWaterDropItem::resetStatics();
    GeyserObj::resetStatics();
    // Engine registries.
    engine::display::resetBitmapFonts();
    // These are free functions of engine namespaces, not class statics. They run after the game
    // classes, so a game reset that still reaches a physics component finds the registries as the
    // game left them.
    engine::physics::chipmunkpairs::resetStatics();
    engine::physics::chipmunkcollide::resetStatics();
    engine::physics::chipmunkcomponents::resetStatics();
}

}  // namespace tristate
