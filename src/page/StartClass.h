#pragma once
// The root screen: one instance for the whole run, the root of the display
// framework's tree. It fixes the frame rate and the view-port rule, owns the
// stacked layers every screen, window, effect and overlay goes into, keeps
// the shared load counter, runs the start-up command chain and keeps one
// screen at a time in `container` (navigation). It answers the back key.
//
// Layers, bottom to top: the four touch surfaces, container, windows,
// overWindows, effects, loadingLayer (no touches) and the invisible version
// text, whose fifth quick tap opens the debug panel.
//
// Navigation operations defer their work to the next frame of the tweening
// library where they must; a level is created 0.25 s after that. Opening a
// second map or a second root screen while one is open is refused at this
// boundary with a log line; the screen that is open stays.
#include <memory>
#include <optional>
#include <string>

#include "engine/display/TextField.h"
#include "engine/runtime/Subscription.h"
#include "managers/LoadManager.h"
#include "managers/ScreenNavigation.h"
#include "managers/touchManager/TouchManager.h"
#include "page/commands/base/SpriteController.h"
#include "statistic/ServiceSettings.h"

namespace tristate {

class GlobalMenu;
class Menu;
class IntroScene;
class ScienceScene;
class Game;

class StartClass : public SpriteController {
public:
    static constexpr double CHAIN_DELAY = 2.0;   // seconds from init() to the first command
    static constexpr double LEVEL_DELAY = 0.25;  // seconds from the level change to createGame
    static constexpr int MAX_LEVELS = 80;
    static constexpr const char* VERSION_TEXT = "v. 1.0.0.0";

    // Creates the one root (two phases: the layers need the shared pointer).
    // A second one throws "StartClass уже есть".
    static std::shared_ptr<StartClass> create();
    ~StartClass() override;

    static StartClass* inst() { return inst_; }

    // Layers (ScreenNavigation's, which the lower packages reach).
    inline static engine::display::SpritePtr& container = ScreenNavigation::container;
    inline static engine::display::SpritePtr& windows = ScreenNavigation::windows;
    inline static engine::display::SpritePtr& overWindows = ScreenNavigation::overWindows;
    inline static engine::display::SpritePtr& effects = ScreenNavigation::effects;
    inline static engine::display::SpritePtr& loadingLayer = ScreenNavigation::loadingLayer;
    // The touch surfaces (owned by TouchManager).
    inline static engine::display::QuadPtr& touchQuad = TouchManager::touchQuad;
    inline static engine::display::QuadPtr& touchRightQuad = TouchManager::touchRightQuad;
    inline static engine::display::SpritePtr& touchSprite = TouchManager::touchSprite;
    inline static engine::display::SpritePtr& touchWebSprite = TouchManager::touchWebSprite;
    inline static std::shared_ptr<engine::display::TextField> version;
    inline static std::shared_ptr<LoadManager>& startLoadManager = ScreenNavigation::startLoadManager;

    // Starts the chain two seconds later on the framework's clock.
    void init();
    void onCompletedCommand(ICommand& command, const std::any& value = {}) override;

    // ---- navigation (ScreenNavigation's routes for the lower packages) ----
    static void openGlobalMenu();
    static void openMenu(bool withCloseMenu = false);
    static void openLevelInMenu(const LevelRef& levelID);
    // Opens levelID in its mode.
    static void changeLevel(const LevelRef& levelID, bool needCloseMenu = false, bool needCloseLevel = false,
                            bool withDisposeBaseAsset = true, bool withDisposeMainAsset = true);
    static void showIntro();
    static void changeScience(const std::string& scienceID);
    static void closeGlobalMenu();
    static void closeMenu();

    // The open screens (null when the slot is empty).
    static GlobalMenu* globalMenu();
    static Menu* menu();
    static IntroScene* introScene();
    static ScienceScene* scienceScene();
    static Game* game();

    // The intro replay's end: the title screen.
    void onIntroEnd();
    void changeToMenu();
    void changeToGame();
    // The back key's rule list; returns the name of the action taken ("" for none).
    std::string onBackKey();
    // A touch of the version text with its tap count.
    void onVersionTap(int tapCount);
    bool cheatPanelOpen() const { return cheatPanel_ && cheatPanel_->parent() != nullptr; }

    // The outside services' settings (set by Main) the managers step uses.
    static ServiceSettings serviceSettings() { return services_; }
    static void setServiceSettings(ServiceSettings s) { services_ = std::move(s); }

    // A level to open once the start-up chain has finished, instead of the intro or the
    // title screen (the --level option): through changeLevel, the path of a map tap, so a
    // level beyond the stored progress opens the map. A fresh install first stores "1".
    static void setDirectLevel(LevelRef levelID);
    // Desktop cache rebuild (the --rebuild-caches option, as the map's refresh button does):
    // once the start-up chain has finished, sets Options::isResetLevels and opens level "1"
    // in "NormalGameMode"; each level then opens the next as soon as it is built.
    static void startCacheRebuild();

    // Shows the version text (and so lets its fifth quick tap open the debug panel).
    static void setShowStats(bool show) { showStats_ = show; }

    // Drops the root and every static (tests).
    static void resetStatics();

private:
    StartClass() = default;
    void construct();
    static void closeLevel(bool withDisposeBaseAsset = true, bool withDisposeMainAsset = true);
    static void closeScience();
    static void closeIntro();
    static void createGame(const std::string& gameModeType, bool withDisposeBaseAsset, bool withDisposeMainAsset);
    static void runLevelChange(const LevelRef& levelID, bool needCloseMenu, bool needCloseLevel, bool withDisposeBaseAsset,
                               bool withDisposeMainAsset);
    static void startIntroReplay();
    static void onMenuClickLevel(const std::string& levelID);

    int keyHandle_ = -1;
    engine::runtime::Subscription chainStart_;  // the start-up chain's first delay: none after the root went
    engine::display::DisplayObjectPtr cheatPanel_;
    inline static StartClass* inst_ = nullptr;
    inline static bool created_ = false;
    inline static ServiceSettings services_;
    inline static std::optional<LevelRef> directLevel_;
    inline static bool directRebuild_ = false;
    inline static bool showStats_ = false;
};

}  // namespace tristate
