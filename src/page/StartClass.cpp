/*
 * Builds the root of the display tree with its stacked layers, runs the start-up commands one
 * after another and then swaps screens in and out of `container`. Each kind of screen has a static
 * slot that owns it while it is open; opening one shows the loading overlay, closes the others
 * through closeSlot, fills the slot, adds the screen to the tree and calls its open(). create()
 * must come before init(), whose delayed first command sets off the chain in onCompletedCommand.
 * Level changes, map reopenings and intro replays are put off through the tween manager, so that
 * their caller returns before a screen is torn down.
 */
#include "page/StartClass.h"

#include <stdexcept>

#include "Options.h"
#include "UIControls/menu/GlobalMenu.h"
#include "UIControls/menu/Menu.h"
#include "UIControls/menu/SideMenus.h"
#include "UIControls/panels/CheatPanel.h"
#include "UIControls/window/LevelWindows.h"
#include "UIControls/window/LoadingScreen.h"
#include "UIControls/window/StartWindow.h"
#include "com/utility/LevelRef.h"
#include "engine/display/Framework.h"
#include "engine/display/Juggler.h"
#include "engine/display/TouchEvent.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/runtime/Events.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Trace.h"
#include "engine/tween/TweenManager.h"
#include "game/Game.h"
#include "managers/LocalizationManager.h"
#include "managers/VolumeManager.h"
#include "models/ConfigModel.h"
#include "models/ProgressModel.h"
#include "page/commands/StartupCommands.h"
#include "page/blocker/BlockerWindow.h"
#include "page/intro/IntroScene.h"
#include "page/science/ScienceScene.h"
#include "storage/AssetsStorage.h"
#include "utils/ScreenMetrics.h"

namespace tristate {
namespace {

namespace display = engine::display;

// An empty slot means that no such screen is open: the guards in openGlobalMenu, openMenu and
// createGame and the back key rules test these pointers. The slots are file statics, not members,
// so the static navigation methods work without a root instance.
std::shared_ptr<GlobalMenu> g_globalMenu;
std::shared_ptr<Menu> g_menu;
std::shared_ptr<IntroScene> g_intro;
std::shared_ptr<ScienceScene> g_science;
std::shared_ptr<Game> g_game;
// Target of the intro replay's zero-length delay, so that a pending replay can be cancelled.
int g_introTweenTarget = 0;
// Holder of the navigation's deferred calls.
int g_navigationHolder = 0;

template <class T>
void closeSlot(std::shared_ptr<T>& slot) {
    // An empty slot is skipped, so the navigation methods can close every kind of screen without
    // asking first which one is open.
    if (!slot) return;
    // The slot is emptied before the screen is torn down, so navigation called from within its
    // dispose() finds it closed and cannot close it twice. The local pointer keeps the screen
    // alive after its parent has let go of it.
    auto screen = std::move(slot);
    slot.reset();
    screen->removeFromParent(true);
    // Removal is asked to dispose the screen as well; this covers a screen that is still
    // undisposed after it, such as one that had no parent.
    if (!screen->isDisposed()) screen->dispose();
}

void nextFrame(const void* holder, std::function<void()> fn) {
    // The holder is just an address that serves as a key: killTweensOf with the same address
    // cancels the calls still waiting under it.
    engine::tween::TweenManager::shared().delayedCall(holder, 0, std::move(fn));
}

// Without a progress model the answer is "firstRun", the same value onCompletedCommand tests to
// choose the intro.
std::string currentLevel() { return Options::progressModel ? Options::progressModel->currentLevel() : std::string("firstRun"); }

void refuse(const std::string& operation, const std::string& why) {
    // Only reports the refusal; the caller has to return by itself, before it changes any slot.
    engine::logLine("[StartClass] " + operation + ": " + why + "; the open screen stays");
    engine::trace("navigationRefused", {{"operation", operation}, {"reason", why}});
}

void traceNavigation(const std::string& operation, engine::formats::Value fields = engine::formats::Value::object()) {
    fields["operation"] = operation;
    engine::trace("navigation", fields);
}

}  // namespace

// The lower packages navigate through these routes; they are filled when this file is loaded.
[[maybe_unused]] const bool g_routesFilled = ScreenNavigation::setRoutes({
    .openGlobalMenu = [] { StartClass::openGlobalMenu(); },
    .openMenu = [](bool withCloseMenu) { StartClass::openMenu(withCloseMenu); },
    .openLevelInMenu = [](const LevelRef& levelID) { StartClass::openLevelInMenu(levelID); },
    .changeLevel =
        [](const LevelRef& levelID, bool needCloseMenu, bool needCloseLevel, bool withDisposeBaseAsset,
           bool withDisposeMainAsset) {
            StartClass::changeLevel(levelID, needCloseMenu, needCloseLevel, withDisposeBaseAsset, withDisposeMainAsset);
        },
    .closeMenu = [] { StartClass::closeMenu(); },
});

std::shared_ptr<StartClass> StartClass::create() {
    if (inst_) throw std::logic_error("StartClass уже есть");
    // construct() calls weak_from_this() and adds children, which needs a shared pointer to exist
    // already, hence the two steps. inst_ is set before construct() so that inst() answers during
    // it; should construct() throw, the destructor clears inst_ again.
    std::shared_ptr<StartClass> root(new StartClass());
    inst_ = root.get();
    root->construct();
    return root;
}

StartClass::~StartClass() {
    // The key handler captures a raw `this`, so it must be gone before the root is. A handle of -1
    // means that none was added, and the runtime may already have ended by now.
    if (keyHandle_ >= 0 && engine::runtime::Runtime::hasCurrent())
        engine::runtime::Runtime::current().stage().key.remove(keyHandle_);
    if (inst_ == this) inst_ = nullptr;
}

void StartClass::construct() {
    // As long as this flag is false, onVersionTap ignores its taps too.
    setTouchable(false);
    if (engine::runtime::Runtime::hasCurrent())
        engine::runtime::Runtime::current().stage().setFrameRate(ScreenMetrics::FRAME_RATE);
    ScreenMetrics::setViewPort(ScreenMetrics::SMART_HEIGHT, ScreenMetrics::NEED_WIDTH, ScreenMetrics::NEED_HEIGHT);
    setAlpha(0.999f);

    // The control layer's four touch surfaces, at the bottom in the menu order.
    TouchManager::init();
    // Children are drawn in the order they are added, so the order of the addChild calls from here
    // to the version text is the stacking order. changeToMenu and changeToGame later move these
    // four surfaces around the container.
    addChild(touchQuad);
    addChild(touchRightQuad);
    addChild(touchSprite);
    addChild(touchWebSprite);

    VolumeManager::init();
    engine::particles::initParticlePool({1024, true, 512, 4});

    auto layer = [this](const char* name) {
        auto s = display::makeSprite();
        s->setName(name);
        addChild(s);
        return s;
    };
    container = layer("container");
    windows = layer("windows");
    overWindows = layer("overWindows");
    effects = layer("effects");
    loadingLayer = layer("loadingLayer");
    loadingLayer->setTouchable(false);

    float s2 = static_cast<float>(ScreenMetrics::statScale2());
    // The pivot lies at the middle of the field's bottom edge (150 of 300 across, 60 of 60 down).
    // The field is thus centred on the screen, with its bottom edge 15 units below the view's
    // height.
    version = std::make_shared<display::TextField>(300 * s2, 60 * s2, VERSION_TEXT, "Gretoon", 10 * s2, 0xFFFFFF);
    version->setName("version");
    version->setPivot(150 * s2, 60 * s2);
    version->setX(static_cast<float>(ScreenMetrics::halfW()));
    version->setY(static_cast<float>(ScreenMetrics::height() + 15));
    // showStats_ can switch the option on but not off. It is read just once, here, so setShowStats
    // has to be called before create().
    if (showStats_) Options::needShowStats = true;
    version->setAlpha(Options::needShowStats ? 1.f : 0.f);
    // Transparent, it takes no touches: the debug panel opens only from a shown version text.
    version->setTouchable(Options::needShowStats);
    version->addEventListener(display::events::kTouch, [this](display::Event& e) {
        auto& te = static_cast<display::TouchEvent&>(e);
        if (const auto* t = te.getTouch(*version, display::TouchPhase::Began)) onVersionTap(t->tapCount);
    });
    addChild(version);

    LoadingScreenSetup setup;
    // A weak reference, so the loading screen's setup does not keep the root alive.
    setup.root = weak_from_this();
    setup.loadingLayer = loadingLayer;
    setup.effects = effects;
    setup.width = static_cast<float>(ScreenMetrics::width());
    setup.height = static_cast<float>(ScreenMetrics::height());
    setup.textures = [](const std::string& texture, const std::string& atlas) {
        return AssetsStorage::getTextureFromAtlasOfManager(texture, atlas);
    };
    LoadingScreen::setup(setup);

    if (engine::runtime::Runtime::hasCurrent()) {
        keyHandle_ = engine::runtime::Runtime::current().stage().key.add([this](engine::runtime::KeyEvent& e) {
            // Other keys and the release of the back key pass through untouched. A back press is
            // consumed even if onBackKey finds nothing to do.
            if (e.phase != engine::runtime::KeyPhase::Down || e.keyCode != engine::runtime::keys::Back) return;
            e.preventDefault();
            e.stopPropagation();
            onBackKey();
        });
    }
}

void StartClass::onVersionTap(int tapCount) {
    // The count must be exactly five: in a run of six quick taps the fifth opens the panel and the
    // sixth does not open a second one.
    if (!touchable() || tapCount != 5 || !Options::needShowStats) return;
    cheatPanel_ = CheatPanel::create();
    addChild(cheatPanel_);
    engine::trace("windowOpen", {{"window", "CheatPanel"}});
}

void StartClass::init() {
    auto* fw = display::Framework::current();
    // Without a framework there is no juggler to time the first command, so nothing is scheduled
    // and the layers stay empty.
    if (!fw) {
        engine::logLine("[StartClass] init without a display framework; the start-up chain does not run");
        return;
    }
    chainStart_ =
        fw->juggler().subscribeDelayCall([this] { setCommand(std::make_shared<InitLoadingScreenCommand>(), true); }, CHAIN_DELAY);
}

void StartClass::onCompletedCommand(ICommand& command, const std::any&) {
    // The stored level is read once, before any branch saves a new one, so the tests for
    // "firstRun" below see the state from before this command's changes.
    std::string level = currentLevel();
    auto* done = dynamic_cast<Command*>(&command);
    std::string name = done ? done->className() : "Command";
    ScreenMetrics::logText += name + "\n";
    engine::logLine("completed " + name);
    engine::trace("command", {{"name", name}, {"phase", "complete"}});

    // The type of the finished command picks the next: loading screen, main assets, managers, and
    // then a direct level, the first-run intro or the title screen. A command of another type is
    // only logged and starts nothing.
    if (dynamic_cast<InitLoadingScreenCommand*>(&command)) {
        setCommand(std::make_shared<LoadMainAssetsCommand>(), true);
    } else if (dynamic_cast<LoadMainAssetsCommand*>(&command)) {
        // An existing model is kept and merely refilled, so pointers others hold to it stay valid.
        if (!Options::configModel) Options::configModel = std::make_shared<ConfigModel>();
        if (AssetsStorage::manager) {
            if (auto config = AssetsStorage::manager->getObject("config")) Options::configModel->setData(*config);
            else engine::logLine("[StartClass] the main assets hold no \"config\"; the configuration stays at its defaults");
        }
        Menu::MAX_LVL_COUNT = MAX_LEVELS;
        setCommand(std::make_shared<InitManagersCommand>(), true);
    } else if (dynamic_cast<InitManagersCommand*>(&command)) {
        auto& localization = LocalizationManager::getInctance();
        // The manager is a singleton that must not be deleted through this pointer, so the shared
        // pointer gets a deleter that does nothing.
        Options::localization = std::shared_ptr<LocalizationManager>(&localization, [](LocalizationManager*) {});
        auto data = AssetsStorage::manager ? AssetsStorage::manager->getObject("localization") : nullptr;
        if (data) localization.setData(*data, LocalizationManager::LANGUAGE_EN);
        else engine::logLine("[StartClass] the main assets hold no \"localization\"; texts show their keys");
        if (directLevel_) {
            // runLevelChange opens a level only if the stored one is at least as high, so a fresh
            // install needs "1" stored before changeLevel; otherwise even level 1 would count as
            // locked.
            if (level == "firstRun" && Options::progressModel) Options::progressModel->saveCurrentLevel("1");
            // Set before changeLevel, so the flag is already up when the level is built.
            if (directRebuild_) Options::isResetLevels = true;
            changeLevel(*directLevel_, true, false, true, true);
        } else if (level == "firstRun") {
            setCommand(std::make_shared<ShowFirstRunIntroScreenCommand>(), true);
        } else {
            openGlobalMenu();
        }
    } else if (dynamic_cast<ShowFirstRunIntroScreenCommand*>(&command)) {
        // After the first-run intro, "1" is stored and level 1 opens directly, without passing
        // through the title screen or the map.
        if (level == "firstRun") {
            if (Options::progressModel) Options::progressModel->saveCurrentLevel("1");
            changeLevel(LevelRef{1}, true, false, true, true);
        } else {
            openGlobalMenu();
        }
    }
}

// ---- navigation -------------------------------------------------------------

GlobalMenu* StartClass::globalMenu() { return g_globalMenu.get(); }
Menu* StartClass::menu() { return g_menu.get(); }
IntroScene* StartClass::introScene() { return g_intro.get(); }
ScienceScene* StartClass::scienceScene() { return g_science.get(); }
Game* StartClass::game() { return g_game.get(); }

void StartClass::openGlobalMenu() {
    // Tested before the overlay is shown, so a refused call leaves the screen and the overlay as
    // they were.
    if (g_globalMenu) {
        refuse("openGlobalMenu", "a title screen is open already");
        return;
    }
    traceNavigation("openGlobalMenu");
    LoadingScreen::show();
    closeIntro();
    closeMenu();
    closeLevel(true, true);
    closeScience();
    auto screen = std::make_shared<GlobalMenu>();
    // The slot is filled before open(), so globalMenu() already returns the new screen while it
    // opens.
    g_globalMenu = screen;
    screen->addEventListener(GlobalMenu::CLICK_MAP, [](display::Event&) { openMenu(); });
    if (container) container->addChild(screen);
    screen->open();
    if (inst_) inst_->changeToMenu();
}

void StartClass::openMenu(bool withCloseMenu) {
    // With withCloseMenu set, an open map is no obstacle: it is closed below and built anew. The
    // other screens are not closed in that case, so the flag suits only a change from map to map.
    if (!withCloseMenu && g_menu) {
        refuse("openMenu", "a level map is open already");
        return;
    }
    traceNavigation("openMenu", {{"withCloseMenu", withCloseMenu}});
    Options::inGame = false;
    LoadingScreen::show();
    if (withCloseMenu) {
        closeMenu();
    } else {
        closeGlobalMenu();
        closeIntro();
        closeLevel(true, true);
        closeScience();
    }
    std::shared_ptr<Menu> map;
    try {
        map = std::make_shared<Menu>();
    } catch (const std::exception& e) {
        refuse("openMenu", e.what());
        return;
    }
    // Assigned only after the constructor has returned, so a map that fails to build leaves the
    // slot empty.
    g_menu = map;
    map->addEventListener(Menu::CLICK_LEVEL, [](display::Event& e) {
        // The pointer form of any_cast gives null instead of throwing when the event carries no
        // string; the handler then gets an empty id.
        const auto* id = std::any_cast<std::string>(&e.data());
        onMenuClickLevel(id ? *id : std::string());
    });
    map->addEventListener(Menu::CLICK_SCIENCE, [](display::Event& e) {
        const auto* id = std::any_cast<std::string>(&e.data());
        changeScience(id ? *id : std::string());
    });
    map->addEventListener(Menu::CLICK_VIDEO, [](display::Event&) { showIntro(); });
    if (container) container->addChild(map);
    map->open();
    if (inst_) inst_->changeToMenu();
}

void StartClass::onMenuClickLevel(const std::string& levelID) {
    // The map's buttons are named by their level ids; a tapped one becomes a level here.
    const auto level = LevelRef::parse(levelID);
    if (!level) {
        engine::logLine("[StartClass] the map's level " + levelID + " is no level number; no start window");
    } else if (!Options::startWindow) {
        auto window = BaseWindow::make<StartWindow>(*level);
        // A plain pointer that doubles as the mark of an open start window: while it is set,
        // further level taps make no second one. Ownership lies with the `windows` layer, which
        // holds the child.
        Options::startWindow = window.get();
        if (windows) windows->addChild(window);
        window->show();
    }
    // The map takes level taps again also when a start window was open already: its
    // droplet has landed and nothing else would reopen the gate.
    if (g_menu) {
        g_menu->setIsHeroMove(false);
        g_menu->setCanGotToLevel(true);
    }
}

void StartClass::openLevelInMenu(const LevelRef& levelID) {
    traceNavigation("openLevelInMenu", {{"level", levelID.id()}});
    Options::inGame = false;
    LoadingScreen::show();
    // Stored before the map is built, so that the new map can find the level it has to go to.
    Menu::openLevelID = levelID;
    // A map that is open already is built anew, so that its droplet goes to the level; a
    // refused second map would leave the overlay up and the level asked for pending.
    nextFrame(&g_navigationHolder, [] { openMenu(g_menu != nullptr); });
}

void StartClass::changeLevel(const LevelRef& levelID, bool needCloseMenu, bool needCloseLevel, bool withDisposeBaseAsset,
                             bool withDisposeMainAsset) {
    traceNavigation("changeLevel", {{"level", levelID.id()}, {"mode", levelID.mode}});
    Options::inGame = false;
    LoadingScreen::show();
    // The captures are copies, because levelID is a reference that may no longer be valid by the
    // next frame. The overlay is already up by then, and the screens close only after the caller
    // has returned.
    nextFrame(&g_navigationHolder,
              [=] { runLevelChange(levelID, needCloseMenu, needCloseLevel, withDisposeBaseAsset, withDisposeMainAsset); });
}

void StartClass::runLevelChange(const LevelRef& levelID, bool needCloseMenu, bool needCloseLevel, bool withDisposeBaseAsset,
                                bool withDisposeMainAsset) {
    closeGlobalMenu();
    if (needCloseMenu) closeMenu();
    if (needCloseLevel) closeLevel(withDisposeBaseAsset, withDisposeMainAsset);
    // Levels up to and including the stored one may be opened. With 5 stored, level 5 passes (5 >=
    // 5) and level 6 is locked; without a progress model the value is 0, so level 1 is locked too.
    int current = Options::progressModel ? Options::progressModel->currentLevelInt() : 0;
    if (current >= levelID.number) {
        // The level is recorded before the delayed createGame, which takes just the mode as an
        // argument and reads the id from Options. The chapter of the previous level is dropped
        // with it.
        Options::levelID = levelID;
        Options::chapterID.reset();
        if (Options::progressModel) Options::progressModel->saveCurrentPosition(levelID.id());
        engine::tween::TweenManager::shared().delayedCall(
            &g_navigationHolder, LEVEL_DELAY, [=] { createGame(levelID.mode, withDisposeBaseAsset, withDisposeMainAsset); });
    } else {
        engine::logLine("[StartClass] level " + levelID.id() + " is locked; the level map opens");
        traceNavigation("levelLocked", {{"level", levelID.id()}});
        // The map is still open here if the caller did not ask to close it; openMenu() would
        // refuse a second one, so only the overlay has to go.
        if (g_menu) {
            LoadingScreen::hide();  // the map stays as it is
        } else {
            openMenu();
        }
    }
}

void StartClass::createGame(const std::string& gameModeType, bool withDisposeBaseAsset, bool withDisposeMainAsset) {
    // An old level is still in its slot if the change came without needCloseLevel, or if two level
    // changes were queued close together; the first one created stays.
    if (g_game) {
        refuse("createGame", "a level is open already");
        return;
    }
    traceNavigation("createGame", {{"level", Options::levelID.id()}, {"mode", gameModeType}});
    auto level = std::make_shared<Game>(gameModeType, withDisposeBaseAsset, withDisposeMainAsset);
    g_game = level;
    if (container) container->addChild(level);
    level->open();
    if (inst_) inst_->changeToGame();
}

void StartClass::showIntro() {
    traceNavigation("showIntro");
    LoadingScreen::show();
    closeMenu();
    // A replay still waiting is cancelled, so two quick calls start the intro once. It has its own
    // key because killing by g_navigationHolder would also cancel pending level changes.
    engine::tween::TweenManager::shared().killTweensOf(static_cast<const void*>(&g_introTweenTarget));
    nextFrame(&g_introTweenTarget, [] { startIntroReplay(); });
}

void StartClass::startIntroReplay() {
    auto start = [] {
        closeIntro();
        // The end callback looks up inst_ when it runs and captures no root, so an intro that ends
        // after the root has gone does nothing.
        auto scene = std::make_shared<IntroScene>([] {
            if (inst_) inst_->onIntroEnd();
        });
        g_intro = scene;
        if (container) container->addChild(scene);
        scene->open();
    };
    // A local copy of the shared pointer, which the listener also captures: the counter stays
    // alive until the load completes, even if the static is reset in between.
    auto counter = startLoadManager;
    if (!counter || !counter->dispatcher()) {
        // Without a counter there is no completion to wait for, so the scene is built right after
        // its assets are requested.
        AssetsStorage::initIntroScreen();
        start();
        return;
    }
    // The listener has to be in place before start(1) and the asset request, or a load that
    // completes at once would go unnoticed and the intro would not open. Its first act is to clear
    // the dispatcher's listeners, so a later COMPLETE of the shared counter does not start the
    // intro again.
    counter->dispatcher()->addEventListener(LoadManager::COMPLETE, EventCallback([counter, start] {
                                                if (counter->dispatcher()) counter->dispatcher()->removeEventListeners();
                                                start();
                                            }));
    counter->start(1);
    AssetsStorage::initIntroScreen();
}

void StartClass::onIntroEnd() { openGlobalMenu(); }

void StartClass::setDirectLevel(LevelRef levelID) {
    // An empty mode is replaced here because changeLevel hands the mode on unchanged to the Game
    // constructor.
    if (levelID.mode.empty()) levelID.mode = GameModeType::NORMAL;
    directLevel_ = std::move(levelID);
}

void StartClass::startCacheRebuild() {
    // Both values merely wait in statics until the managers command completes; calling this after
    // that point opens nothing.
    setDirectLevel(LevelRef{1});
    directRebuild_ = true;
}

void StartClass::changeScience(const std::string& scienceID) {
    traceNavigation("changeScience", {{"science", scienceID}});
    LoadingScreen::show();
    closeMenu();
    // Set before the scene is constructed, so the id is in place for its constructor and open().
    Options::scienceID = scienceID;
    closeScience();
    auto scene = std::make_shared<ScienceScene>();
    g_science = scene;
    if (container) container->addChild(scene);
    scene->open();
}

void StartClass::closeGlobalMenu() { closeSlot(g_globalMenu); }
void StartClass::closeMenu() { closeSlot(g_menu); }
void StartClass::closeScience() { closeSlot(g_science); }
void StartClass::closeIntro() { closeSlot(g_intro); }

void StartClass::closeLevel(bool withDisposeBaseAsset, bool withDisposeMainAsset) {
    if (!g_game) return;
    // The level goes first and its assets after it, so the textures are not released while its
    // display objects still use them. A changeLevel with both dispose flags false keeps them
    // loaded for the next level.
    closeSlot(g_game);
    std::string art = Options::artNameID.value_or("");
    if (withDisposeMainAsset) AssetsStorage::disposeMainLevelAsset(art, Options::bgGameTexture);
    if (withDisposeBaseAsset) AssetsStorage::disposeBaseLevelAsset();
}

void StartClass::changeToMenu() {
    // Puts the surfaces below the container. From container, quad, right, web, sprite the moves to
    // 0, 1, 2 and 3 give quad, right, sprite, web, container. The index grows only for surfaces
    // that are children of the root, so an absent one leaves no gap.
    for (int i = 0; display::DisplayObject * s : std::initializer_list<display::DisplayObject*>{
                        touchQuad.get(), touchRightQuad.get(), touchSprite.get(), touchWebSprite.get()})
        if (s && s->parent() == this) setChildIndex(s, i++);
}

void StartClass::changeToGame() {
    if (!container || container->parent() != this) return;
    // container first, then the surfaces directly above it, under windows.
    setChildIndex(container.get(), 0);
    // In a level the surfaces lie above the container and so get touches before it. Here
    // touchWebSprite comes before touchSprite, the reverse of the menu order, which puts
    // touchSprite on top of the four.
    for (int i = 1; display::DisplayObject * s : std::initializer_list<display::DisplayObject*>{
                        touchQuad.get(), touchRightQuad.get(), touchWebSprite.get(), touchSprite.get()})
        if (s && s->parent() == this) setChildIndex(s, i++);
}

// ---- back key ------------------------------------------------------------------

std::string StartClass::onBackKey() {
    // The first rule that matches wins, so one press does one thing: with the settings menu open
    // over a paused level, it closes the settings and the pause window stays. The order therefore
    // runs from menus and windows down to the screens beneath them.
    std::string action;
    // Read once, before any rule acts. In a level, a pause window that exists but is not open
    // matches neither the resume rule nor the onMenuTap rule, and the press then has no effect.
    auto* pause = Options::pauseWindow;
    if (PlayPuzzlePage::isOpen()) PlayPuzzlePage::inst->close(), action = "PlayPuzzlePage.close";
    else if (PuzzleMenu::isOpen()) PuzzleMenu::inst->close(), action = "PuzzleMenu.close";
    else if (AboutUsMenu::isOpen()) AboutUsMenu::inst->close(), action = "AboutUsMenu.close";
    else if (SettingsMenu::isOpen()) SettingsMenu::inst->close(), action = "SettingsMenu.close";
    else if (CrossPromoMenu::isOpen()) CrossPromoMenu::inst->close(), action = "CrossPromoMenu.close";
    else if (BlockerWindow::isOpen()) BlockerWindow::inst->close(), action = "BlockerWindow.close";
    else if (RateUsMenu::isOpen()) RateUsMenu::inst->onBack(), action = "RateUsMenu.onBack";
    else if (Options::loseWindow && Options::loseWindow->isOpen()) Options::loseWindow->onHome(), action = "LoseWindow.onHome";
    else if (Options::winWindow && Options::winWindow->isOpen()) Options::winWindow->onHome(), action = "WinWindow.onHome";
    else if (Options::startWindow && Options::startWindow->isOpen())
        Options::startWindow->onBackButtonTriggered(), action = "StartWindow.onBackButtonTriggered";
    else if (Options::inGame && pause && pause->isOpen())
        pause->onResumeButtonTriggered(), action = "PauseWindow.onResumeButtonTriggered";
    else if (Options::inGame && !pause && Game::inst()) Game::inst()->onMenuTap(), action = "Game.onMenuTap";
    else if (!Options::inGame && g_menu) openGlobalMenu(), action = "openGlobalMenu";
    else if (!Options::inGame && !g_menu && g_globalMenu) {
        // Reached on the title screen, when neither a level nor the map is open.
        action = "exit";
        if (engine::runtime::Runtime::hasCurrent()) engine::runtime::Runtime::current().exit();
    }
    // The trace says "none" where the caller gets an empty string.
    engine::trace("backKey", {{"action", action.empty() ? "none" : action}});
    return action;
}

void StartClass::resetStatics() {
    // The deferred calls are cancelled first; one that fired later would open a screen in the
    // slots emptied below.
    engine::tween::TweenManager::shared().killTweensOf(static_cast<const void*>(&g_navigationHolder));
    engine::tween::TweenManager::shared().killTweensOf(static_cast<const void*>(&g_introTweenTarget));
    g_globalMenu.reset();
    g_menu.reset();
    g_intro.reset();
    g_science.reset();
    // The level is disposed explicitly, before Game's own statics are reset, because dropping the
    // slot alone would not end it while the container still holds it.
    if (g_game && !g_game->isDisposed()) g_game->dispose();
    g_game.reset();
    Game::resetStatics();
    directLevel_.reset();
    directRebuild_ = false;
    container.reset(), windows.reset(), overWindows.reset(), effects.reset(), loadingLayer.reset();
    TouchManager::resetStatics();
    version.reset();
    if (startLoadManager) startLoadManager->dispose();
    startLoadManager.reset();
    Menu::resetStatics();
    BlockerWindow::resetStatics();
    showStats_ = false;
    // With inst_ cleared, create() works again, and the destructor of an old root that is still
    // held elsewhere leaves the new root's inst_ alone.
    inst_ = nullptr;
}

}  // namespace tristate
