// The game's start-up run headless: Main on a hand-stepped runtime, the root
// screen, the command chain, navigation and the back key, on the sample pack.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>

#include "Launcher.h"
#include "Main.h"
#include "engine/tween/TweenManager.h"
#include "Options.h"
#include "UIControls/menu/GlobalMenu.h"
#include "UIControls/menu/Menu.h"
#include "UIControls/menu/SideMenus.h"
#include "UIControls/window/LevelWindows.h"
#include "UIControls/window/LoadingScreen.h"
#include "UIControls/window/StartWindow.h"
#include "engine/audio/SilentBackend.h"
#include "engine/audio/SoundGroup.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/display/Framework.h"
#include "engine/runtime/Events.h"
#include "engine/runtime/LocalStore.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "game/Game.h"
#include "managers/LocalizationManager.h"
#include "models/ConfigModel.h"
#include "models/ProgressModel.h"
#include "models/SettingsModel.h"
#include "models/VersionModel.h"
#include "page/StartClass.h"
#include "page/intro/IntroScene.h"
#include "storage/AssetsStorage.h"
#include "tests/common/GameRun.h"
#include "tests/common/TempDir.h"

using namespace tristate;
namespace fs = std::filesystem;
namespace rt = engine::runtime;

namespace {

struct Folder : testsupport::TempDir {
    Folder() : TempDir("tristate-startup") {}
};

using testsupport::GameRun;

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override { engine::setLogEcho(false); }
    void TearDown() override { engine::setLogEcho(true); }
    Folder folder;
};

const std::string kChain =
    "InitLoadingScreenCommand\nLoadMainAssetsCommand\nInitManagersCommand\nShowFirstRunIntroScreenCommand\n";

// Runs a first start until level 1 is in play, then leaves the folder as an old one.
void playFirstRun(const fs::path& data) {
    GameRun run(data);
    ASSERT_TRUE(run.until([] { return Game::inst() && Game::inst()->built(); }, 900));
}

}  // namespace

TEST_F(StartupTest, FirstRunGoesThroughTheIntroIntoLevelOne) {
    GameRun run(folder.path);
    EXPECT_TRUE(run.main->freshInstall());
    EXPECT_EQ(Options::versionModel->dataVersion(), VersionModel::NOW_VERSION);
    // The framework never starts on the very first frame.
    run.frames(1);
    EXPECT_EQ(Main::framework(), nullptr);
    run.frames(1);
    ASSERT_NE(StartClass::inst(), nullptr);
    EXPECT_DOUBLE_EQ(Main::width(), 1024);
    EXPECT_NEAR(Main::scale(), 640.0 / 720, 1e-9);
    // No command before two seconds of the framework's clock.
    run.frames(58);
    EXPECT_EQ(StartClass::startLoadManager, nullptr);
    // The first-run intro plays with the overlay hidden; the chain waits for it.
    ASSERT_TRUE(run.until([] {
        return StartClass::inst() && Options::localization && LoadingScreen::isShown() == false &&
               Main::logText.find("InitManagersCommand") != std::string::npos;
    }));
    EXPECT_EQ(Main::logText, "InitLoadingScreenCommand\nLoadMainAssetsCommand\nInitManagersCommand\n");
    EXPECT_EQ(StartClass::globalMenu(), nullptr);
    // Its end: overlay up, the stored level "1" before the level exists, then level 1 of the normal mode.
    ASSERT_TRUE(run.until([] { return Main::logText == kChain; }));
    EXPECT_TRUE(LoadingScreen::isShown());
    EXPECT_EQ(Options::progressModel->currentLevel(), "1");
    EXPECT_EQ(Game::inst(), nullptr);
    ASSERT_TRUE(run.until([] { return Game::inst() && Game::inst()->built(); }));
    EXPECT_EQ(Game::inst()->gameModeType(), "NormalGameMode");
    EXPECT_TRUE(Game::inst()->loadsBaseAsset() && Game::inst()->loadsMainAsset());
    EXPECT_EQ(Options::levelID, LevelRef{1});
    EXPECT_TRUE(Options::inGame);
    EXPECT_FALSE(LoadingScreen::isShown());
    EXPECT_EQ(StartClass::globalMenu(), nullptr);
}

TEST_F(StartupTest, LaterRunOpensTheTitleScreenAndMigratesOldData) {
    playFirstRun(folder.path);
    std::string device;
    {
        GameRun run(folder.path);
        device = Options::deviceID.value_or("");
        Options::versionModel->setDataVersion(1);  // an old data folder
    }
    GameRun run(folder.path);
    EXPECT_FALSE(run.main->freshInstall());
    EXPECT_EQ(Options::deviceID.value_or(""), device);
    EXPECT_EQ(Options::versionModel->dataVersion(), VersionModel::NOW_VERSION);
    ASSERT_TRUE(run.until([] { return StartClass::globalMenu() && StartClass::globalMenu()->built(); }));
    EXPECT_EQ(Main::logText, "InitLoadingScreenCommand\nLoadMainAssetsCommand\nInitManagersCommand\n");
    EXPECT_EQ(StartClass::introScene(), nullptr);
    EXPECT_FALSE(LoadingScreen::isShown());
    EXPECT_TRUE(run.root().touchable());
    EXPECT_EQ(Menu::MAX_LVL_COUNT, 80);
    EXPECT_NE(Options::notificationsManager, nullptr);
    EXPECT_NE(Options::fbManager, nullptr);
    EXPECT_NE(Options::eventStatisticManager, nullptr);
}

// The configuration reaches its records in document order: the gates and
// questions take their index from it, and the level entries stay 1, 2, 3, ...
TEST_F(StartupTest, ConfigurationKeepsDocumentOrderThroughStartUp) {
    GameRun run(folder.path);
    ASSERT_TRUE(run.until([] { return AssetsStorage::manager && AssetsStorage::manager->getObject("config"); }));
    auto shipped = *AssetsStorage::manager->getObject("config");
    shipped["blocker"] = engine::formats::Value::parse(
        R"({"gate2": {"lvl": "20", "questions": ["q2"]}, "gate10": {"lvl": "10", "questions": []},
            "gate1": {"lvl": "5", "questions": ["q1"]}})");
    AssetsStorage::manager->addObject("config", shipped);
    ASSERT_TRUE(run.until([] { return Options::localization != nullptr; }));
    const auto& gates = Options::configModel->blocker.items;
    ASSERT_EQ(gates.size(), 3u);
    EXPECT_EQ(gates[0].id, "gate2");
    EXPECT_EQ(gates[1].id, "gate10");
    EXPECT_EQ(gates[2].id, "gate1");
    EXPECT_EQ(gates[2].index, 2);
    std::vector<std::string> levels;
    for (const auto& [id, entry] : Options::configModel->levelsParam.items())
        if (levels.size() < 3) levels.push_back(id);
    EXPECT_EQ(levels, (std::vector<std::string>{"1", "2", "3"}));
}

// The sound groups take the volumes stored when they are made, and every saved
// volume reaches its group. A suspension before the groups exist only stops
// the framework; with groups it keeps the stored settings untouched.
TEST_F(StartupTest, StoredVolumesReachTheGroupsAndSuspendingBeforeThemSilencesNothing) {
    {
        engine::runtime::LocalStores stores(folder.path);
        auto& settings = stores.open(SettingsModel::SETTINGS_PATH);
        settings.data()["soundsVolume"] = "0";
        settings.data()["musicVolume"] = "0.5";
        ASSERT_TRUE(settings.flush());
    }
    GameRun run(folder.path);
    run.frames(2);
    ASSERT_NE(Main::framework(), nullptr);
    ASSERT_EQ(AssetsStorage::musicManager, nullptr);
    run.runtime->deactivate();
    EXPECT_FALSE(Main::framework()->isStarted());
    run.runtime->activate();
    EXPECT_TRUE(Main::framework()->isStarted());
    Options::settingsModel->saveMusicVolume(0.75);  // before the groups exist: only stored
    ASSERT_TRUE(run.until([] { return AssetsStorage::musicManager != nullptr; }));
    EXPECT_FALSE(AssetsStorage::appDirForWrite.has_value());  // only Windows builds rewrite the pack
    EXPECT_EQ(AssetsStorage::soundsManager->masterVolume(), 0.f);
    EXPECT_EQ(AssetsStorage::musicManager->masterVolume(), 0.75f);
    Options::settingsModel->saveMusicVolume(0.25);
    EXPECT_EQ(AssetsStorage::musicManager->masterVolume(), 0.25f);
    Options::settingsModel->saveSoundsVolume(0.5);
    EXPECT_EQ(AssetsStorage::soundsManager->masterVolume(), 0.5f);

    // With the groups there, suspension reads no stored setting (a read would store a default).
    Options::settingsModel->sharedData().erase("soundsVolume");
    run.runtime->deactivate();
    EXPECT_FALSE(Options::settingsModel->hasProperty("soundsVolume"));
    EXPECT_EQ(AssetsStorage::musicManager->masterVolume(), 0.f);
    run.runtime->activate();
    EXPECT_EQ(AssetsStorage::musicManager->masterVolume(), 0.25f);
    EXPECT_EQ(AssetsStorage::soundsManager->masterVolume(), 0.5f);
}

// A localisation document nested deeper than the readers accept is a broken
// asset: one log line, the texts show their keys, and the start-up goes on.
TEST_F(StartupTest, ADeeplyNestedLocalisationDocumentLeavesTheKeys) {
    Folder app;
    fs::copy(TRISTATE_SAMPLE_ASSETS, app.path, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    {
        std::ofstream out(app.path / "assets/localization.json", std::ios::binary | std::ios::trunc);
        out << R"({"level_text": {"en": )" << std::string(100000, '[') << std::string(100000, ']') << "}}";
    }
    engine::LogCapture log;
    GameRun run(folder.path, 1024, 640, app.path);
    ASSERT_TRUE(run.until([] { return Options::localization != nullptr; }));
    EXPECT_EQ(Options::localization->getText("LEVEL_TEXT"), "level_text");
    EXPECT_EQ(log.count("nesting deeper than 64 levels"), 1u);
    ASSERT_TRUE(run.until([] { return Game::inst() && Game::inst()->built(); }, 900));
}

// A title screen open on an old data folder whose stored level is 3.
class NavigationTest : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        playFirstRun(folder.path);
        run = std::make_unique<GameRun>(folder.path);
        Options::progressModel->saveCurrentLevel("3");
        ASSERT_TRUE(run->until([] { return StartClass::globalMenu() && StartClass::globalMenu()->built(); }));
    }
    void TearDown() override {
        run.reset();
        StartupTest::TearDown();
    }
    void openMap() {
        StartClass::globalMenu()->dispatchEventWith(GlobalMenu::CLICK_MAP);
        ASSERT_TRUE(run->until([] { return StartClass::menu() && StartClass::menu()->built(); }));
    }
    void playLevel(int level) {
        StartClass::changeLevel(LevelRef{level}, true);
        ASSERT_TRUE(run->until([] { return Game::inst() && Game::inst()->built(); }));
    }
    std::unique_ptr<GameRun> run;
};

TEST_F(NavigationTest, ChangeLevelOpensAnOpenLevelAndSendsALockedOneToTheMap) {
    StartClass::changeLevel(LevelRef{5});
    EXPECT_TRUE(LoadingScreen::isShown());
    ASSERT_TRUE(run->until([] { return StartClass::menu() && StartClass::menu()->built(); }));
    EXPECT_EQ(Game::inst(), nullptr);
    EXPECT_EQ(StartClass::globalMenu(), nullptr);

    StartClass::changeLevel(LevelRef{2}, true);
    run->frames(2);  // the next frame does the change; the level comes 0.25 s later
    EXPECT_EQ(Game::inst(), nullptr);
    EXPECT_FALSE(Options::inGame);
    EXPECT_EQ(StartClass::menu(), nullptr);
    ASSERT_TRUE(run->until([] { return Game::inst() && Game::inst()->built(); }, 30));
    EXPECT_EQ(Options::levelID, LevelRef{2});
    EXPECT_EQ(Options::progressModel->currentLevel(), "3");
    // Touch surfaces move directly above the container in a level, under it in menus.
    auto& root = run->root();
    EXPECT_EQ(root.childIndex(StartClass::container.get()), 0);
    EXPECT_EQ(root.childIndex(StartClass::touchSprite.get()), 4);
    EXPECT_LT(root.childIndex(StartClass::touchSprite.get()), root.childIndex(StartClass::windows.get()));
    StartClass::openMenu();
    EXPECT_EQ(Game::inst(), nullptr);
    EXPECT_EQ(root.childIndex(StartClass::touchQuad.get()), 0);
    EXPECT_EQ(root.childIndex(StartClass::container.get()), 4);
    // In menus the four surfaces keep their creation order at the bottom.
    EXPECT_EQ(root.childIndex(StartClass::touchRightQuad.get()), 1);
    EXPECT_EQ(root.childIndex(StartClass::touchSprite.get()), 2);
    EXPECT_EQ(root.childIndex(StartClass::touchWebSprite.get()), 3);
}

// openLevelInMenu stores the level to focus at once and opens the map on the next
// frame, closing the level; a locked level asked for while the map is open leaves
// that map in place and hides the overlay instead of making a second map.
TEST_F(NavigationTest, OpenLevelInMenuAndALockedLevelWithTheMapOpen) {
    playLevel(2);
    Menu::openLevelID.reset();
    StartClass::openLevelInMenu(LevelRef{3});
    EXPECT_EQ(Menu::openLevelID, LevelRef{3});
    EXPECT_FALSE(Options::inGame);
    EXPECT_TRUE(LoadingScreen::isShown());
    EXPECT_EQ(StartClass::menu(), nullptr);
    run->frames(1);
    ASSERT_NE(StartClass::menu(), nullptr);
    EXPECT_EQ(Game::inst(), nullptr);
    ASSERT_TRUE(run->until([] { return StartClass::menu()->built() && !LoadingScreen::isShown(); }));

    Menu* map = StartClass::menu();
    engine::LogCapture log;
    StartClass::changeLevel(LevelRef{5});
    EXPECT_TRUE(LoadingScreen::isShown());
    run->frames(30);
    EXPECT_EQ(StartClass::menu(), map);
    EXPECT_FALSE(map->isDisposed());
    EXPECT_FALSE(LoadingScreen::isShown());
    EXPECT_EQ(Game::inst(), nullptr);
    EXPECT_TRUE(log.contains("level 5 is locked"));
    EXPECT_FALSE(log.contains("уже есть"));
}

TEST_F(NavigationTest, ASecondMapOrTitleScreenIsRefusedAndTheOpenOneStays) {
    openMap();
    Menu* map = StartClass::menu();
    StartClass::openMenu();
    EXPECT_EQ(StartClass::menu(), map);
    EXPECT_FALSE(map->isDisposed());
    try {
        Menu second;
        ADD_FAILURE() << "a second map was made";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Menu уже есть!");
    }
    StartClass::openGlobalMenu();
    ASSERT_TRUE(run->until([] { return StartClass::globalMenu() && StartClass::globalMenu()->built(); }));
    GlobalMenu* title = StartClass::globalMenu();
    StartClass::openGlobalMenu();
    EXPECT_EQ(StartClass::globalMenu(), title);
    EXPECT_THROW(StartClass::create(), std::logic_error);
}

TEST_F(NavigationTest, MapClickLevelOpensOneStartWindow) {
    openMap();
    StartClass::menu()->dispatchEventWith(Menu::CLICK_LEVEL, false, std::string("2"));
    ASSERT_NE(Options::startWindow, nullptr);
    auto* first = Options::startWindow;
    EXPECT_FALSE(StartClass::menu()->isHeroMove());
    EXPECT_TRUE(StartClass::menu()->canGotToLevel());
    StartClass::menu()->dispatchEventWith(Menu::CLICK_LEVEL, false, std::string("3"));
    EXPECT_EQ(Options::startWindow, first);
    EXPECT_EQ(first->levelID(), LevelRef{2});
}

TEST_F(NavigationTest, BackKeyRulesInOrder) {
    auto back = [&] { return run->root().onBackKey(); };
    // Side menus first, in their order, each press closing one.
    auto about = std::make_shared<AboutUsMenu>();
    auto settings = std::make_shared<SettingsMenu>();
    StartClass::windows->addChild(settings);
    StartClass::windows->addChild(about);
    EXPECT_EQ(back(), "AboutUsMenu.close");
    EXPECT_EQ(back(), "SettingsMenu.close");
    auto puzzle = std::make_shared<PlayPuzzlePage>();
    auto rate = std::make_shared<RateUsMenu>();
    StartClass::windows->addChild(rate);
    StartClass::windows->addChild(puzzle);
    EXPECT_EQ(back(), "PlayPuzzlePage.close");
    EXPECT_EQ(back(), "RateUsMenu.onBack");
    // A menu instance that is not on the display does not count.
    auto promo = std::make_shared<CrossPromoMenu>();
    // Map -> title screen; title screen -> exit.
    openMap();
    EXPECT_EQ(back(), "openGlobalMenu");
    ASSERT_TRUE(run->until([] { return StartClass::globalMenu() && StartClass::globalMenu()->built(); }));
    EXPECT_FALSE(run->runtime->exitRequested());
    EXPECT_EQ(back(), "exit");
    EXPECT_TRUE(run->runtime->exitRequested());
}

TEST_F(NavigationTest, BackKeyInALevelPausesResumesAndClosesWindows) {
    auto back = [&] { return run->root().onBackKey(); };
    playLevel(2);
    EXPECT_EQ(back(), "Game.onMenuTap");
    ASSERT_NE(Options::pauseWindow, nullptr);
    EXPECT_EQ(back(), "PauseWindow.onResumeButtonTriggered");
    EXPECT_TRUE(run->until([] { return Options::pauseWindow == nullptr; }, 15));  // after its 0.3 s fade
    EXPECT_FALSE(Options::inPause);
    // The lose and win windows go home to the map after their 0.3 s fade; the level's
    // disposal takes the window and its bottom panel with it.
    for (bool win : {false, true}) {
        if (win) playLevel(2);
        Game::initWinLoseWindow(win, "", true);
        ASSERT_TRUE(win ? Options::winWindow != nullptr : Options::loseWindow != nullptr);
        EXPECT_EQ(back(), win ? "WinWindow.onHome" : "LoseWindow.onHome");
        ASSERT_TRUE(run->until([] { return StartClass::menu() && StartClass::menu()->built(); }));
        EXPECT_EQ(Game::inst(), nullptr);
        EXPECT_EQ(Options::winWindow, nullptr);
        EXPECT_EQ(Options::loseWindow, nullptr);
        EXPECT_EQ(Game::bottomPanel(), nullptr);
    }
    // The start window fades out; the key reaches the runtime as prevented.
    ASSERT_TRUE(run->until([] { return StartClass::menu() && StartClass::menu()->built(); }));
    StartClass::menu()->dispatchEventWith(Menu::CLICK_LEVEL, false, std::string("1"));
    ASSERT_NE(Options::startWindow, nullptr);
    EXPECT_TRUE(run->runtime->keyDown(rt::keys::Back));
    EXPECT_NE(Options::startWindow, nullptr);  // fading
    EXPECT_TRUE(run->until([] { return Options::startWindow == nullptr; }, 15));
    EXPECT_FALSE(run->runtime->exitRequested());
}

TEST_F(NavigationTest, BackKeyDoesNothingOnTheIntroReplayOrAScienceScene) {
    openMap();
    StartClass::menu()->dispatchEventWith(Menu::CLICK_VIDEO);
    ASSERT_TRUE(run->until([] { return StartClass::introScene() && StartClass::introScene()->built(); }));
    EXPECT_EQ(run->root().onBackKey(), "");
    EXPECT_TRUE(run->runtime->keyDown(rt::keys::Back));
    EXPECT_FALSE(run->runtime->exitRequested());
    // Its end (or a skip) opens the title screen and closes the replay.
    StartClass::introScene()->skip();
    ASSERT_TRUE(run->until([] { return StartClass::globalMenu() && StartClass::globalMenu()->built(); }));
    EXPECT_EQ(StartClass::introScene(), nullptr);
    // A science scene opens from the map, which it replaces.
    openMap();
    StartClass::menu()->dispatchEventWith(Menu::CLICK_SCIENCE, false, std::string("water"));
    EXPECT_EQ(StartClass::menu(), nullptr);
    EXPECT_EQ(Options::scienceID.value_or(""), "water");
    EXPECT_EQ(run->root().onBackKey(), "");
}

TEST_F(NavigationTest, OverlayIsIdempotentAndSetsTheFrameRate) {
    LoadingScreen::show();
    LoadingScreen::show();
    EXPECT_DOUBLE_EQ(run->runtime->stage().frameRate(), 24);
    EXPECT_FALSE(run->root().touchable());
    run->root().onVersionTap(5);
    EXPECT_FALSE(run->root().cheatPanelOpen());
    LoadingScreen::hide();
    EXPECT_FALSE(LoadingScreen::isShown());
    EXPECT_DOUBLE_EQ(run->runtime->stage().frameRate(), 30);
    EXPECT_TRUE(run->root().touchable());
    run->root().onVersionTap(4);
    EXPECT_FALSE(run->root().cheatPanelOpen());
    // The version text is transparent: it takes no touches and its taps open nothing.
    EXPECT_FALSE(StartClass::version->touchable());
    run->root().onVersionTap(5);
    EXPECT_FALSE(run->root().cheatPanelOpen());
    Options::needShowStats = true;
    run->root().onVersionTap(5);
    EXPECT_TRUE(run->root().cheatPanelOpen());
}

TEST_F(NavigationTest, SuspendStopsTheClockAndSilencesBothGroups) {
    auto* sounds = AssetsStorage::soundsManager;
    auto* music = AssetsStorage::musicManager;
    ASSERT_TRUE(sounds && music);
    sounds->setMasterVolume(0);  // silenced in the settings
    music->setMasterVolume(0.5f);
    run->runtime->deactivate();
    EXPECT_FALSE(Main::framework()->isStarted());
    EXPECT_EQ(sounds->masterVolume(), 0.f);
    EXPECT_EQ(music->masterVolume(), 0.f);
    run->runtime->activate();
    EXPECT_TRUE(Main::framework()->isStarted());
    EXPECT_EQ(sounds->masterVolume(), 0.f);
    EXPECT_EQ(music->masterVolume(), 0.5f);
    // In a level, suspending opens the pause window once.
    playLevel(2);
    run->runtime->deactivate();
    auto* pause = Options::pauseWindow;
    ASSERT_NE(pause, nullptr);
    run->runtime->activate();
    run->runtime->deactivate();
    EXPECT_EQ(Options::pauseWindow, pause);
    run->runtime->activate();
}

TEST(MainViewPort, SmartHeightFollowsTheScreenAspect) {
    struct Case {
        double w, h, needW, needH, stageW, stageH, scale;
    } cases[] = {
        {1024, 768, 1024, 640, 853.333333, 640, 640.0 / 720},
        {2560, 1280, 1024, 640, 1280, 640, 640.0 / 720},
        {768, 1024, 640, 1024, 768, 1024, 1024.0 / 720},
    };
    for (const auto& c : cases) {
        Main::setDeviceViewPort(c.w, c.h);
        Main::setViewPort(Main::SMART_HEIGHT, c.needW, c.needH);
        EXPECT_NEAR(Main::width(), c.stageW, 1e-4) << c.w << "x" << c.h;
        EXPECT_NEAR(Main::height(), c.stageH, 1e-9);
        EXPECT_NEAR(Main::scale(), c.scale, 1e-9);
        EXPECT_NEAR(Main::halfW(), c.stageW / 2, 1e-4);
        EXPECT_NEAR(Main::statScale() * Main::statScale2(), 1, 1e-12);
    }
    engine::setLogEcho(false);
    Main::setViewPort("ScaleMode.Nope", 1024, 640);  // unknown: nothing changes
    EXPECT_NEAR(Main::height(), 1024, 1e-9);
    engine::setLogEcho(true);
    Main::resetStatics();
}

TEST_F(StartupTest, APortraitStageGetsThePortraitDesignSize) {
    GameRun run(folder.path, 768, 1024);
    run.frames(2);
    EXPECT_DOUBLE_EQ(Main::NEED_WIDTH, 640);
    EXPECT_DOUBLE_EQ(Main::NEED_HEIGHT, 1024);
    EXPECT_DOUBLE_EQ(Main::width(), 768);
}

TEST_F(NavigationTest, DebugKeySimulatesOneContextLossPerPress) {
    auto* fw = Main::framework();
    auto generation = fw->contextGeneration();
    run->runtime->keyDown(Main::DEBUG_KEY);
    run->runtime->keyDown(Main::DEBUG_KEY, false, true);  // auto-repeat: the same press
    EXPECT_FALSE(fw->contextValid());
    run->frames(151);  // five seconds of the tweening library
    EXPECT_TRUE(fw->contextValid());
    EXPECT_EQ(fw->contextGeneration(), generation + 1);
    run->runtime->keyUp(Main::DEBUG_KEY);
    run->runtime->keyDown(Main::DEBUG_KEY);
    EXPECT_FALSE(fw->contextValid());
}

TEST(Launcher, LaunchPictureFillsTheScreenHeightCentred) {
    struct Case {
        double stageW, stageH, picW, picH, scale, x, y;
    } cases[] = {
        {1024, 640, 2048, 1280, 0.5, 0, 0},
        {1280, 640, 1024, 640, 1, 128, 0},
        {640, 1024, 1024, 640, 1.6, -499.2, 0},
    };
    for (const auto& c : cases) {
        auto p = Launcher::placeLaunchPicture(c.stageW, c.stageH, c.picW, c.picH);
        EXPECT_NEAR(p.scale, c.scale, 1e-9);
        EXPECT_NEAR(p.x, c.x, 1e-9);
        EXPECT_NEAR(p.y, c.y, 1e-9);
    }
}

TEST_F(StartupTest, LaunchPictureCoversTheScreenUntilTheMainAssetsStep) {
    rt::RuntimeConfig config;
    config.appDir = TRISTATE_SAMPLE_ASSETS;
    config.dataDir = folder.path;
    config.seed = 1;
    config.stageWidth = 1280;
    config.stageHeight = 640;
    rt::Runtime runtime(config);
    rt::Runtime::install(&runtime);
    engine::audio::SoundLibrary sound(std::make_unique<engine::audio::SilentBackend>());
    {
        MainSetup setup;
        setup.sound = &sound;
        Launcher launcher(runtime, std::move(setup));
        ASSERT_NE(launcher.launchStage(), nullptr);
        const auto* picture = launcher.launchPicture();
        ASSERT_NE(picture, nullptr);
        auto bounds = picture->boundsInParent();
        EXPECT_FLOAT_EQ(bounds.height, 640.f);                // the screen height
        EXPECT_FLOAT_EQ(bounds.x + bounds.width / 2, 640.f);  // centred
        EXPECT_FLOAT_EQ(bounds.y, 0.f);

        for (int i = 0; i < 300 && Launcher::launchScreenShown(); ++i) runtime.stepFrame(1000.0 / 30);
        EXPECT_FALSE(Launcher::launchScreenShown());
        EXPECT_EQ(launcher.launchStage(), nullptr);
        EXPECT_EQ(launcher.launchPicture(), nullptr);
    }
    LoadingScreen::resetStatics();
    Main::resetStatics();
    rt::Runtime::install(nullptr);
}

TEST_F(StartupTest, MissingLaunchPictureLeavesTheScreenWithoutOne) {
    Folder app;  // an application folder without the picture
    rt::RuntimeConfig config;
    config.appDir = app.path;
    config.dataDir = folder.path;
    config.seed = 1;
    rt::Runtime runtime(config);
    rt::Runtime::install(&runtime);
    engine::audio::SoundLibrary sound(std::make_unique<engine::audio::SilentBackend>());
    {
        MainSetup setup;
        setup.sound = &sound;
        Launcher launcher(runtime, std::move(setup));
        EXPECT_TRUE(Launcher::launchScreenShown());
        EXPECT_EQ(launcher.launchStage(), nullptr);
        EXPECT_EQ(launcher.launchPicture(), nullptr);
    }
    EXPECT_FALSE(Launcher::launchScreenShown());
    Main::resetStatics();
    rt::Runtime::install(nullptr);
}
