/*
 * Builds, runs, ends and tears down one level. open() loads the base assets and the level
 * document, then the main group; onMainLevelAssetInit() builds the drawing, panel, world, objects
 * and controls, and startSequence() leads into play. The juggler drives physicsStep(), and the
 * frame event drives loop(), which updates clock, droplets and camera and copies body positions to
 * pictures. initWinLoseWindow() stops time, stores and reports the result and opens the window.
 * The running level is named by inst_ and its objects by g_content, so callbacks test these before
 * use, and dispose() clears inst_ first.
 */
#include "game/Game.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "Options.h"
#include "OptionsSlot.h"
#include "UIControls/window/BottomPanel.h"
#include "UIControls/window/LevelWindows.h"
#include "UIControls/window/LoadingScreen.h"
#include "UIControls/panels/TopPanel.h"
#include "UIControls/soundHead/SoundHeadUI.h"
#include "UIControls/menu/GlobalMenu.h"
#include "UIControls/window/TutorialWindow.h"
#include "engine/display/Button.h"
#include "managers/LoadManager.h"
#include "managers/ScreenNavigation.h"
#include "managers/touchManager/TouchManager.h"
#include "managers/tutorial/HintStepManager.h"
#include "managers/tutorial/TutorialStepManager.h"
#include "models/data/GameCupType.h"
#include "tutorial/TutorialFirstAnimation.h"
#include "constants/GameModeType.h"
#include "engine/audio/SoundGroup.h"
#include "engine/audio/SoundInstance.h"
#include "engine/display/Framework.h"
#include "engine/display/Quad.h"
#include "engine/display/TextField.h"
#include "engine/display/Tween.h"
#include "engine/formats/Value.h"
#include "engine/physics/Body.h"
#include "engine/physics/Shape.h"
#include "engine/physics/World.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Trace.h"
#include "game/LevelBuilder.h"
#include "game/Objects/seed/CheckPoint.h"
#include "game/Objects/LevelPhysics.h"
#include "game/StartLevelEffect.h"
#include "UIControls/joystick/Joystick.h"
#include "game/WorldScroller.h"
#include "game/debug/PhysicsDebugDraw.h"
#include "game/hero/HeroLevel.h"
#include "game/hero/AngryWaterBoy.h"
#include "game/hero/WaterBoy.h"
#include "game/tiles/WaterTermometr.h"
#include "game/layers/LevelLayers.h"
#include "managers/EventStatisticManager.h"
#include "managers/GameModeManager.h"
#include "managers/PauseManager.h"
#include "managers/PuzzleManager.h"
#include "managers/UpdateQuantityManager.h"
#include "game/Objects/collect/SmallLight.h"
#include "game/Objects/bigWater/BigWaterDropItem.h"
#include "game/Objects/bigWater/BigWaterItem.h"
#include "game/Objects/gameObjects/SampleObj.h"
#include "game/Objects/headSound/HeadSoundCollider.h"
#include "game/Objects/spiderweb/Spiderweb.h"
#include "game/Objects/sticky/StickyObject.h"
#include "game/tiles/TileOfSensor.h"
#include "tutorial/TriggerBoxPhysic.h"
#include "utils/ScreenMetrics.h"
#include "utils/SkeletonTintFilter.h"
#include "managers/VolumeManager.h"
#include "models/ConfigModel.h"
#include "models/InfoModel.h"
#include "models/LevelsModel.h"
#include "models/ProgressModel.h"
#include "models/ResoursesModel.h"
#include "statistic/AnalyticsManager.h"
#include "statistic/EventTrackingManager.h"
#include "storage/AssetsStorage.h"
#include "svgUtil/svgParser/SVGFormat.h"
#include "svgUtil/svgParser/SVGMetadata.h"
#include "svgUtil/svgToPath/SVGStrokeLayer.h"
#include "game/Objects/bulb/BulbDestroy.h"
#include "game/Objects/floor/InGameObject.h"
#include "game/tiles/DirtyTilesGroup.h"
#include "game/tiles/Moss.h"
#include "game/tiles/TilesGroup.h"
#include "utils/MathUtil.h"

namespace tristate {

namespace display = engine::display;
namespace physics = engine::physics;
using Clock = std::chrono::steady_clock;

namespace {

// Wall time in milliseconds. The steady clock does not jump when the system time is changed, so a
// phase cannot come out negative.
double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// CPU time used so far by the calling thread, so time spent waiting is left out, unlike in
// msSince(). A cost is the difference of two readings, which must both come from the same thread.
// For 2 s and 500000 ns the result is 2000.5.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

void logTime(const std::string& label, double ms) { engine::logLine(">> [Game] [Time] " + label + ": " + std::to_string(ms)); }

display::Framework* framework() { return display::Framework::current(); }
// Level time is taken from the juggler's clock and not from the system's. Without a framework it
// stays at 0, so no time seems to pass.
double clockTime() { return framework() ? framework()->juggler().elapsedTime() : 0; }

// The level's classes with a running id, in the order their counters restart.
constexpr UpdateQuantityManager::Reset kCounterResets[] = {
    &SkeletonTintFilter::setDefault, &WaterBoy::setDefault,          &TriggerBoxPhysic::setDefault, &TileOfSensor::setDefault,
    &TilesGroup::setDefault,         &DirtyTileOfSensor::setDefault, &DirtyTilesGroup::setDefault,  &CheckPoint::setDefault,
    &HeadSoundCollider::setDefault,  &SmallLight::setDefault,        &Spiderweb::setDefault,        &StickyObject::setDefault,
    &PhysicalAnchor::setDefault,     &SampleObj::setDefault,         &BigWaterItem::setDefault,     &BigWaterDropItem::setDefault,
};

// Looks a volume up without letting a missing entry stop the level: the error is logged and the
// volume is 1. Code that must know about a missing entry, as professorSays() does, asks
// VolumeManager directly.
double tableVolume(const std::string& name, const std::string& art = "") {
    try {
        return VolumeManager::getVolume(name, art);
    } catch (const SoundVolumeError& e) {
        engine::logLine(std::string("[Game] ") + e.what());
        return 1;
    }
}

// The level's own objects, each filling its slot of Options (where it has one) while it
// lives (kept apart from the header so that it needs no reader includes). Made with the
// level and dropped at the end of its disposal, which releases them in its own order.
struct LevelContent {
    // Filled by onBaseLevelAssetInit() before the build, because the settings, the world size and
    // the builder are all taken from Options::svgFormat. It is released last in disposeContent().
    SlotOwner<SVGFormat> document{Options::svgFormat};
    // The drawing layers and the floor are the builder's; their slots name them meanwhile.
    std::vector<SlotLink<SVGStrokeLayer>> strokeSlots;
    std::vector<SlotLink<SVGGraphicsLayer>> fillSlots;
    SlotLink<Floor> floor{Options::floor};
    SlotOwner<PuzzlesLayer> puzzles{Options::puzzlesLayer};
    SlotOwner<StickyLayer> sticky{Options::stickyLayer};
    SlotOwner<SmallLightLayer> smallLight{Options::smallLightLayer};
    std::unique_ptr<SunshineLayer> sun;  // reached through Game::sunLayer()
    SlotOwner<SpiderNetLayer> spiderNet{Options::spiderNetLayer};
    SlotOwner<SoundHeadLayer> headSound{Options::headSoundLayer};
    SlotOwner<BigWaterLayer> bigWater{Options::bigWaterLayer};
    SlotOwner<ToWaterLayer> toWater{Options::toWaterLayer};
    SlotOwner<NPCLayer> npc{Options::npcLayer};
    SlotOwner<TutorialLayer> tutorial{Options::tutorialLayer};
    SlotOwner<HintNewLayer> hint{Options::hintLayer};
    SlotOwner<TutorialStepManager> tutorialSteps{Options::tutorialStepManager};
    SlotOwner<HintStepManager> hintSteps{Options::hintStepManager};
    std::shared_ptr<TopPanel> topPanel;  // fills the talking head's slot itself
    // Held by a shared pointer because the window is also a child of the window layer;
    // removeTutorial() takes it off that layer before releasing it.
    SlotOwner<TutorialWindow, TutorialWindow, std::shared_ptr<TutorialWindow>> tutorialWindow{Options::tutorialWindow};
    SlotOwner<HOPointLayer> hoPoint{Options::hoPointLayer};
    SlotOwner<CheckPointLayer> checkPoint{Options::checkPointLayer};
    SlotOwner<HeroStartLayer> heroStart{Options::heroStartLayer};
    SlotOwner<GeyserLayer> geyser{Options::geyserLayer};
    SlotOwner<SomeWaterBoyLayer> someWaterBoy{Options::someWaterBoyLayer};
    SlotOwner<AngryWaterBoyLayer> angryWaterBoy{Options::angryWaterBoyLayer};
    SlotOwner<MagnetBodyLayer> magnetBody{Options::magnetBodyLayer};
    // The fire and ice rows, and the puddle rows.
    SlotList<TilesGroup> tilesGroups{Options::tilesGroupArr, Options::tilesGroupLength};
    SlotList<DirtyTilesGroup> dirtyTilesGroups{Options::dirtyTilesGroupArr, Options::dirtyTilesGroupLength};
    SlotOwner<WaterBoy, WaterBoy, std::shared_ptr<WaterBoy>> hero{Options::waterBoy};
    SlotLink<WaterTermometr> heroTermometr{Options::waterBoyTermometr};  // the droplet's own
    // The droplet's pause handlers, registered with the level's registry by owner.
    std::map<const void*, std::pair<EventCallback, EventCallback>> heroPause;
    // Cleared by startAnimation() in the firefly mode and set again by runEndInit(), so the pause
    // button opens nothing while the countdown runs. Calls of onMenuTap() that do not come from
    // the button ignore it.
    bool pauseButtonEnabled = true;
};

// The running level's content; null while no level exists.
std::unique_ptr<LevelContent> g_content;

// What the droplet asks of the running level (HeroLevel's hooks), filled at the build and
// reset at the disposal, before the content goes.
void connectHeroLevel() {
    // The function hooks look g_content up at the moment of the call and capture nothing from the
    // level. A call without a level, or before the start layer has a place, therefore gets an
    // empty result and no stale pointer.
    HeroLevel::heroStartPoint = []() -> std::optional<physics::Vec2> {
        if (!g_content || !g_content->heroStart || g_content->heroStart->someArr.empty()) return std::nullopt;
        const auto& place = *g_content->heroStart->someArr.front();
        return physics::Vec2{place.x, place.y};
    };
    // The two callbacks are stored under their owner because the registry removes the callbacks it
    // is given, while the owner later passes nothing but its address.
    HeroLevel::addToPause = [](const void* owner, HeroLevel::Handler pause, HeroLevel::Handler resume) {
        if (!g_content) return;
        auto& entry = g_content->heroPause[owner];
        entry = {EventCallback(std::move(pause)), EventCallback(std::move(resume))};
        PauseManager::add(entry.first, entry.second);
    };
    HeroLevel::removeOfPause = [](const void* owner) {
        if (!g_content) return;
        auto it = g_content->heroPause.find(owner);
        // An owner without an entry is ignored, so removing it twice has no effect.
        if (it == g_content->heroPause.end()) return;
        PauseManager::remove(it->second.first, it->second.second);
        g_content->heroPause.erase(it);
    };
    // A missing type becomes an empty string, which openEndWindow() reads as the running mode when
    // the level is lost.
    HeroLevel::initWinLoseWindow = [](bool isWin, std::optional<std::string> type, bool canInit) {
        Game::initWinLoseWindow(isWin, type.value_or(""), canInit);
    };
    HeroLevel::changeLoop = [](const std::string& loop) { Game::changeLoop(loop); };
    HeroLevel::endInit = [] { Game::endInit(); };
    HeroLevel::gameModeType = [] { return Game::gameModeManager() ? Game::gameModeManager()->gameModeType() : std::string(); };
    HeroLevel::talkSound = [](const std::string& name) { Game::professorSays(name); };
    HeroLevel::addBulb = [](InGameObject& object) { BulbDestroy::addBulb(object); };
    HeroLevel::startFirstSteps = [] {
        if (!g_content) return;
        // A machine is missing when the level has no reader for it (see initStepMachines()), so
        // the two are tested one by one.
        if (g_content->tutorialSteps) g_content->tutorialSteps->startFirst();
        if (g_content->hintSteps) g_content->hintSteps->startFirst();
        if (Options::levelID.number == 1) TutorialFirstAnimation::init();  // makes no overlay
    };
    HeroLevel::initAllBigWaterItem = [] {
        if (g_content && g_content->bigWater) g_content->bigWater->initAllBigWaterItem();
    };
    HeroLevel::playFx = [](const std::string& name) {
        if (AssetsStorage::soundsManager) AssetsStorage::soundsManager->playFx(name, float(tableVolume(name)));
    };
    HeroLevel::playLoop = [](const std::string& name) -> std::shared_ptr<engine::audio::SoundInstance> {
        return AssetsStorage::soundsManager ? AssetsStorage::soundsManager->playLoop(name, float(tableVolume(name))) : nullptr;
    };
    // Unlike the hooks above, these three are values copied now and not looked up later. The copy
    // is good because buildReaders() gets here after buildWorld() has made the layers.
    HeroLevel::rayImageLayer = Game::rayImageLayer();
    HeroLevel::particleLayer = Game::particleLayer();
    HeroLevel::someAll = Game::someAll();
}

// Takes the level window of the slot off the screen and disposes it; the slot is emptied
// first, so nothing reaches the window while it goes.
template <class Window>
void closeWindow(Window*& slot) {
    Window* window = std::exchange(slot, nullptr);
    if (!window) return;
    // Holds the window through both calls below. Its parent may be the last owner, and
    // removeFromParent() would then destroy it before dispose() could run.
    auto keep = window->weak_from_this().lock();
    window->removeFromParent(true);
    window->dispose();
}

// The level document of the asset store, or null when it is missing or unusable (logged
// and traced; the caller leaves the level).
std::unique_ptr<SVGFormat> readLevelDocument(const std::string& mode) {
    auto xml = AssetsStorage::manager ? AssetsStorage::manager->getXml("SVGFormat") : nullptr;
    std::unique_ptr<SVGFormat> document;
    if (xml) document = SVGFormat::fromRoot(xml->document_element());
    // A refusal text, a size of 0 or less, or an infinite or NaN size makes the document unusable,
    // because the world size and the camera limits are worked out from its width and height.
    if (document && document->refusal.empty() && document->width > 0 && document->height > 0 && std::isfinite(document->width) &&
        std::isfinite(document->height))
        return document;
    // The reason follows the order of the checks: no XML, then no root or no proper size, then a
    // refusal with its text. A document that was read but has a width of 0 gets the second one.
    const std::string why = !xml ? "no level document"
                            : !document || document->refusal.empty()
                                ? "the level document is unusable (no svg root or no positive size)"
                                : "the level document is refused (it holds " + document->refusal + ")";
    engine::logLine("[Game] level " + Options::levelID.id() + ": " + why + "; the level map opens");
    engine::trace("levelMissing", {{"level", Options::levelID.id()}, {"mode", mode}});
    return nullptr;
}

}  // namespace

// ---- construction and the asset chain ----------------------------------------------

Game::Game(std::string gameModeType, bool needLoadBaseAsset, bool needLoadMainAsset)
    : gameModeType_(gameModeType.empty() ? std::string(GameModeType::NORMAL) : std::move(gameModeType)),
      needLoadBaseAsset_(needLoadBaseAsset),
      needLoadMainAsset_(needLoadMainAsset),
      level_{Options::levelID.number, gameModeType_},
      space_(Options::space),
      pauseManager_(Options::pauseManager),
      scroller_(Options::scroller),
      debugDraw_(Options::debug),
      buildTimes_(std::make_unique<engine::formats::Value>(engine::formats::Value::object())),
      buildCpuTimes_(std::make_unique<engine::formats::Value>(engine::formats::Value::object())),
      joystick_(Options::mainJoystick) {
    // One level at a time: inst_, g_content and the Options slots are shared, so a second Game
    // cannot be made until the first is disposed. In the initialiser list level_ reads
    // gameModeType_, so the class has to declare gameModeType_ first, as members are initialised
    // in the order of their declaration.
    if (inst_) throw std::runtime_error("Game is init");
    inst_ = this;
    g_content = std::make_unique<LevelContent>();
    engine::logLine("[Game] Init " + level_.id());
    isDispose = false;
    gameSession_ = GameSession{};
    gameSession_.level = level_.id();
    gameSession_.setModType(gameModeType_);
    // A startGameTime of 0 means that the clock has not started. loop() puts the real start there
    // once Options::isTurnDo is set.
    nowGameTime = lastGameTime = startGameTime = 0;
    elapsedTime = 0;
    engine::formats::Value open = {{"page", "Game"}, {"mod", GameSession::getModType(gameModeType_)}, {"level", level_.number}};
    // The progress and resource fields are left out of the event when their models do not exist;
    // the event itself is still sent.
    if (Options::progressModel) open["currentLevel"] = LevelRef::numberOr0(Options::progressModel->currentLevel());
    if (Options::resoursesModel) {
        open["currentEnergy"] = Options::resoursesModel->energy();
        open["currentCrystals"] = Options::resoursesModel->crystals();
    }
    AnalyticsManager::logEvent("open", open);
    gameModeManager_ = std::make_shared<GameModeManager>(gameModeType_);
    gameModeManager_->talkSound = [](const std::string& soundName) { professorSays(soundName); };
    // The source asks the manager at the time of the call, so it gives the current mode, or an
    // empty string once the manager is gone. disposeHud() takes the source away again.
    GameModeType::setCurrentModeSource([] { return gameModeManager_ ? gameModeManager_->gameModeType() : std::string(); });
    setTouchable(false);
    Options::isTurnDo = false;
    if (Options::puzzleManager) Options::puzzleManager->isCollectPuzzleItem = false;
}

// Covers a level that is dropped without dispose(). After a normal disposal inst_ no longer names
// this object, so nothing is done twice.
Game::~Game() {
    if (inst_ == this) dispose();
}

// Arranges for step to run when the load counter reports completion. The handler keeps a weak
// reference and compares it with inst_, so a load that ends after the level was left or replaced
// does nothing. Without a counter nothing is registered, and the caller has to run the step
// itself.
void Game::listenOnce(void (Game::*step)()) {
    auto counter = ScreenNavigation::startLoadManager;
    std::weak_ptr<display::DisplayObject> self = weak_from_this();
    onLoadComplete_ = EventCallback([counter, self, step] {
        // The listeners are removed before the step runs, not after it. onBaseLevelAssetInit()
        // calls listenOnce() again for the main group, and a later removal would take that new
        // listener away, so the level would wait forever.
        if (counter && counter->dispatcher()) counter->dispatcher()->removeEventListeners();
        auto alive = std::static_pointer_cast<Game>(self.lock());
        if (alive && inst_ == alive.get()) (alive.get()->*step)();
    });
    if (counter && counter->dispatcher()) {
        // Registered before start(), so that a completion reported during that call would still be
        // heard.
        counter->dispatcher()->addEventListener(LoadManager::COMPLETE, onLoadComplete_);
        counter->start(1);
    }
}

// First step of the asset chain. With no base assets to load it goes straight on. Otherwise the
// next step waits for the load counter, or runs right after the request when there is no counter
// to wait for.
void Game::open() {
    if (!needLoadBaseAsset_) {
        onBaseLevelAssetInit();
        return;
    }
    const bool counted = ScreenNavigation::startLoadManager && ScreenNavigation::startLoadManager->dispatcher();
    listenOnce(&Game::onBaseLevelAssetInit);
    AssetsStorage::initBaseLevelAsset(level_);
    if (!counted) onBaseLevelAssetInit();
}

// Second step of the chain. Without a usable document nothing is built: the cache-rebuild run
// moves on to the next level, and normal play goes back to the map.
void Game::onBaseLevelAssetInit() {
    if (inst_ != this) return;
    auto document = readLevelDocument(gameModeType_);
    if (!document) {
        Options::inGame = false;
        if (Options::isResetLevels) nextInCacheRebuild(false);
        else ScreenNavigation::openMenu();
        return;
    }
    g_content->document.fill(std::move(document));
    // Both names are saved before applyLevelSettings() overwrites them. loadMainLevelGroup()
    // compares them with the new ones to see what a replay has to load again.
    prevBg_ = Options::bgGameTexture;
    prevArt_ = Options::artNameID.value_or("");
    applyLevelSettings();
    startLoadTime_ = std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
    loadMainLevelGroup();
}

// Turns the document's description and the config into options and mode settings. A document
// without a description passes null on. Without a config the mode gets a start time of 5, a
// firefly maximum of -1 and an empty art name.
void Game::applyLevelSettings() {
    const auto& metadata = Options::svgFormat->metadata;
    if (metadata && metadata->description) Options::applyLevelDescription(*metadata->description);
    else Options::applyLevelDescription(nullptr);

    const auto* config = Options::configModel.get();
    gameModeManager_->setStartTime(config ? config->getLevelSmallLightTime(level_) : 5);
    gameModeManager_->setSmallLightMaxCount(config ? config->getLevelSmallLightCount(level_) : -1);
    gameModeManager_->setSmallLightCount(0);

    Options::artNameID = config ? config->getLevelArtName(level_) : std::string();
    engine::logLine("artName:" + *Options::artNameID);
    // The mode manager may replace the texture name by one of its own, so this has to be done
    // before loadMainLevelGroup() compares and loads names.
    Options::bgGameTexture = gameModeManager_->getBgGameTextureName(Options::bgGameTexture);
}

// Third step of the chain: the whole main group, or on a replay just the parts whose names
// changed. For example, a new background with the same art set reloads the background alone. When
// both names match, nothing is loaded and the build starts at once.
void Game::loadMainLevelGroup() {
    const std::string art = Options::artNameID.value_or("");
    const bool counted = ScreenNavigation::startLoadManager && ScreenNavigation::startLoadManager->dispatcher();
    if (needLoadMainAsset_) {
        listenOnce(&Game::onMainLevelAssetInit);
        AssetsStorage::initMainLevelAsset(art, Options::bgGameTexture);
        if (!counted) onMainLevelAssetInit();
        return;
    }
    // A replay keeps the group; only a background or an art set that differs from the
    // previous level's is released and loaded again.
    const bool bgDiffers = prevBg_ != Options::bgGameTexture, artDiffers = prevArt_ != art;
    if (!bgDiffers && !artDiffers) {
        onMainLevelAssetInit();
        return;
    }
    engine::logLine(std::string("BgGameTexture:") + (bgDiffers ? "true" : "false") + "; ArtNameStr" +
                    (artDiffers ? "true" : "false"));
    listenOnce(&Game::onMainLevelAssetInit);
    if (bgDiffers) {
        AssetsStorage::disposeBgTextureAsset(prevBg_);
        AssetsStorage::initBgTextureAsset(Options::bgGameTexture);
    }
    // The in-game sounds are loaded by the name of the art set, so they are exchanged together
    // with it. The old set is disposed under the saved name, since the option already holds the
    // new one.
    if (artDiffers) {
        AssetsStorage::disposeObjectsAsset(prevArt_);
        AssetsStorage::initObjectsAsset(art);
        AssetsStorage::disposeInGameSoundAsset();
        AssetsStorage::initInGameSoundAsset(art);
    }
    AssetsStorage::loadQueueManager();
    if (!counted) onMainLevelAssetInit();
}

// ---- the build ----------------------------------------------------------------------

void Game::onMainLevelAssetInit() {
    // A late or repeated completion must not build again, hence both tests. The phases depend on
    // each other: buildLayers() makes the containers that buildWorld() adds to, and initObjects()
    // needs the physics space that buildWorld() makes.
    if (inst_ != this || built_) return;
    const auto t0 = Clock::now();
    const double cpu0 = threadCpuMs();
    *buildTimes_ = engine::formats::Value::object();
    *buildCpuTimes_ = engine::formats::Value::object();
    buildLayers();
    (*buildTimes_)["layers"] = msSince(t0);
    const auto t1 = Clock::now();
    buildWorld();
    (*buildTimes_)["world"] = msSince(t1);
    initObjects();
    (*buildTimes_)["total"] = msSince(t0);
    (*buildCpuTimes_)["total"] = threadCpuMs() - cpu0;
    // Traced before the first physics step has run, so these phases hold no firstStep;
    // physicsStep() adds that value to buildTimes_ later.
    engine::trace("levelBuilt", {{"level", level_.id()}, {"mode", gameModeType_}, {"phases", *buildTimes_}});
    engine::trace("screenShown", {{"screen", "Game"}});
    // The cache-rebuild run leaves each level as soon as it is built (its floor cache
    // written), before its start sequence.
    if (Options::isResetLevels) {
        nextInCacheRebuild(true);
        return;
    }
    // Such a level could not be won, so it is left before startSequence() and neither music nor
    // the start animation begins.
    if (g_content->checkPoint && g_content->checkPoint->unwinnable) {
        engine::logLine("[Game] level " + level_.id() +
                        ": no main finish flower of the level document could be built; the level map opens");
        Options::inGame = false;
        ScreenNavigation::openMenu();
        return;
    }
    // A level of a chapter first shows the chapter's intro window; closing it starts play.
    if (Options::chapterID) {
        // This load is undone by removeTutorial(), which also goes on to startSequence() when the
        // window closes. That is why this branch returns without starting play.
        AssetsStorage::initGlobalMenuAsset();
        if (auto* panel = TopPanel::inst()) panel->hideWithoutHead();
        // Sized by the title screen's art scale (the window's own default before any title screen).
        auto* window = g_content->tutorialWindow.fill(BaseWindow::make<TutorialWindow>(GlobalMenu::globalMenuScale()));
        if (ScreenNavigation::windows) ScreenNavigation::windows->addChild(g_content->tutorialWindow.ptr());
        window->show(*Options::chapterID);
        return;
    }
    startSequence();
}

// Closes the chapter window and goes on with the level. With no window open it returns at once, so
// a second call cannot start the level twice. With isDispose set it frees the window and its
// assets but does not start play, which is how closeWindows() uses it.
void Game::removeTutorial(bool isDispose) {
    if (!g_content || !g_content->tutorialWindow) return;
    g_content->tutorialWindow->removeFromParent(false);
    g_content->tutorialWindow.release();
    AssetsStorage::disposeGlobalMenuAsset();
    if (isDispose || !inst_) return;
    // In level 1 the panel is left as hideWithoutHead() put it when the window opened.
    if (Options::levelID.number != 1)
        if (auto* panel = TopPanel::inst()) panel->showWithoutHead();
    inst_->startSequence();
}

void Game::nextInCacheRebuild(bool built) {
    // A normal level with a boosters section is built once more in that mode; any other
    // level (and a missing one) is followed by the next level in the normal mode. A level
    // beyond the stored progress makes navigation open the map, which ends the run.
    const bool boosters =
        built && gameModeType_ == GameModeType::NORMAL && Options::configModel && Options::configModel->hasLevelBoosters(level_);
    const LevelRef following = boosters ? LevelRef{level_.number, std::string(GameModeType::BOOSTERS)} : level_.next();
    engine::trace("cacheRebuild", {{"level", level_.id()},
                                   {"mode", gameModeType_},
                                   {"built", built},
                                   {"next", following.id()},
                                   {"nextMode", following.mode}});
    // Cleared before the change of level, so that loop() does nothing if another frame comes
    // first.
    Options::inGame = false;
    ScreenNavigation::changeLevel(following, false, true, true, true);
}

// Prepares what the world is put into: id counters, drawing layers, camera limits, state flags and
// the two containers. The counters restart before anything is built, so the ids of this level's
// objects do not go on from those of the last level.
void Game::buildLayers() {
    UpdateQuantityManager::setDefaultQuantity(kCounterResets);
    const double now = std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
    engine::logLine("[Game] [Time] BaseLevelAssetInitComplete:" + std::to_string(now - startLoadTime_));
    engine::logLine("[Game] MainLevelAssetInitComplete");
    buildDrawing();

    worldWidth = Options::svgFormat->width;
    worldHeight = Options::svgFormat->height;
    // These are the lower limits of the camera shift. A screen 960 wide and a world 2400 wide give
    // -1440, the shift at which the right edge of the world meets the right edge of the screen.
    offsetWidth = ScreenMetrics::width() - worldWidth;
    offsetHeight = ScreenMetrics::height() - worldHeight;

    // The flags are shared by all levels and still hold the state in which the last one ended, so
    // they are set anew here. inGame has to be true before initControls() calls loop(), which
    // would otherwise return at once.
    Options::isEnd = false;
    Options::inGame = true;
    Options::inPause = false;
    Options::isShowWindow = false;

    game_ = std::make_shared<display::Sprite>();
    gui_ = std::make_shared<display::Sprite>();
    // Children added later are drawn above earlier ones, so gui_ lies over the whole world.
    addChild(game_);
    addChild(gui_);
    initGui();
}

// Hands the builder its pictures, textures and load notices as functions, lets it build strokes
// and then fills, and makes the layers known through their Options slots. The builder is kept,
// since the floor and the tile rows come from it later.
void Game::buildDrawing() {
    LevelBuilder::Sources sources;
    sources.picture = [](const std::string& atlas, const std::string& name) {
        // Mind the order of the arguments: the builder passes the atlas first, while the asset
        // store takes the name first.
        return AssetsStorage::getTextureFromAtlasOfManager(name, atlas);
    };
    sources.texture = [](const std::string& name) {
        return AssetsStorage::manager ? AssetsStorage::manager->getTexture(name) : nullptr;
    };
    // Loads that the builder starts are counted by the same counter as the asset groups. The two
    // callbacks have to be called in pairs, or the count would not come back to where it was.
    sources.loadStarted = [] {
        if (ScreenNavigation::startLoadManager) ScreenNavigation::startLoadManager->add();
    };
    sources.loadFinished = [] {
        if (ScreenNavigation::startLoadManager) ScreenNavigation::startLoadManager->remove();
    };
    builder_ = std::make_unique<LevelBuilder>(
        Options::svgFormat, LevelBuilder::Settings{level_, Options::artNameID.value_or(""), AssetsStorage::appDir().string()},
        std::move(sources));
    builder_->buildStrokes([](const std::string& label, double ms) { logTime(label, ms); });
    builder_->buildFills(SVGGraphicsLayer::Raster::Off);

    // Each drawing layer's slot, by the builder's name of the layer.
    auto& c = *g_content;
    // The slot is filled for as long as its link lives, so the link is kept in the content.
    // disposeContent() clears the links once the builder has disposed the layers.
    const auto stroke = [&](SVGStrokeLayer*& slot, const char* name) {
        c.strokeSlots.emplace_back(slot).set(builder_->strokeSlot(name));
    };
    const auto fill = [&](SVGGraphicsLayer*& slot, const char* name) {
        c.fillSlots.emplace_back(slot).set(builder_->fillSlot(name));
    };
    stroke(Options::svgGrassStrokeLayer, "svgGrassStrokeLayer");
    stroke(Options::svgGrassStrokeLayerBack, "svgGrassStrokeLayerBack");
    stroke(Options::svgGrassStroke2Layer, "svgGrassStroke2Layer");
    stroke(Options::svgGrassStroke2LayerBack, "svgGrassStroke2LayerBack");
    stroke(Options::svgBarkStrokeLayer, "svgBarkStrokeLayer");
    stroke(Options::svgBarkStrokeBgLayer, "svgBarkStrokeBgLayer");
    stroke(Options::svgDirtyDeathStrokeLayer, "svgDirtyDeathStrokeLayer");
    stroke(Options::svgIceStrokeLayer, "svgIceStrokeLayer");
    stroke(Options::svgIceStrokeLayerBack, "svgIceStrokeLayerBack");
    stroke(Options::svgIceStrokeLayerFront, "svgIceStrokeLayerFront");
    fill(Options::svgFloorLayer, "svgFloorLayer");
    fill(Options::svgFloorFrontLayer, "svgFloorFrontLayer");
    fill(Options::svgWoodLayer, "svgWoodLayer");
    fill(Options::svgWoodFrontLayer, "svgWoodFrontLayer");
    fill(Options::svgBgWoodLayer, "svgBgWoodLayer");
    fill(Options::svgBgFloorLayer, "svgBgFloorLayer");
    fill(Options::svgSpongeLayer, "svgSpongeLayer");
    fill(Options::svgSpongeBgLayer, "svgSpongeBgLayer");
    fill(Options::svgDirtyDeathLayer, "svgDirtyDeathLayer");
}

// Makes the top panel or, if its constructor throws a logic_error, a plain text field for the
// clock. timeText_ is set in both cases, and disposeHud() tells them apart by whether topPanel is
// null.
void Game::initGui() {
    // The panel: the clock text (the top panel's time text) and the camera scroller.
    const auto tg = Clock::now();
    engine::logLine("[Game] initGui");
    try {
        g_content->topPanel = std::make_shared<TopPanel>();
    } catch (const std::logic_error& e) {
        engine::logLine(std::string("[Game] ") + e.what());
    }
    if (auto& panel = g_content->topPanel) {
        // The handlers look inst_ up and do not capture this, so a tap that arrives after the
        // level is gone is ignored.
        panel->pauseButton()->addEventListener("triggered", [](display::Event&) {
            if (inst_) inst_->onMenuTap(true);
        });
        panel->hintButton()->addEventListener("triggered", [](display::Event&) {
            if (inst_) inst_->onHintTap();
        });
        // In the window layer the panel is outside the level's own tree and does not go away with
        // it, so disposeHud() removes it separately.
        if (ScreenNavigation::windows) ScreenNavigation::windows->addChild(panel);
        else gui_->addChild(panel);
        timeText_ = panel->timeText();
    } else {
        timeText_ = std::make_shared<display::TextField>(150.f, 75.f, gameModeManager_->startTimeText(), "Bomba", 32.f, 0xFFFFFF);
        timeText_->setTouchable(false);
        gui_->addChild(timeText_);
    }
    nowTimeText_ = timeText_->text();
    gameModeManager_->prepareTimePulse(*timeText_);
    scroller_.make([]() -> std::optional<physics::Vec2> { return std::nullopt; });
    logTime("initGui (allTime)", msSince(tg));
}

// Empties the lists of rows and magnets, sets the background, and makes the world layers and the
// physics space. The background pictures join game_ here and the layers join it in initControls(),
// which keeps the pictures below the world.
void Game::buildWorld() {
    engine::logLine("[Game] initGame");
    if (Options::puzzleManager) Options::puzzleManager->onInitLevel(level_);
    // The level starts with empty lists of tile rows and magnets.
    g_content->tilesGroups.release();
    g_content->dirtyTilesGroups.release();
    Options::magnetArr.clear();

    // Screen background (fixed) and the parallax picture above it.
    auto bgTexture =
        AssetsStorage::manager ? AssetsStorage::manager->getTexture(Options::bgGameTexture + "BgGameTexture") : nullptr;
    if (bgTexture) {
        screenBg_ = std::make_shared<display::Image>(bgTexture);
        // The picture is fitted to the longer side of the screen. On a screen of 800 by 1200, a
        // picture of 1024 by 1024 gets the scale 1200 / 1024, about 1.17. The parallax picture
        // takes the same scale, worked out from the first picture.
        const bool tall = ScreenMetrics::height() > ScreenMetrics::width();
        const double scale =
            tall ? ScreenMetrics::height() / double(screenBg_->height()) : ScreenMetrics::width() / double(screenBg_->width());
        auto place = [&](display::Image& image) {
            // The pivot is the middle of the unscaled picture, so it is set before the scale. The
            // position then names the picture's centre, which is what updateAllPosition() relies
            // on when it moves the parallax picture.
            image.setPivotX(image.width() / 2);
            image.setPivotY(image.height() / 2);
            image.setScale(float(scale));
            image.setX(float(ScreenMetrics::halfW()));
            image.setY(float(ScreenMetrics::halfH()));
        };
        place(*screenBg_);
        game_->addChild(screenBg_);
        if (auto para = AssetsStorage::manager->getTexture(Options::bgGameTexture + "BgGameParalaxTexture")) {
            screenBgParalax_ = std::make_shared<display::Image>(para);
            place(*screenBgParalax_);
            game_->addChild(screenBgParalax_);
        }
    } else {
        engine::logLine("[Game] no background texture " + Options::bgGameTexture + "BgGameTexture");
    }
    for (auto& l : layers_) l = std::make_shared<display::Sprite>();
    // The hint layer is built with the others but stays hidden until onHintTap() fades it in.
    layers_[Hint]->setAlpha(0);
    layers_[Hint]->setVisible(false);
    initPhysics();
}

// Makes the physics world unless one already stands, and passes it to LevelPhysics before the
// floor and the objects are built. The table source set here is taken back in disposeWorld().
void Game::initPhysics() {
    if (!Options::space) space_.make(physics::Vec2{0, GRAVITY_Y});
    LevelPhysics::setSpace(Options::space);
    LevelPhysics::setPhysicTableSource([](const std::string& name) { return AssetsStorage::physicObjectsTable(name); });
    changeDebug();
}

// Gathers the layers the floor draws into. These are plain pointers and layers_ remains the owner,
// so the floor has to go before disposeWorldLayers() empties that array, as dispose() arranges.
FloorWorldLayers Game::floorWorldLayers() const {
    FloorWorldLayers world;
    world.bgLayer = layers_[Bg].get();
    world.floorLayer = layers_[FloorL].get();
    world.floorFrontLayer = layers_[FloorFront].get();
    world.spongeLayer = layers_[Sponge].get();
    world.dirtyDeathLayer = layers_[DirtyDeath].get();
    world.objectsBackLayer = layers_[ObjectsBack].get();
    world.objectsInFloorLayer = layers_[ObjectsInFloor].get();
    world.objectsLayer = layers_[Objects].get();
    world.objectsAheadLayer = layers_[ObjectsAhead].get();
    world.objectsAnimLayer = layers_[ObjectsAnim].get();
    return world;
}

// Builds the floor and, from within its construction, the objects and the controls. The pause
// registry is made first, because objects built here can register with it, as droplets do through
// HeroLevel::addToPause.
void Game::initObjects() {
    engine::logLine("[Game] initObjects:");
    const auto t0 = Clock::now();
    pauseManager_.make();
    // The rest of the build runs inside the floor's construction, once its physics stands.
    const bool done = builder_->buildFloor(floorWorldLayers(), [this, t0] {
        buildReaders();
        logTime("initObjects (allTime)", msSince(t0));
        (*buildTimes_)["objects"] = msSince(t0);
        const auto tc = Clock::now();
        initControls();
        (*buildTimes_)["controls"] = msSince(tc);
    });
    g_content->floor.set(builder_->floor().get());
    if (!done) engine::logLine("[Game] the floor did not finish its build");
    // From here on onMainLevelAssetInit() refuses to build again, and professorSays() lets spoken
    // lines through.
    built_ = true;
}

// Makes the level's objects one kind after another and logs the time each takes. The order
// matters: heroStartLayer comes before the hero because HeroLevel::heroStartPoint reads the
// starting place from it, and the thermometer is linked after the hero that owns it.
void Game::buildReaders() {
    auto step = [](const std::string& label, auto&& make) {
        const auto ts = Clock::now();
        make();
        logTime("Create " + label, msSince(ts));
    };
    auto& c = *g_content;
    step("floor", [&] {
        // The step logged as floor makes the puzzle layer, and outside puzzle mode it makes
        // nothing. c.puzzles then stays empty.
        if (Options::isPuzzleMode) c.puzzles.make();
    });
    step("stickyLayer", [&] { c.sticky.make(); });
    step("smallLightLayer", [&] { c.smallLight.make(); });
    step("sunLayer", [&] { c.sun = std::make_unique<SunshineLayer>(); });
    step("spiderNetLayer", [&] { c.spiderNet.make(); });
    step("headSoundLayer", [&] { c.headSound.make(); });
    step("bigWaterLayer", [&] { c.bigWater.make(); });
    step("toWaterLayer", [&] { c.toWater.make(); });
    step("npcLayer", [&] { c.npc.make(); });
    step("tutorialLayer", [&] { c.tutorial.make(); });
    step("hintLayer", [&] {
        c.hint.make();
        // A level with hints in the normal mode offers the top panel's hint button.
        if (c.hint->hintButtonShown && TopPanel::inst()) TopPanel::inst()->showHintButton();
    });
    step("hoPointLayer", [&] { c.hoPoint.make(); });
    step("checkPointLayer", [&] { c.checkPoint.make(); });
    step("heroStartLayer", [&] { c.heroStart.make(); });
    step("geyserLayer", [&] { c.geyser.make(); });
    step("someWaterBoyLayer", [&] {
        connectHeroLevel();  // the hanging droplets are the first droplets built
        c.someWaterBoy.make();
    });
    step("waterBoy", [&] {
        // Without a droplet the build goes on, and loop(), probe() and the disposal test for it.
        if (c.hero.fill(WaterBoy::make())) layers_[WaterBoys]->addChild(c.hero.ptr());
    });
    // The slot is set to null when there is no hero.
    step("waterBoyTermometr", [&] { c.heroTermometr.set(c.hero ? c.hero->termometr.get() : nullptr); });
    step("angryWaterBoyLayer", [&] { c.angryWaterBoy.make(); });
    step("tilesGroups", [&] { buildTilesGroups(); });
    step("magnetBodyLayer", [&] {
        c.magnetBody.make();
        // A circle with a radius of 0.001 stands for a point, because distanceBody() measures
        // between two bodies. This one body is moved to whichever enemy centre or ball is being
        // measured, so its position means nothing between two measurements.
        samplePoint_ = physics::Body::make(physics::BodyType::Dynamic);
        samplePoint_->addShape(physics::Circle::make(0.001));
    });
}

// Makes tile groups from the rows of the stroke layers. A layer that the level does not have is
// skipped, and a row from which fromRow() gets no group adds nothing. Groups are listed in the
// order of the table and, within a layer, in the order of its rows.
void Game::buildTilesGroups() {
    if (!builder_) return;
    // The stroke layers in the level's order, each with the sensor layer of its rows.
    static const std::pair<const char*, const char*> rows[] = {
        {"Grass", ""}, {"GrassBack", "back"}, {"Ice", ""}, {"IceBack", "back"}, {"IceFront", "front"}};
    for (const auto& [label, displayLayer] : rows) {
        const SVGStrokeLayer* stroke = builder_->stroke(label);
        if (!stroke) continue;
        for (const auto& row : stroke->initLayer(displayLayer))
            if (auto group = TilesGroup::fromRow(row)) g_content->tilesGroups.add(std::move(group));
    }
    if (const SVGStrokeLayer* dirt = builder_->stroke("DirtyDeathStroke"))
        for (const auto& row : dirt->initLayer(""))
            if (auto group = DirtyTilesGroup::fromRow(row)) g_content->dirtyTilesGroups.add(std::move(group));
}

// Puts the world on the stage, makes the controls and the step machines, and sets physics and
// frames going. The layers are added in the order of their index, so a higher one covers a lower
// one.
void Game::initControls() {
    for (auto& l : layers_) game_->addChild(l);
    // No music plays yet, so the droplet's music request is ignored.
    if (g_content->hero) g_content->hero->updateSkeletonAnimation();
    // The controls on the full-screen touch surface; they listen once play starts (endInit).
    joystick_.make(TouchManager::touchQuad, Options::joystickID == "joystick" ? TouchManager::touchRightQuad : nullptr);
    for (const char* type : {Joystick::RIGHT, Joystick::LEFT, Joystick::NONE, Joystick::DOUBLE})
        joystick_->addEventListener(type, [](display::Event& e) { onJoystickListener(e.type(), e.data()); });
    joystick_->addEventListener(Joystick::TO_WATER, [](display::Event& e) { onToWater(e.data()); });
    initStepMachines();
    if (joystick_->visual) {
        // With the interface switched off the visual is made invisible and not left out, so code
        // that uses it still finds it.
        if (Options::noNeedUI) joystick_->visual->setAlpha(0);
        if (Options::joystickID != "gyroscope" && TouchManager::touchSprite)
            TouchManager::touchSprite->addChild(joystick_->visual);
    }
    if (debugDraw_) game_->addChild(debugDraw_.ptr());  // above the world layers
    lastPhysicsTime_ = clockTime();
    // Physics runs from here on, but the level's clock does not: it waits until Options::isTurnDo
    // is set.
    initStartPhysics();
    if (!frameAttached_) {
        frameListener_ = addEventListener("enterFrame", [this](display::Event&) { loop(); });
        frameAttached_ = true;
    }
    // A first pass by hand puts the camera, the layers and the pictures in place without waiting
    // for a frame event. The geysers are started after it.
    loop();
    if (g_content->geyser) g_content->geyser->initAll();
}

// ---- the start --------------------------------------------------------------------

void Game::startSequence() {
    // Works out the scroll position that brings the first check point to the middle of the screen.
    // With a half width of 480 and a check point at x 2000 it is -1520. Without one the half sizes
    // are used, which stand for a world position of 0.
    const auto firstFlower = [](physics::Vec2& out) {
        out = {ScreenMetrics::halfW(), ScreenMetrics::halfH()};
        if (g_content->checkPoint && !g_content->checkPoint->someArr.empty()) {
            const auto& f = g_content->checkPoint->someArr.front();
            out = {ScreenMetrics::halfW() - f->position().x, ScreenMetrics::halfH() - f->position().y};
        }
    };
    // Level 1 opens on the check point and passes startAnimation() to the scroller's drag.
    // cameraToHero has to be false meanwhile, or updateHeroCenterPosition() would replace the
    // position set here by the hero's.
    if (level_.number == 1 && scroller_) {
        physics::Vec2 at;
        firstFlower(at);
        scroller_->setPosX(at.x);
        scroller_->setPosY(at.y);
        Options::cameraToHero = false;
        scroller_->dragEnd(2, 0.5, [] {
            if (inst_) inst_->startAnimation();
        });
    }
    if (Options::soundHeadUI) Options::soundHeadUI->initPause();
    startMusic();
    LoadingScreen::hide();
    if (level_.number != 1) {
        if (Options::needFireflyTutorial) Options::needFireflyTutorial = false;
        // Level 2 in the firefly mode opens on the check point too, with a spoken line. The other
        // levels, and this one when there is no scroller, wait 0.5 through levelDelayCall(), so
        // leaving the level in that time cancels the start.
        if (level_.number == 2 && gameModeManager_->isSmallLightType() && scroller_) {
            physics::Vec2 at;
            firstFlower(at);
            scroller_->setPosX(at.x);
            scroller_->setPosY(at.y);
            Options::cameraToHero = false;
            professorSays("Drop Hints 27");
            scroller_->dragEnd(4, 0.5, [] {
                if (inst_) inst_->startAnimation();
            });
        } else {
            levelDelayCall(
                [] {
                    if (inst_) inst_->startAnimation();
                },
                0.5);
        }
    }
}

// Begins play. In the firefly mode the pause button is locked, and the start effect gets endInit()
// as its callback to open the controls. After that, touch scrolling and the start seed are set
// going, both only if the scroller and the start layer exist.
void Game::startAnimation() {
    if (inst_ != this) return;
    if (gameModeManager_->isSmallLightType()) {
        g_content->pauseButtonEnabled = false;
        professorSays("Drop Hints 30");
        auto effect = StartLevelEffect::getStartLevelEffect([] { Game::endInit(); });
        (void)effect;
    }
    if (scroller_ && g_content->heroStart) {
        scroller_->initTouch();
        // A seed that throws is logged and the level stays open, so the player can still leave it
        // through the menu.
        try {
            g_content->heroStart->start();
        } catch (const std::exception& e) {
            engine::logLine(std::string("[Game] the start seed failed to start: ") + e.what());
        }
    }
    engine::trace("levelStart", {{"level", Options::levelID.id()}, {"mode", gameModeType_}});
}

void Game::endInit() {
    if (!inst_) return;
    // Under an open pause window the level waits: the countdown runs on the framework
    // clock and may end while paused, and must not re-enable the controls beneath it.
    if (Options::inPause) {
        // start() looks at this flag when play resumes and then does the waiting work.
        inst_->endInitPending_ = true;
        return;
    }
    runEndInit();
}

// Opens the controls to the player. The pending flag is cleared first, so that the next resume
// does not do this again. In the firefly mode it also sets isTurnDo, which lets loop() start the
// clock, and unlocks the pause button.
void Game::runEndInit() {
    if (!inst_) return;
    inst_->endInitPending_ = false;
    if (inst_->joystick_) inst_->joystick_->initListener();
    if (gameModeManager_->isSmallLightType()) {
        professorSays("Drop Hints 31");
        Options::isTurnDo = true;
        g_content->pauseButtonEnabled = true;
    }
    engine::trace("endInit", {{"level", Options::levelID.id()}});
}

// ---- physics and the frame ----------------------------------------------------------

void Game::initStartPhysics() {
    // A call that is still running is dropped first. Two of them side by side would step the world
    // twice in the same time and double its speed.
    removePhysics();
    auto* fw = framework();
    if (!fw) return;
    physicsDelay_ = fw->juggler().subscribeRepeatCall([this] { physicsStep(DELTA_TIME); }, DELTA_TIME, 0);
}

// Dropping the handle ends the repeated call; without one this does nothing.
void Game::removePhysics() { physicsDelay_.reset(); }

// Does one step of fixed length: the magnets pull the enemies' balls, then the world moves, so the
// impulses take effect in the same step. The scaled time is used for both. iterCoef changes the
// two iteration counts, which are cut to whole numbers.
void Game::physicsStep(double time, double iterCoef) {
    time *= PHYSICS_TIME_SCALE;
    // The balls of every enemy whose centre lies within reach of a magnet are pulled
    // towards it; the player is never pulled.
    if (samplePoint_ && g_content->angryWaterBoy && !Options::magnetArr.empty()) {
        // The enemies by the x of their centres, once per step, so that each magnet looks only
        // at those within reach of its box across (a centre that is not a number is always
        // looked at, as the test below would). Each enemy's balls take only their own pulls,
        // so the enemies' order does not matter; the magnets keep theirs.
        auto& byX = magnetEnemies_;
        // The list is a member so that its memory is used again in each step. Its plain pointers
        // are good for this step only, as an enemy may be gone by the next one.
        byX.clear();
        for (const auto& enemy : g_content->angryWaterBoy->someArr)
            if (!enemy->isDisposed()) byX.push_back({enemy->heroCenterPosition.x, enemy.get()});
        // A NaN would break the ordering that sorting needs. The finite centres are therefore
        // moved to the front, and the sort and the search below work on that part alone; infinite
        // ones end up in the rest as well.
        const auto numbers = std::partition(byX.begin(), byX.end(), [](const auto& e) { return std::isfinite(e.first); });
        std::sort(byX.begin(), numbers, [](const auto& a, const auto& b) { return a.first < b.first; });
        // One more than the true reach, so that rounding at the edge cannot drop an enemy which
        // the exact test would keep.
        constexpr double reach = MAGNET_REACH + 1;
        for (const auto& magnet : Options::magnetArr) {
            if (!magnet || !magnet->world()) continue;
            // The distance to the magnet is at least that to its box: an enemy whose centre
            // lies beyond reach of the box is beyond reach of the magnet, and is not asked.
            const physics::Bounds box = magnet->bounds();
            const auto pull = [&](AngryWaterBoy& enemy) {
                const physics::Vec2 c = enemy.heroCenterPosition;
                // Distance to the box along one axis, 0 within it. For a box from 100 to 140, a
                // centre at 90 gives 10, one at 120 gives 0 and one at 155 gives 15. A NaN centre
                // makes the comparison below false, so it goes on to the exact test.
                const double dx = std::max({box.minX - c.x, 0.0, c.x - box.maxX});
                const double dy = std::max({box.minY - c.y, 0.0, c.y - box.maxY});
                if (dx * dx + dy * dy > reach * reach) return;
                physics::Vec2 closestA, closestB;
                samplePoint_->setPosition(enemy.heroCenterPosition);
                const double d = physics::distanceBody(*magnet, *samplePoint_, closestA, closestB);
                // Written as a negation so that a NaN distance is refused too.
                if (!(d <= MAGNET_REACH)) return;
                for (const auto& ball : enemy.ballBodyList)
                    planetaryGravityBody(*magnet, *ball, time, closestA, closestB, *samplePoint_);
            };
            // Finds the first enemy inside the box widened by the reach, and the loop stops at the
            // first one beyond it. With a box from 100 to 140 and a reach of, say, 50, the enemies
            // with x from 50 to 190 are looked at.
            auto it =
                std::lower_bound(byX.begin(), numbers, box.minX - reach, [](const auto& e, double x) { return e.first < x; });
            for (; it != numbers && it->first <= box.maxX + reach; ++it) pull(*it->second);
            for (it = numbers; it != byX.end(); ++it) pull(*it->second);
        }
    }
    if (Options::space) {
        try {
            if (!firstStepDone_) {
                // The first step after the build pays for the static index: part of the build's cost.
                const auto t0 = Clock::now();
                const double cpu0 = threadCpuMs();
                Options::space->step(time, int(ITERATIONS * iterCoef), int(ITERATIONS * iterCoef));
                // Set after the step has returned. If the first step throws, the next one is taken
                // as the first and timed in its place.
                firstStepDone_ = true;
                (*buildTimes_)["firstStep"] = msSince(t0);
                (*buildCpuTimes_)["firstStep"] = threadCpuMs() - cpu0;
                return;
            }
            Options::space->step(time, int(ITERATIONS * iterCoef), int(ITERATIONS * iterCoef));
        } catch (const std::exception& e) {
            // No exception leaves the physics step: a content fault is logged and the level goes on.
            engine::logLine(std::string("[Game] physics step: ") + e.what());
        }
    }
}

// Pulls one ball towards the nearest point of the magnet. Half the distance gives four times the
// strength, before the factor f is applied. samplePoint, closestA and closestB are working space
// from the caller and come back changed.
void Game::planetaryGravityBody(physics::Body& magnet, physics::Body& ball, double deltaTime, physics::Vec2& closestA,
                                physics::Vec2& closestB, physics::Body& samplePoint) {
    samplePoint.setPosition(ball.position());
    const double d = physics::distanceBody(magnet, samplePoint, closestA, closestB);
    // A ball at the magnet's surface or inside it has no direction to be pulled in; the
    // law divides by d², so it gets no impulse rather than an infinite or NaN one.
    if (!(d > 0) || !std::isfinite(d) || d > MAGNET_REACH) return;
    // Points from the ball to the nearest point found on the magnet. It is brought to length 1
    // below, so a length of 0 has to be refused first.
    physics::Vec2 v{closestA.x - ball.position().x, closestA.y - ball.position().y};
    const double len = std::hypot(v.x, v.y);
    if (!(len > 0)) return;
    const double strength = ball.mass() * MAGNET_STRENGTH / (d * d);
    v = {v.x / len * strength, v.y / len * strength};
    // The factor rises evenly from 0.35 close to the surface to 0.5 at a distance of 75 and goes
    // no higher. A distance of 30 gives 0.35 + 0.15 * 30 / 75 = 0.41.
    const double f = 0.35 + 0.15 * std::min(75.0, std::max(d, 0.0)) / 75;
    const physics::Vec2 impulse{v.x * deltaTime * f, v.y * deltaTime * f};
    // A value that overflowed is dropped here, because a body that takes a non-finite impulse
    // would carry it on into its velocity and position.
    if (std::isfinite(impulse.x) && std::isfinite(impulse.y)) ball.applyImpulse(impulse, true);
}

// Copies a body's position to the picture kept in its user data under "graphic", and its rotation
// too if "withRotation" is set. A body without a picture is passed over, so loop() can hand in
// every awake body unsorted.
void Game::updateGraphics(physics::Body& body) {
    auto* graphic = body.userData().get<display::DisplayObjectPtr>("graphic");
    if (!graphic || !*graphic) return;
    (*graphic)->setX(float(body.position().x));
    (*graphic)->setY(float(body.position().y));
    if (!body.userData().value<bool>("withRotation", false)) return;
    // A picture with its own rotation rule (a drop turns along its motion) takes the body's
    // rotation through its hook.
    const double rotation = MathUtil::round(body.rotation(), 3);
    // A stored but empty function counts as none, and the picture is then turned directly.
    if (auto* update = body.userData().get<std::function<void(double)>>("graphicUpdate"); update && *update) (*update)(rotation);
    else (*graphic)->setRotation(float(rotation));
}

// Sleeping bodies are at rest, so their pictures are already in place and need no copy. Null
// entries are allowed.
void Game::updateGraphicsForBodyIterator(const std::vector<physics::Body*>& bodies) {
    for (auto* body : bodies)
        if (body && !body->isSleeping()) updateGraphics(*body);
}

void Game::changeDebug() {
    // The debug drawing lies over the world layers while DEBUG is on; one drawer at most.
    if (Options::DEBUG && !debugDraw_) {
        debugDraw_.make(float(ScreenMetrics::width()), float(ScreenMetrics::height()));
        // While the level is being built the drawer is left off the stage. initControls() adds it
        // after the layers, because a layer added later would cover it.
        if (game_ && built_) game_->addChild(debugDraw_.ptr());
    } else if (!Options::DEBUG && debugDraw_) {
        removeDebugDraw();
    }
}

// Removed from its parent without being disposed there, then released by its owner, so that it is
// disposed in one place.
void Game::removeDebugDraw() {
    if (!debugDraw_) return;
    debugDraw_->removeFromParent(false);
    debugDraw_.release();
}

// Does one frame. The clock comes first, since it may end the level; then the camera is worked
// out, the droplets are updated, the layers take the camera's position and the pictures take those
// of their bodies. Once inGame is false it returns at once.
void Game::loop() {
    if (!Options::inGame) return;
    elapsedTime = clockTime();
    // Time spent paused is taken out by moving the start. With a start at 100, a pause at 130 and
    // a resume at 150, the offset is 20 and the start becomes 120, so at 151 the level time is 31
    // and not 51. A clock that has not started has nothing to move.
    if (offsetPhysicsTime_ != 0) {
        if (startGameTime != 0) startGameTime += offsetPhysicsTime_;
        offsetPhysicsTime_ = 0;
    }
    if (Options::isTurnDo && Options::inGame && !Options::isEnd) {
        if (startGameTime == 0) {
            startGameTime = elapsedTime;
            lastGameTime = 0;
        }
        nowGameTime = elapsedTime - startGameTime;
        // The text is asked for once per refresh interval and set when it differs, which saves
        // laying it out in each frame. The end of time is tested at the same moments, so it can be
        // noticed up to one interval late.
        if (Options::getSec(nowGameTime - lastGameTime) >= TIME_TEXT_REFRESH) {
            const std::string text = gameModeManager_->getNowTimeText(nowGameTime);
            if (timeText_ && text != timeText_->text()) {
                timeText_->setText(text);
                nowTimeText_ = text;
                gameModeManager_->doSomeWithNowTimeText(timeText_.get(), nowGameTime);
            }
            lastGameTime = nowGameTime;
            if (gameModeManager_->isEndTime(nowGameTime)) {
                Options::isShowWindow = true;
                if (joystick_) joystick_->maybeHideSlider();
                gameSession_.remainingTime = 0;
                initWinLoseWindow(true, gameModeManager_->gameModeType());
            }
        }
    }
    // The rest of the frame also runs when the clock has just ended the level, so the world under
    // the end window is drawn in its last state.
    updateHeroCenterPosition();
    PhysicsDebugDraw* debug = Options::DEBUG && Options::space ? Options::debug : nullptr;
    if (debug) {
        debug->clear();
        // The bodies are drawn in world units, so the camera shift is scaled by the same factor as
        // the drawing; otherwise the outlines would drift away from the pictures.
        const double k = ScreenMetrics::statScale();
        debug->setTransform(k, screenPosition.x * k, screenPosition.y * k);
        debug->draw(*Options::space);
    }
    if (g_content->sun && layers_[Sunshine]) g_content->sun->postUpdate(DELTA_TIME);
    if (debug) debug->flush();
    if (g_content->hero) g_content->hero->updateWaterBoy();
    if (g_content->someWaterBoy) g_content->someWaterBoy->updateSomeWaterBoy();
    if (g_content->angryWaterBoy) g_content->angryWaterBoy->updateAngryWaterBoy();
    updateAllPosition();
    // Picture sync of every awake moving body (compound bodies among them), walked through
    // the world's list of awake bodies: the sleeping and static ones, most of a large level's
    // bodies, are not looked at. Each picture has one body, so the order does not show.
    if (Options::space)
        for (std::size_t i = 0, n = Options::space->awakeBodyCount(); i < n; ++i)
            if (physics::Body* body = Options::space->awakeBody(i)) updateGraphics(*body);
}

// Works out screenPosition, the shift of the world on the screen, and monitorCenterPosition, the
// point of the screen where the hero then appears. The shift follows the hero while cameraToHero
// is set and the scroller otherwise; with neither it stays as it was.
void Game::updateHeroCenterPosition() {
    // Without a hero droplet the centre stays where the world's centre puts it.
    physics::Vec2 centre{ScreenMetrics::halfW(), ScreenMetrics::halfH()};
    if (auto* hero = g_content->hero.get()) {
        hero->updateHeroCenterPosition();
        centre = hero->heroCenterPosition;
    }
    worldCenterPosition = {ScreenMetrics::halfW() - centre.x, ScreenMetrics::halfH() - centre.y};
    if (!Options::cameraToHero && Options::scroller) screenPosition = {Options::scroller->posX(), Options::scroller->posY()};
    else if (Options::cameraToHero) screenPosition = worldCenterPosition;
    monitorCenterPosition = {ScreenMetrics::halfW(), ScreenMetrics::halfH()};
    // The world stops at its edges (0 and the offset); what the clamp takes from the world's
    // position moves the point on the monitor instead.
    const auto clampAxis = [](double& screen, double& monitor, double offset) {
        if (screen > 0) {
            monitor -= screen;
            screen = 0;
        } else if (screen < offset) {
            monitor += offset - screen;
            screen = offset;
        }
    };
    // With a half width of 480 and a limit of -1440, a hero at x 200 asks for a shift of 280; it
    // becomes 0 and the hero's point moves from 480 to 200. A hero at 2300 asks for -1820; it
    // becomes -1440 and the point moves to 860, which is 2300 - 1440.
    clampAxis(screenPosition.x, monitorCenterPosition.x, offsetWidth);
    clampAxis(screenPosition.y, monitorCenterPosition.y, offsetHeight);
    // The limited position goes back to the scroller in both camera modes. When the camera passes
    // from the hero to the scroller, it therefore goes on from what is on the screen and does not
    // jump.
    if (Options::scroller) {
        Options::scroller->setPosX(screenPosition.x);
        Options::scroller->setPosY(screenPosition.y);
    }
}

// Moves what hangs on the camera by the shift worked out just before. The parallax picture follows
// at a quarter of it: with a half width of 480 and a shift of -400 it stands at 380, while the
// layers stand at -400. This makes it look further away.
void Game::updateAllPosition() {
    const double x = screenPosition.x, y = screenPosition.y;
    if (joystick_) joystick_->loopUpdate(monitorCenterPosition.x, monitorCenterPosition.y);
    if (screenBgParalax_) {
        screenBgParalax_->setX(float(ScreenMetrics::halfW() + 0.25 * x));
        screenBgParalax_->setY(float(ScreenMetrics::halfH() + 0.25 * y));
    }
    // Touches on this sprite are meant for places in the world, so it moves with the layers.
    if (TouchManager::touchWebSprite) {
        TouchManager::touchWebSprite->setX(float(x));
        TouchManager::touchWebSprite->setY(float(y));
    }
    for (auto& l : layers_)
        if (l) {
            l->setX(float(x));
            l->setY(float(y));
        }
}

// ---- end of a level -------------------------------------------------------------

void Game::initWinLoseWindow(bool isWin, const std::string& type, bool canInit) {
    // Ends the level. Once isEnd is set, later calls are refused unless canInit is given. The
    // order of the steps counts: time stops before the result is read, the result is needed for
    // the report and the window, and reportSession() sets the nowGameTime that playEndSounds()
    // tests.
    Game* game = inst_;
    if (!game || (Options::isEnd && !canInit)) return;
    game->stopForEnd();
    const EndResult result = game->storeResult(isWin);
    game->reportSession(result);
    game->openEndWindow(result, type);
    game->playEndSounds(result);
}

// Stops frames, physics and the registered objects and clears the screen for the end window. With
// inGame cleared, onMenuTap() no longer opens a pause window over it.
void Game::stopForEnd() {
    Options::countGame += 1;
    Options::isEnd = true;
    Options::inGame = false;
    stop(true);
    // This removes the bottom panel as well, so a panel that openEndWindow() finds was made after
    // this point.
    removePauseWindow();
    if (timeText_) timeText_->setVisible(false);
    if (auto* panel = TopPanel::inst()) panel->hide();
    music_.stopForEnd();
}

// Collects time and atoms and, for a win, writes a record for the running mode. A loss writes no
// record. A win in a mode other than normal and firefly leaves both record parts of the result at
// their defaults, but it still moves the progress on.
Game::EndResult Game::storeResult(bool isWin) {
    EndResult r;
    r.isWin = isWin;
    r.level = level_;
    r.time = int(std::floor(getLastGameTime()));
    r.atoms = g_content->hoPoint ? g_content->hoPoint->endHO() : std::vector<std::string>{};
    const auto& modes = *gameModeManager_;
    auto* levels = Options::levelsModel.get();
    const LevelRef level = r.level;
    const std::string mode = modes.gameModeType();
    // Level and mode are captured by value, so the function holds no reference to this object.
    // Without a config it gives cup 0 for any time.
    const LevelsModel::CupOfTime cupOf = [level, mode](double seconds) {
        return Options::configModel ? GameCupType::getNowCupType(*Options::configModel, level, mode, seconds) : 0;
    };
    if (isWin && levels) {
        if (modes.isNormalType()) {
            r.normal = levels->recordNormalWin(level, r.atoms, r.time, cupOf);
            // The first win of level 2, while it is still the current level, makes the firefly
            // tutorial due. This has to be tested before setNextCurrentLevel() below can change
            // the current level.
            if (Options::infoModel && !Options::infoModel->isWinFireflies() && r.level.number == 2 && Options::progressModel &&
                Options::progressModel->currentLevel() == "2") {
                Options::infoModel->setIsWinFireflies(true);
                Options::needFireflyTutorial = true;
            }
        } else if (modes.isSmallLightType()) {
            // Reaching the maximum is enough: with a maximum of 10, a count of 10 is complete and
            // 9 is not.
            const bool all = modes.smallLightCount() >= modes.smallLightMaxCount();
            r.smallLight = levels->recordSmallLightWin(level, modes.smallLightCount(), all, r.time, cupOf);
            if (Options::infoModel && !Options::infoModel->isWinFireflies() && r.level.number == 2)
                Options::infoModel->setIsWinFireflies(true);
        }
    }
    if (isWin) ProgressModel::setNextCurrentLevel();
    return r;
}

// Copies the result into the session record and sends it to the tracking, the statistics bus, the
// analytics and the trace. It reads the mode manager throughout, so it has to run before
// disposeHud() drops that.
void Game::reportSession(const EndResult& r) {
    const auto& modes = *gameModeManager_;
    gameSession_.result = r.isWin ? "win" : "lose";
    gameSession_.level = r.level.id();
    gameSession_.time = r.time;
    gameSession_.atoms = int(r.atoms.size());
    gameSession_.currentStars = Options::levelsModel ? int(Options::levelsModel->starCountAll()) : 0;
    gameSession_.setModType(modes.gameModeType());
    // A negative count is reported as 0.
    gameSession_.fireFlies = std::max(0, modes.smallLightCount());
    EventTrackingManager::trackGameSession(gameSession_.level, gameSession_.result, gameSession_.time, gameSession_.atoms);
    const std::string json = gameSession_.string();
    if (Options::eventStatisticManager) Options::eventStatisticManager->dispatchEventStatistic("endGame", json);
    engine::logLine("gameSession:\n" + json);

    // A clock that never started (death during the countdown) counts from 0.
    nowGameTime = startGameTime != 0 ? elapsedTime - startGameTime : 0;
    gameSession_.remainingTime = modes.getRemainingTime(nowGameTime);
    AnalyticsManager::logEvent("game-session", gameSession_.object());
    engine::trace("levelEnd", {{"level", gameSession_.level},
                               {"result", gameSession_.result},
                               {"atoms", gameSession_.atoms},
                               {"time", gameSession_.time},
                               {"mode", modes.gameModeType()},
                               {"fireFlies", gameSession_.fireFlies},
                               {"remainingTime", gameSession_.remainingTime}});
}

void Game::openEndWindow(const EndResult& r, const std::string& loseMode) {
    // The window (the win window only in the normal and firefly modes), then the bottom
    // panel above it. A loss the caller names no mode for shows the running mode.
    const auto& modes = *gameModeManager_;
    std::shared_ptr<BaseWindow> window;
    if (r.isWin && (modes.isNormalType() || modes.isSmallLightType())) {
        auto win = BaseWindow::make<WinWindow>(r.normal.isNew, r.smallLight.isNew, r.normal.prevCup, r.smallLight.prevCup);
        // The Options slot does not own the window; the window layer keeps it alive. closeWindow()
        // empties the slot when the level is disposed.
        Options::winWindow = win.get();
        window = win;
    } else if (!r.isWin) {
        auto lose = BaseWindow::make<LoseWindow>(loseMode.empty() ? modes.gameModeType() : loseMode);
        Options::loseWindow = lose.get();
        window = lose;
    }
    // A win in a mode other than normal and firefly ends here: no window is opened and
    // isShowWindow is left as it is.
    if (!window) return;
    Options::isShowWindow = true;
    if (ScreenNavigation::windows) {
        ScreenNavigation::windows->addChild(window);
        if (bottomPanel_) ScreenNavigation::windows->addChild(bottomPanel_);
    }
    engine::trace("windowOpen", {{"window", window->windowName()},
                                 {"mode", Options::loseWindow ? Options::loseWindow->gameModeType() : modes.gameModeType()},
                                 {"newNormal", r.normal.isNew},
                                 {"newSmallLight", r.smallLight.isNew},
                                 {"prevCup", modes.isSmallLightType() ? r.smallLight.prevCup : r.normal.prevCup}});
    // Called once the window is on the stage and its slot is filled, so that whatever show()
    // starts finds both in place.
    window->show();
}

void Game::playEndSounds(const EndResult& r) {
    const auto& modes = *gameModeManager_;
    if (r.isWin) {
        float volume = float(tableVolume("Win One"));
        // When the win of level 2 has made the firefly tutorial due, the sound is turned down to
        // 0.1. storeResult() has set that flag by now.
        if (!modes.isSmallLightType() && Options::needFireflyTutorial && r.level.number == 2) volume = 0.1f;
        music_.playWin(volume, modes.isSmallLightType() && r.smallLight.isNew);
    } else {
        // A loss in the firefly mode with the time used up has a line of its own; any other loss
        // gets the general one. The volume is looked up for the line that was chosen.
        const bool timeUp = modes.isSmallLightType() && modes.isEndTime(nowGameTime);
        const std::string line = timeUp ? "Drop Hints 29" : "Drop Level Fail 1.2";
        music_.playLose(line, float(tableVolume(line)));
    }
}

// ---- pause, music, windows ------------------------------------------------------

void Game::stop(bool isStopAnim) {
    // Freezes the level. The clock reading is kept so that start() can tell how long the pause
    // lasted. With isStopAnim false the objects in the pause registry go on moving. The frame flag
    // lets stop() be called on a level that is already stopped without removing the listener
    // twice.
    Options::inPause = true;
    if (frameAttached_) {
        removeEventListener("enterFrame", frameListener_);
        frameAttached_ = false;
    }
    startOffsetPhysicsTime_ = clockTime();
    removePhysics();
    if (isStopAnim && pauseManager_) pauseManager_->pause();
}

// Undoes stop(). The length of the pause is left in offsetPhysicsTime_ for loop() to take out of
// the level time. The registered objects resume before a waiting end of the start is carried out,
// so the controls open in a level that is already running.
void Game::start() {
    Options::inPause = false;
    initStartPhysics();
    offsetPhysicsTime_ = clockTime() - startOffsetPhysicsTime_;
    startOffsetPhysicsTime_ = 0;
    if (!frameAttached_) {
        frameListener_ = addEventListener("enterFrame", [this](display::Event&) { loop(); });
        frameAttached_ = true;
    }
    if (pauseManager_) pauseManager_->resume();
    if (endInitPending_) runEndInit();
}

// Opens the pause window if the level is in play and none is open yet; the filled slot is what
// keeps a second one away. The lock on the pause button holds for taps on the button alone, so
// other callers can pause during the countdown.
void Game::onMenuTap(bool fromButton) {
    if (Options::inGame && !Options::pauseWindow && (!fromButton || g_content->pauseButtonEnabled)) {
        auto window = BaseWindow::make<PauseWindow>();
        Options::pauseWindow = window.get();
        if (ScreenNavigation::windows) {
            ScreenNavigation::windows->addChild(window);
            if (bottomPanel_) ScreenNavigation::windows->addChild(bottomPanel_);
        }
        engine::trace("windowOpen", {{"window", "PauseWindow"}});
        window->show();
        stop(true);
        if (AssetsStorage::soundsManager) AssetsStorage::soundsManager->pauseAll();
    }
    // Played after pauseAll(), which would otherwise stop the click as well. A tap is heard even
    // when it opened no window.
    if (fromButton && AssetsStorage::soundsManager)
        AssetsStorage::soundsManager->playFx("Click 1.1", float(tableVolume("Click 1.1")));
}

// Ends the current step of both machines. A machine that is missing or has no current step is
// passed over. The step is hidden first, while nowStep() still gives it.
void Game::hideHintsAndTutorial() {
    for (StepManager* machine :
         {static_cast<StepManager*>(g_content->tutorialSteps.get()), static_cast<StepManager*>(g_content->hintSteps.get())})
        if (machine && machine->nowStep()) {
            machine->nowStep()->hide();
            machine->completeNowStep();
        }
}

// Fades the hint layer in, or shows it at once when there is no framework to run the fade. Earlier
// tweens of the layer are removed first, as two of them would work against each other on the same
// alpha. The session notes that hints were used.
void Game::onHintTap() {
    if (auto* hints = layer(Hint)) {
        if (auto* fw = framework()) {
            fw->juggler().removeTweens(hints);
            hints->setVisible(true);
            hints->setAlpha(0);
            auto fade = display::Tween::create(hints->self(), 0.5);
            fade->animate("alpha", 1);
            fw->juggler().add(fade);
        } else {
            hints->setVisible(true);
            hints->setAlpha(1);
        }
    }
    if (auto* panel = TopPanel::inst()) panel->hideHintButton();
    gameSession_.hints = "true";
    engine::trace("hintTap", {{"level", Options::levelID.id()}});
}

// Makes a machine for each of the two readers that exists and gives it the steps and triggers
// which that reader collected. It therefore has to come after buildReaders().
void Game::initStepMachines() {
    auto& c = *g_content;
    if (c.tutorial)
        c.tutorialSteps.make()->init(c.tutorial->stepObjectsArr, c.tutorial->triggersDic, c.tutorial->triggersParamDic);
    if (c.hint) c.hintSteps.make()->init(c.hint->stepObjectsArr, c.hint->triggersDic, c.hint->triggersParamDic);
}

// Can be called with no pause window open, as stopForEnd() does: an empty slot and a missing panel
// are both passed over.
void Game::removePauseWindow() {
    closeWindow(Options::pauseWindow);
    removeBottomPanel();
}

// The panel starts 30 below the lower edge of the screen, at y 670 for a height of 640. It is not
// put on the stage here; onMenuTap() and openEndWindow() add it after their window, so that it
// lies above.
void Game::initBottomPanel(const std::string& type) {
    auto panel = std::make_shared<BottomPanel>(type);
    panel->setPosition(float(ScreenMetrics::halfW()), float(ScreenMetrics::height() + 30));
    bottomPanel_ = std::move(panel);
}

// The member is emptied before the panel is taken down, so a call that comes back here during its
// disposal finds nothing to remove.
void Game::removeBottomPanel() {
    if (!bottomPanel_) return;
    auto panel = std::move(bottomPanel_);
    bottomPanel_.reset();
    panel->removeFromParent(true);
    panel->dispose();
}

// Gives an empty string when there is no level or its clock text has not been made yet.
std::string Game::timeText() {
    Game* g = inst_;
    return g && g->timeText_ ? g->timeText_->text() : std::string();
}

std::shared_ptr<engine::audio::SoundInstance> Game::winOneSound() { return inst_ ? inst_->music_.winOne() : nullptr; }

// An empty mode restarts the level in the mode that is running, or in the normal one if the mode
// manager is already gone.
void Game::onRestartGame(const std::string& gameModeType) {
    const std::string mode = !gameModeType.empty() ? gameModeType
                             : gameModeManager_    ? gameModeManager_->gameModeType()
                                                   : std::string(GameModeType::NORMAL);
    ScreenNavigation::changeLevel(LevelRef{Options::levelID.number, mode}, false, true, false, false);
}

// Leaving a level that has not ended counts as a loss. A result already written by reportSession()
// is kept.
void Game::onOutToMap() {
    if (gameSession_.result.empty()) gameSession_.result = "lose";
    ScreenNavigation::openMenu();
}

void Game::startMusic() { music_.start(tableVolume("InGame", Options::artNameID.value_or(""))); }

void Game::changeLoop(const std::string& loopName) {
    if (Game* g = inst_) g->music_.changeLoop(loopName);
}

// Lowers or raises the music by a glide on the juggler. professorSays() takes it to 0.2 and back
// to 1. Without a level or a framework it does nothing, so a voice line that ends after the level
// is gone changes no music.
void Game::changeVolumeBgSound(double volumeCoef, double duration) {
    Game* g = inst_;
    auto* fw = framework();
    if (g && fw) g->music_.glide(volumeCoef, duration, fw->juggler());
}

namespace {
// Held, not watched: the sound group reuses the instances nothing holds for later sounds,
// so a weak reference could come to see another sound.
std::shared_ptr<engine::audio::SoundInstance> g_voiceLine;
}  // namespace

// The talking head answers when there is one. Otherwise the professor counts as talking until the
// held voice line has ended.
bool Game::professorIsTalking() {
    if (Options::soundHeadUI) return Options::soundHeadUI->isTalk();
    return g_voiceLine && !g_voiceLine->hasEnded();
}

void Game::professorSays(const std::string& soundName) {
    // The level's talking head speaks when it exists; it refuses a line without a
    // volume entry before it lowers the music or starts talking.
    if (Options::soundHeadUI && inst_ && inst_->built_) {
        Options::soundHeadUI->talkSound(soundName);
        return;
    }
    // Without a head the line is played from here. That needs a level that has finished its build
    // and a sound manager; otherwise the line is logged and dropped, not kept for later.
    Game* g = inst_;
    auto* sounds = AssetsStorage::soundsManager;
    if (!g || !g->built_ || !sounds) {
        engine::logLine("[Game] the professor cannot say \"" + soundName + "\" now");
        return;
    }
    // Looked up before the music is ducked, so a line without a volume leaves it as it was.
    double volume = 0;
    try {
        volume = VolumeManager::getVolume(soundName);
    } catch (const SoundVolumeError& e) {
        engine::logLine(std::string("[Game] voice line skipped: ") + e.what());
        return;
    }
    changeVolumeBgSound(0.2);
    auto line = sounds->playFx(soundName, float(volume));
    // A line that did not start or is already over would bring no completion, and the music would
    // stay low, so it is raised again at once.
    if (!line || line->hasEnded()) {
        changeVolumeBgSound(1);
        return;
    }
    g_voiceLine = line;
    line->addCompletionListener([](engine::audio::SoundInstance&) { changeVolumeBgSound(1); });
}

// Delays a call within the life of the level. The handle is kept in delayedCalls_, and clearing
// that list in stopLevelTime() cancels what is still waiting. Without a level or a framework the
// call is dropped and not run at once.
void Game::levelDelayCall(std::function<void()> call, double delay) {
    Game* g = inst_;
    auto* fw = framework();
    if (!g || !fw) return;
    g->delayedCalls_.push_back(fw->juggler().subscribeDelayCall(std::move(call), delay));
}

// ---- probe ------------------------------------------------------------------------

engine::formats::Value Game::probe() {
    // Takes a snapshot of the running state as one value. It can be asked for without a level, so
    // each part tests its source: the level, mode and hero are then null, the clock text is empty
    // and the firefly counts are -1.
    engine::formats::Value p;
    p["level"] = inst_ ? engine::formats::Value(Options::levelID.id()) : engine::formats::Value(nullptr);
    p["mode"] = gameModeManager_ ? engine::formats::Value(gameModeManager_->gameModeType()) : engine::formats::Value(nullptr);
    p["clock"] = nowGameTime;
    p["timeText"] = inst_ ? inst_->nowTimeText_ : std::string();
    p["inGame"] = Options::inGame;
    p["inPause"] = Options::inPause;
    p["isEnd"] = Options::isEnd;
    p["isTurnDo"] = Options::isTurnDo;
    p["physicsSteps"] = Options::space ? Options::space->stepCount() : 0;
    p["fireflies"] = gameModeManager_ ? gameModeManager_->smallLightCount() : -1;
    p["firefliesMax"] = gameModeManager_ ? gameModeManager_->smallLightMaxCount() : -1;
    p["result"] = gameSession_.result;
    if (inst_) p["music"] = inst_->music_.probe();
    // The hero: centre, velocity, aggregate state, thermometer value, big and shown flags.
    if (inst_ && g_content->hero && g_content->hero->ballSensor) {
        const auto& hero = *g_content->hero;
        // The velocity is read from the ball sensor's body and the place from the hero's own
        // centre, so a hero without a sensor is reported as null.
        const auto v = hero.ballSensor->velocity();
        engine::formats::Value h;
        h["x"] = hero.heroCenterPosition.x;
        h["y"] = hero.heroCenterPosition.y;
        h["vx"] = v.x;
        h["vy"] = v.y;
        h["state"] = hero.termometr ? hero.termometr->currentStateToString() : std::string();
        h["thermometer"] = hero.termometr ? hero.termometr->currentStateValue() : 0.0;
        h["big"] = hero.isBig();
        h["shown"] = hero.isShown();
        h["dead"] = hero.isDie();
        p["hero"] = h;
    } else {
        p["hero"] = nullptr;
    }
    // The talking head and the current step of each step machine (null when none).
    if (auto* head = Options::soundHeadUI) p["head"] = {{"isTalk", head->isTalk()}, {"state", head->nowState()}};
    else p["head"] = nullptr;
    auto nowStep = [](const StepManager* machine) -> engine::formats::Value {
        return machine && machine->nowStep() ? engine::formats::Value(machine->nowStep()->name) : engine::formats::Value();
    };
    // No level content (a probe on a menu or the map): both steps are null.
    const StepManager* tutorialSteps = g_content ? g_content->tutorialSteps.get() : nullptr;
    const StepManager* hintSteps = g_content ? g_content->hintSteps.get() : nullptr;
    p["steps"] = {{"tutorial", nowStep(tutorialSteps)}, {"hint", nowStep(hintSteps)}};
    return p;
}

// ---- accessors ------------------------------------------------------------------

display::DisplayObjectContainer* Game::layer(Layer which) {
    // Null without a level, for an index past the last layer, and before buildWorld() has made the
    // layers.
    return inst_ && which < LayerCount ? inst_->layers_[which].get() : nullptr;
}

// Testing inst_ is enough to use g_content: the constructor makes the content right after setting
// inst_, and dispose() clears inst_ before the content goes.
SunshineLayer* Game::sunLayer() { return inst_ ? g_content->sun.get() : nullptr; }
display::DisplayObjectContainer* Game::gui() { return inst_ ? inst_->gui_.get() : nullptr; }
Floor* Game::floor() const { return builder_ ? builder_->floor().get() : nullptr; }

// ---- disposal -----------------------------------------------------------------------

// The level is torn down in phases, each releasing its objects (and so emptying their
// slots). The order that matters: time stops first (no step, tween or delayed call reaches
// a half-disposed level); the gameplay bus is emptied before the readers go (no event
// reaches them); the readers, the step machines' trigger boxes, the floor, the droplets and
// the tile rows take their listeners and bodies out of the physics world while it stands;
// the level's own bodies (the magnets' sample point, the magnets) follow, and the world
// goes last of all physics; the world layers, emptied by then, go at the end.
void Game::dispose() {
    // A level that is no longer the running one has already given up its shared objects, or they
    // belong to its successor. Only its display part is disposed, which also makes a second call
    // harmless.
    if (inst_ != this) {
        engine::display::DisplayObjectContainer::dispose();
        return;
    }
    const std::string level = Options::levelID.id();
    isDispose = true;
    // Cleared before the teardown begins, so callbacks and static functions that test it do
    // nothing while the level is taken apart.
    inst_ = nullptr;
    stopLevelTime();
    disposeHud();
    disposeContent();
    disposeControls();
    closeWindows();
    disposeBackdrop();
    disposeBodies();
    disposeWorld();
    disposeWorldLayers();
    engine::logLine("[Pull] RectModelNew: " + std::to_string(RectModelNew::pullCount()) + " " +
                    std::to_string(RectModelNew::allCount()));
    removeChildren(0, -1, true);
    // The phases above and removeTutorial() still reach their objects through this holder, so it
    // cannot go earlier.
    g_content.reset();
    built_ = false;
    engine::logLine("AssetsStorage.skeletonJsonDictionary");
    engine::logLine("{");
    for (const auto& [name, reader] : AssetsStorage::skeletonJsonDictionary) engine::logLine("\t" + name);
    engine::logLine("}");
    engine::trace("levelDisposed", {{"level", level}});
    engine::display::DisplayObjectContainer::dispose();
}

void Game::stopLevelTime() {
    // Every delayed call and tween of the level: the start animation, the firefly win,
    // end triggers. None may reach the next level.
    if (auto* fw = framework()) fw->juggler().removeTweens(this);
    delayedCalls_.clear();
    removePhysics();
}

// The clock text is removed by hand when it is the plain field from initGui(); the panel's text
// goes with the panel. The panel pointer is moved out of the content first, so nothing finds the
// panel there during its disposal.
void Game::disposeHud() {
    if (timeText_ && !g_content->topPanel) timeText_->removeFromParent(true);
    timeText_.reset();
    if (auto panel = std::move(g_content->topPanel)) {
        panel->removeFromParent(false);
        panel->dispose();  // with the head in Options::soundHeadUI
    }
    if (gameModeManager_) gameModeManager_->dispose();
    gameModeManager_.reset();
    GameModeType::setCurrentModeSource(nullptr);
    auto* fw = framework();
    // The music gets the juggler because its volume glides run there; without a framework it gets
    // null.
    music_.dispose(fw ? &fw->juggler() : nullptr);
}

// Releases the drawing, the object layers and the step machines. The hero, the tile rows and the
// floor are left for disposeBodies(), and the top panel has already gone in disposeHud().
void Game::disposeContent() {
    auto& c = *g_content;
    // Drawing layers (they redraw from the document), then the readers, then the document.
    if (builder_) builder_->disposeLayers();
    c.strokeSlots.clear();
    c.fillSlots.clear();
    // The bus first (no event reaches a half-disposed level), then the readers' records,
    // then the machines, while the physics world still stands for their trigger boxes.
    if (Options::eventStatisticManager) Options::eventStatisticManager->clear();
    // The object layers in the level's order for them.
    c.puzzles.release();
    c.spiderNet.release();
    c.headSound.release();
    c.bigWater.release();
    c.toWater.release();
    c.npc.release();
    c.hoPoint.release();
    c.checkPoint.release();
    c.heroStart.release();
    c.geyser.release();
    c.magnetBody.release();
    c.sticky.release();
    c.smallLight.release();
    c.someWaterBoy.release();
    c.angryWaterBoy.release();
    c.tutorial.release();
    c.hint.release();
    if (c.sun) c.sun->dispose();
    c.sun.reset();
    c.tutorialSteps.release();
    c.hintSteps.release();
    c.document.release();
}

void Game::disposeControls() {
    // The visual is reached through the joystick, so it has to leave the stage before the joystick
    // is released.
    if (joystick_ && joystick_->visual) joystick_->visual->removeFromParent(true);
    joystick_.release();
    scroller_.release();
    // The registry goes before the floor, the droplet and the tile rows, which then skip
    // their unregistration.
    pauseManager_.release();
    if (Options::eventStatisticManager) Options::eventStatisticManager->clear();
}

// Closes the windows this level may have open; empty slots are passed over. The frame listener is
// taken off by its flag, since a paused or ended level has already removed it, and the last call
// clears the remaining listeners on the level itself.
void Game::closeWindows() {
    removeTutorial(true);
    TutorialFirstAnimation::removeAll();
    removePauseWindow();
    closeWindow(Options::winWindow);
    closeWindow(Options::loseWindow);
    removeBottomPanel();
    if (frameAttached_) removeEventListener("enterFrame", frameListener_);
    frameAttached_ = false;
    removeEventListeners();
}

// The debug drawer goes while the world it draws still stands. The two pictures are disposed as
// they leave the stage.
void Game::disposeBackdrop() {
    removeDebugDraw();
    if (screenBg_) screenBg_->removeFromParent(true);
    if (screenBgParalax_) screenBgParalax_->removeFromParent(true);
    screenBg_.reset();
    screenBgParalax_.reset();
}

void Game::disposeBodies() {
    auto& c = *g_content;
    if (builder_) builder_->disposeFloor();
    // The link is emptied before the builder goes, since the floor it names belongs to the
    // builder.
    c.floor.reset();
    builder_.reset();
    // The droplet leaves its layer once disposed; its thermometer goes with it.
    c.heroTermometr.reset();
    // The local pointer keeps the droplet alive through release(), so that it can still be taken
    // out of its layer afterwards.
    if (auto hero = c.hero.ptr()) {
        c.hero.release();
        hero->removeFromParent();
    }
    c.heroPause.clear();
    // Drops the hooks from connectHeroLevel(). The layer pointers copied there would otherwise
    // outlive the layers.
    HeroLevel::resetStatics();
    c.tilesGroups.release();
    c.dirtyTilesGroups.release();
    BulbDestroy::clear();
    Moss::clear();
}

void Game::disposeWorld() {
    // Bodies the level added outside its objects, then the world itself, last of all physics.
    if (samplePoint_) Options::removeBody(samplePoint_.get());
    samplePoint_.reset();
    // The list holds magnets from the whole build. Each is taken out of the world before the list
    // is emptied, because the list may be what keeps the body alive.
    for (auto& magnet : Options::magnetArr) Options::removeBody(magnet.get());
    Options::magnetArr.clear();
    if (Options::space) Options::space->clear();
    // Set by initPhysics(); a source left behind would still answer for physics tables after the
    // level is gone.
    LevelPhysics::setPhysicTableSource(nullptr);
    space_.release();
}

// The id counters go back to their start here too, so nothing made between two levels goes on from
// this one's numbers. Each layer is emptied before it leaves game_, and the two containers go last
// because they held the rest.
void Game::disposeWorldLayers() {
    UpdateQuantityManager::setDefaultQuantity(kCounterResets);
    for (auto& l : layers_)
        if (l) {
            l->removeChildren(0, -1, true);
            l->removeFromParent(true);
            l.reset();
        }
    if (gui_) gui_->removeFromParent(true);
    if (game_) game_->removeFromParent(true);
    gui_.reset();
    game_.reset();
}

// Puts the shared state back to that of a program without a level, without running the phases of
// dispose(). inst_ is cleared first, so callbacks that test it stay quiet while the content goes.
// The held voice line is let go here as well, which the disposal of a level does not do.
void Game::resetStatics() {
    inst_ = nullptr;
    isDispose = true;
    gameModeManager_.reset();
    if (bottomPanel_) removeBottomPanel();
    gameSession_ = GameSession{};
    worldWidth = worldHeight = offsetWidth = offsetHeight = 0;
    nowGameTime = lastGameTime = startGameTime = elapsedTime = 0;
    screenPosition = worldCenterPosition = monitorCenterPosition = {};
    g_content.reset();
    g_voiceLine.reset();
}

}  // namespace tristate
