// The road through the level map on the sample pack, headless: title screen ->
// map with the droplet on the last level played -> tap -> start window -> play ->
// win -> home -> map, where the droplet steps onto the newly reached level; and
// the roads that must not open a start window (level "0", a locked level).
#include <gtest/gtest.h>

#include <memory>

#include "Main.h"
#include "Options.h"
#include "UIControls/menu/GlobalMenu.h"
#include "UIControls/menu/LevelItem.h"
#include "UIControls/menu/Menu.h"
#include "UIControls/window/LevelWindows.h"
#include "UIControls/window/LoadingScreen.h"
#include "UIControls/window/StartWindow.h"
#include "engine/audio/SilentBackend.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "game/Game.h"
#include "game/hero/HeroInMenu.h"
#include "models/LevelsModel.h"
#include "models/ProgressModel.h"
#include "page/StartClass.h"
#include "tests/common/TempDir.h"

using namespace tristate;
namespace rt = engine::runtime;

namespace {

// One run of the program on a data folder, stepped frame by frame.
struct MapRun {
    std::unique_ptr<rt::Runtime> runtime;
    std::unique_ptr<engine::audio::SoundLibrary> sound;
    std::unique_ptr<Main> main;

    explicit MapRun(const std::filesystem::path& data) {
        rt::RuntimeConfig config;
        config.appDir = TRISTATE_SAMPLE_ASSETS;
        config.dataDir = data;
        config.seed = 1;
        config.stageWidth = 1024;
        config.stageHeight = 640;
        runtime = std::make_unique<rt::Runtime>(config);
        rt::Runtime::install(runtime.get());
        sound = std::make_unique<engine::audio::SoundLibrary>(std::make_unique<engine::audio::SilentBackend>());
        MainSetup setup;
        setup.sound = sound.get();
        main = std::make_unique<Main>(*runtime, std::move(setup));
    }
    ~MapRun() {
        main.reset();
        sound.reset();
        LoadingScreen::resetStatics();
        Main::resetStatics();
        rt::Runtime::install(nullptr);
    }
    template <class P>
    bool until(P pred, int n = 900) {
        for (int i = 0; i < n && !pred(); ++i) runtime->stepFrame(1000.0 / 30);
        return pred();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) runtime->stepFrame(1000.0 / 30);
    }
};

bool mapReady() { return StartClass::menu() && StartClass::menu()->built() && !LoadingScreen::isShown(); }

class MapNavigationTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setLogEcho(false);
        {
            // A first run plays the intro into level 1; from then on the game opens on the title.
            MapRun first(folder.path);
            ASSERT_TRUE(first.until([] { return Game::inst() && Game::inst()->built(); }));
        }
        run = std::make_unique<MapRun>(folder.path);
        ASSERT_TRUE(run->until([] { return StartClass::globalMenu() && StartClass::globalMenu()->built(); }));
    }
    void TearDown() override {
        run.reset();
        engine::setLogEcho(true);
    }
    double heroX() const { return static_cast<double>(StartClass::menu()->hero()->x()); }
    double itemX(const std::string& id) const { return StartClass::menu()->levelItemDic().at(id).x; }

    testsupport::TempDir folder{"tristate-map-road"};
    std::unique_ptr<MapRun> run;
};

TEST_F(MapNavigationTest, TitleMapLevelWinAndBackToTheMap) {
    // Level 2 was played last; level 3 is the furthest open one and was never won.
    Options::progressModel->saveCurrentLevel("3");
    Options::progressModel->saveCurrentPosition("2");
    StartClass::globalMenu()->dispatchEventWith(GlobalMenu::CLICK_MAP);
    ASSERT_TRUE(run->until(mapReady));
    Menu* map = StartClass::menu();
    EXPECT_EQ(StartClass::globalMenu(), nullptr);
    EXPECT_NEAR(heroX(), itemX("2"), 1e-3);
    EXPECT_EQ(map->lastLvlName(), "2");
    EXPECT_FALSE(map->isHeroMove());  // nothing newly reached: the droplet stays

    // A locked level takes no tap; an open one makes the droplet jump and then opens it.
    EXPECT_FALSE(map->levelItem("4")->hasEventListener());
    map->levelItem("3")->trigger();
    EXPECT_TRUE(map->isHeroMove());
    ASSERT_TRUE(run->until([] { return Options::startWindow != nullptr; }, 60));
    EXPECT_EQ(Options::startWindow->levelID(), LevelRef{3});
    EXPECT_EQ(Options::progressModel->currentPosition(), "3");
    EXPECT_FALSE(map->isHeroMove());
    EXPECT_TRUE(map->canGotToLevel());

    // Play: the map goes, level 3 is built and wins by itself (the droplet falls into its flower).
    // Play listens once the window's content has faded in.
    ASSERT_TRUE(run->until([] { return Options::startWindow && Options::startWindow->playListening(); }, 150));
    Options::startWindow->onPlay();
    ASSERT_TRUE(run->until([] { return Game::inst() && Game::inst()->built(); }));
    EXPECT_EQ(StartClass::menu(), nullptr);
    EXPECT_EQ(Options::levelID, LevelRef{3});
    ASSERT_TRUE(run->until([] { return Options::winWindow != nullptr; }));
    EXPECT_EQ(Options::progressModel->currentLevel(), "4");
    EXPECT_FALSE(Options::levelsModel->getGameResult(LevelRef{3}).is_null());

    // Home from the win window (the back key): the map opens on level 3 and the droplet
    // steps onto level 4 by itself, without opening it.
    EXPECT_EQ(StartClass::inst()->onBackKey(), "WinWindow.onHome");
    ASSERT_TRUE(run->until(mapReady));
    map = StartClass::menu();
    EXPECT_TRUE(map->isHeroMove());
    EXPECT_FALSE(map->heroMoveParam().has_value());  // the decided jump already runs
    run->frames(40);
    EXPECT_FALSE(map->isHeroMove());
    EXPECT_TRUE(map->canGotToLevel());
    EXPECT_EQ(Options::startWindow, nullptr);
    EXPECT_EQ(Options::progressModel->currentPosition(), "4");
    EXPECT_NEAR(heroX(), itemX("4"), 1e-3);
    EXPECT_FALSE(map->levelItem("4")->isLock());
    EXPECT_TRUE(map->levelItem("4")->isActive());
    EXPECT_TRUE(map->levelItem("4")->hasEventListener());
}

// A level that is no level of the map, as a puzzle piece that no entry lists leads to
// ("0"), opens the map without a jump or a start window, and the map takes taps.
TEST_F(MapNavigationTest, OpenLevelInMenuWithNoLevelOpensOnlyTheMap) {
    Options::progressModel->saveCurrentLevel("3");
    Options::progressModel->saveCurrentPosition("2");
    for (int level : {0, 81}) {
        SCOPED_TRACE(level);
        StartClass::openGlobalMenu();  // the win window and the gallery ask with no map open
        StartClass::openLevelInMenu(LevelRef{level});
        ASSERT_TRUE(run->until(mapReady));
        run->frames(45);
        Menu* map = StartClass::menu();
        EXPECT_FALSE(Menu::openLevelID.has_value());
        EXPECT_FALSE(map->isHeroMove());
        EXPECT_TRUE(map->canGotToLevel());
        EXPECT_EQ(Options::startWindow, nullptr);
        EXPECT_EQ(Options::progressModel->currentPosition(), "2");
        EXPECT_NEAR(heroX(), itemX("2"), 1e-3);
    }
    // An open level asked for the same way jumps there and opens it, also when asked for
    // with the map open: that map is built anew instead of the overlay staying up.
    ASSERT_NE(StartClass::menu(), nullptr);
    StartClass::openLevelInMenu(LevelRef{1});
    ASSERT_TRUE(run->until([] { return Options::startWindow != nullptr; }, 120));
    EXPECT_FALSE(LoadingScreen::isShown());
    EXPECT_FALSE(Menu::openLevelID.has_value());
    EXPECT_EQ(Options::startWindow->levelID(), LevelRef{1});
    EXPECT_EQ(Options::progressModel->currentPosition(), "1");
}

// A landing whose "clickLevel" finds a start window open keeps that window and still
// lets the map take taps again, instead of leaving it deaf until it is built again.
TEST_F(MapNavigationTest, ALandingWithAStartWindowOpenReopensTheTapGate) {
    Options::progressModel->saveCurrentLevel("3");
    Options::progressModel->saveCurrentPosition("2");
    StartClass::globalMenu()->dispatchEventWith(GlobalMenu::CLICK_MAP);
    ASSERT_TRUE(run->until(mapReady));
    Menu* map = StartClass::menu();
    map->levelItem("1")->trigger();
    ASSERT_TRUE(map->isHeroMove());
    map->dispatchEventWith(Menu::CLICK_LEVEL, false, std::string("3"));  // a window opens meanwhile
    auto* window = Options::startWindow;
    ASSERT_NE(window, nullptr);
    map->setIsHeroMove(true), map->setCanGotToLevel(false);  // the jump still runs
    ASSERT_TRUE(run->until([map] { return !map->isHeroMove(); }, 60));
    EXPECT_EQ(Options::startWindow, window);
    EXPECT_EQ(window->levelID(), LevelRef{3});
    EXPECT_TRUE(map->canGotToLevel());
    EXPECT_EQ(Options::progressModel->currentPosition(), "1");
}

// "clickLevel" carries the name of the button landed on; a name that is no level number
// opens no start window, and the map takes taps again.
TEST_F(MapNavigationTest, ALandingOnAButtonNamingNoLevelOpensNoStartWindow) {
    Options::progressModel->saveCurrentLevel("3");
    StartClass::globalMenu()->dispatchEventWith(GlobalMenu::CLICK_MAP);
    ASSERT_TRUE(run->until(mapReady));
    Menu* map = StartClass::menu();
    map->setIsHeroMove(true), map->setCanGotToLevel(false);
    engine::LogCapture log;
    map->dispatchEventWith(Menu::CLICK_LEVEL, false, std::string("3a"));
    EXPECT_EQ(Options::startWindow, nullptr);
    EXPECT_TRUE(log.contains("[StartClass] the map's level 3a is no level number; no start window"));
    EXPECT_FALSE(map->isHeroMove());
    EXPECT_TRUE(map->canGotToLevel());
}

}  // namespace
