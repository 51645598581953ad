// The level controller run headless on the sample pack: Main on a hand-stepped runtime
// opens a level straight after the start-up chain (the --level path), and the tests step
// frames of the framework clock and look at the level's state, stores and windows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "Main.h"
#include "tests/src/game/LevelRun.h"
#include "tests/common/TempDir.h"
#include "Options.h"
#include "UIControls/window/LevelWindows.h"
#include "UIControls/window/LoadingScreen.h"
#include "engine/audio/SilentBackend.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/display/Framework.h"
#include "engine/physics/Body.h"
#include "engine/physics/Shape.h"
#include "engine/physics/World.h"
#include "engine/runtime/LocalStore.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "game/Game.h"
#include "game/Objects/collect/HOPoint.h"
#include "game/Objects/collect/SmallLight.h"
#include "game/hero/AngryWaterBoy.h"
#include "game/hero/MovingManager.h"
#include "game/hero/SomeWaterBoy.h"
#include "game/Objects/seed/CheckPoint.h"
#include "UIControls/joystick/Joystick.h"
#include "game/WorldScroller.h"
#include "game/collisions/CollisionWaterVs.h"
#include "game/hero/WaterBoy.h"
#include "game/Objects/spiderweb/Spiderweb.h"
#include "game/layers/LevelLayers.h"
#include "tutorial/InTutorialObject.h"
#include "UIControls/menu/Menu.h"
#include "managers/EventStatisticManager.h"
#include "storage/AssetsStorage.h"
#include "utils/Line.h"
#include "utils/P.h"
#include "utils/PWithR.h"
#include "utils/SimpleLine.h"
#include "managers/GameModeManager.h"
#include "managers/PauseManager.h"
#include "models/LevelsModel.h"
#include "models/ProgressModel.h"
#include "page/StartClass.h"
#include "storage/AssetsStorage.h"
#include "svgUtil/svgToPath/RectModelNew.h"

using namespace tristate;
using testsupport::LevelRun;
namespace fs = std::filesystem;
namespace rt = engine::runtime;
using Folder = testsupport::LevelFolder;

namespace {

class GameTest : public ::testing::Test {
protected:
    void SetUp() override { engine::setLogEcho(false); }
    void TearDown() override { engine::setLogEcho(true); }
    Folder folder;
};

TEST_F(GameTest, BuildsTheLevelInOrderAndFillsItsSlots) {
    LevelRun run(folder.path, "1", "NormalGameMode");
    ASSERT_TRUE(run.untilBuilt());
    Game& game = *Game::inst();
    EXPECT_EQ(Options::levelID, LevelRef{1});
    EXPECT_TRUE(Options::inGame);
    EXPECT_FALSE(Options::isEnd);
    ASSERT_NE(Options::space, nullptr);
    EXPECT_DOUBLE_EQ(Options::space->gravity().y, 1300);
    EXPECT_NE(Options::svgFormat, nullptr);
    EXPECT_NE(Options::pauseManager, nullptr);
    EXPECT_NE(Options::floor, nullptr);
    EXPECT_NE(Options::heroStartLayer, nullptr);
    EXPECT_NE(Options::checkPointLayer, nullptr);
    EXPECT_NE(Options::svgFloorLayer, nullptr);
    EXPECT_NE(Options::svgIceStrokeLayerFront, nullptr);
    ASSERT_NE(Options::waterBoy, nullptr);  // the droplet, in the droplets' layer
    EXPECT_NE(Options::waterBoyTermometr, nullptr);
    EXPECT_DOUBLE_EQ(Game::worldWidth, 1024);
    // The 21 world layers are stacked in their order; the hint layer starts hidden.
    for (int i = 0; i < Game::LayerCount; ++i) ASSERT_NE(Game::layer(Game::Layer(i)), nullptr) << i;
    EXPECT_LT(Game::layer(Game::Bg)->parent()->childIndex(Game::layer(Game::Bg)),
              Game::layer(Game::SomeAll)->parent()->childIndex(Game::layer(Game::SomeAll)));
    EXPECT_FALSE(Game::hintLayer()->visible());
    for (const char* phase : {"layers", "world", "objects", "total"}) EXPECT_TRUE(game.buildTimes().contains(phase)) << phase;
    // A second level while one exists is refused.
    EXPECT_THROW(Game("NormalGameMode"), std::runtime_error);
}

TEST_F(GameTest, PhysicsStepsEvery48thOfFrameworkTimeNeverByFrameLength) {
    LevelRun run(folder.path, "1", "NormalGameMode");
    ASSERT_TRUE(run.untilBuilt());
    struct Case {
        double frameMs;
        int frames;
    };
    for (const Case c : {Case{1000.0 / 30, 48}, Case{100, 12}, Case{10, 96}}) {
        const auto steps0 = Options::space->stepCount();
        const double world0 = Options::space->time(), clock0 = LevelRun::clock();
        run.frames(c.frames, c.frameMs);
        const double passed = LevelRun::clock() - clock0;
        const double steps = double(Options::space->stepCount() - steps0);
        EXPECT_NEAR(steps, passed * 48, 1.01) << c.frameMs;
        // Each step advances the world by 1/48 x 0.625 s.
        EXPECT_NEAR(Options::space->time() - world0, steps / 48 * 0.625, 1e-9) << c.frameMs;
    }
}

TEST_F(GameTest, PauseFreezesTheClockAndTheWorldExactly) {
    LevelRun run(folder.path, "4", "SmallLightGameMode");
    ASSERT_TRUE(run.untilBuilt());
    ASSERT_TRUE(run.until([] { return Options::isTurnDo; }, 200));  // the countdown's end starts the clock
    run.frames(30);
    Game::inst()->onMenuTap();
    ASSERT_NE(Options::pauseWindow, nullptr);
    EXPECT_TRUE(Options::inPause);
    const double clock = Game::nowGameTime;
    const auto steps = Options::space->stepCount();
    run.frames(90);
    EXPECT_DOUBLE_EQ(Game::nowGameTime, clock);
    EXPECT_EQ(Options::space->stepCount(), steps);
    // A second pause request opens nothing more.
    Game::inst()->onMenuTap();
    Options::pauseWindow->onResumeButtonTriggered();
    ASSERT_TRUE(run.until([] { return Options::pauseWindow == nullptr; }, 15));  // the window's 0.3 s fade
    EXPECT_FALSE(Options::inPause);
    run.frames(15);
    EXPECT_NEAR(Game::nowGameTime - clock, 0.5, 0.05);  // the time paused (and faded) does not count
}

TEST_F(GameTest, CountdownEndingUnderThePauseWindowWaitsForTheResume) {
    LevelRun run(folder.path, "4", "SmallLightGameMode");
    ASSERT_TRUE(run.untilBuilt());
    run.frames(20);
    Game::inst()->onMenuTap();
    ASSERT_TRUE(Options::inPause);
    run.frames(150);  // the countdown (framework clock) has ended meanwhile
    EXPECT_FALSE(Options::isTurnDo);
    Options::pauseWindow->onResumeButtonTriggered();
    EXPECT_TRUE(run.until([] { return Options::pauseWindow == nullptr; }, 15));
    EXPECT_TRUE(Options::isTurnDo);
}

TEST_F(GameTest, FireflyLevelEndsByTimeAsAWinAndStoresTheResult) {
    LevelRun run(folder.path, "4", "SmallLightGameMode");
    ASSERT_TRUE(run.untilBuilt());
    EXPECT_EQ(Game::gameModeManager()->smallLightMaxCount(), 3);
    EXPECT_DOUBLE_EQ(Game::gameModeManager()->startTime(), 6);
    const int games = Options::countGame;
    ASSERT_TRUE(run.until([] { return Options::isEnd; }, 400));
    EXPECT_EQ(Options::countGame, games + 1);
    EXPECT_FALSE(Options::inGame);
    EXPECT_NE(Options::winWindow, nullptr);
    EXPECT_EQ(Options::loseWindow, nullptr);
    EXPECT_EQ(Game::gameSession().result, "win");
    EXPECT_EQ(Game::gameSession().remainingTime, 0);
    EXPECT_EQ(Game::gameSession().mod(), "fireflies");
    EXPECT_NEAR(Game::gameSession().time, 6, 1);
    const auto stored = Options::levelsModel->getSmallLightGameResult(LevelRef{4});
    ASSERT_TRUE(stored.is_object()) << stored.dump();
    EXPECT_EQ(stored["count"], 0);
    EXPECT_EQ(stored["star"], false);
    EXPECT_EQ(Options::progressModel->currentLevel(), "5");  // a win at the frontier opens the next level
    // The level stays stopped; a later end request is ignored, a forced one runs.
    const auto steps = Options::space->stepCount();
    run.frames(30);
    EXPECT_EQ(Options::space->stepCount(), steps);
    Game::initWinLoseWindow(false);
    EXPECT_EQ(Options::countGame, games + 1);
    EXPECT_EQ(Options::loseWindow, nullptr);
}

// On fresh data the first reads of the stores write their defaults during the level build,
// and the level's end writes its result: all of it reaches the disk on the store writer's
// thread, none on the frame thread, and all of it is on disk once the writes are waited for.
TEST_F(GameTest, AFreshRunBuildsAndEndsALevelWithoutWaitingForTheDisk) {
    LevelRun run(folder.path, "4", "SmallLightGameMode");
    const long long syncs = engine::runtime::durableSyncsOnThisThread();
    ASSERT_TRUE(run.untilBuilt());
    ASSERT_TRUE(run.until([] { return Options::isEnd; }, 400));
    EXPECT_EQ(engine::runtime::durableSyncsOnThisThread(), syncs);
    run.runtime->stores().waitForWrites();
    const auto onDisk = [&](const char* store) {
        return testsupport::slurp(folder.path / "Tovrel/offline" / (std::string(store) + ".json"));
    };
    EXPECT_NE(onDisk("version").find(R"("dataVersion": 2)"), std::string::npos);
    EXPECT_NE(onDisk("levels").find("smallLight"), std::string::npos);
    EXPECT_NE(onDisk("progress").find(R"("currentLevel": "5")"), std::string::npos);
}

TEST_F(GameTest, ADeathDuringTheCountdownCountsTheClockFromZero) {
    LevelRun run(folder.path, "4", "SmallLightGameMode");
    ASSERT_TRUE(run.untilBuilt());
    run.frames(30);
    ASSERT_FALSE(Options::isTurnDo);
    Options::isEnd = true;  // the droplet claims the end, then calls after its animation
    Game::initWinLoseWindow(false, "", true);
    EXPECT_DOUBLE_EQ(Game::nowGameTime, 0);
    EXPECT_EQ(Game::gameSession().remainingTime, 6);
    EXPECT_EQ(Game::gameSession().result, "lose");
    EXPECT_NE(Options::loseWindow, nullptr);
    EXPECT_FALSE(Options::levelsModel->getSmallLightGameResult(LevelRef{4}).is_object());
}

TEST_F(GameTest, NormalModeStoresTheLongerAtomListOnlyAndLeavingCountsAsLoss) {
    LevelRun run(folder.path, "4", "NormalGameMode");
    ASSERT_TRUE(run.untilBuilt());
    // The atom layer holds three rects (a fourth element is ignored): none ended yet.
    ASSERT_NE(Options::hoPointLayer, nullptr);
    ASSERT_EQ(Options::hoPointLayer->someArr.size(), 3u);
    EXPECT_TRUE(Options::hoPointLayer->endHO().empty());
    Options::hoPointLayer->someArr[0]->nowState = HOPoint::PICKED_UP;
    Options::hoPointLayer->someArr[1]->nowState = HOPoint::PICKED_UP;
    Options::levelsModel->saveNormalGameResult(engine::formats::Value::parse(R"(["H","O","H"])"), LevelRef{4});
    Game::initWinLoseWindow(true, "", true);
    EXPECT_EQ(Options::levelsModel->getNormalGameResult(LevelRef{4}).size(), 3u);  // two atoms do not replace three
    EXPECT_EQ(Game::gameSession().atoms, 2);
    // Leaving from the win window keeps "win"; the level and its groups go.
    Game::onOutToMap();
    EXPECT_EQ(Game::gameSession().result, "win");
    ASSERT_TRUE(run.until([] { return StartClass::menu() != nullptr; }));
    EXPECT_EQ(Game::inst(), nullptr);
    EXPECT_FALSE(Options::inGame);
    EXPECT_EQ(AssetsStorage::manager->getXml("SVGFormat"), nullptr);
}

TEST_F(GameTest, RestartKeepsTheLevelGroupsAndBuildsWithoutLoading) {
    LevelRun run(folder.path, "1", "NormalGameMode");
    ASSERT_TRUE(run.untilBuilt());
    Game::inst()->onMenuTap();
    Game::onRestartGame();
    ASSERT_TRUE(run.until([] { return Game::inst() == nullptr; }, 5));
    ASSERT_TRUE(run.until([] { return Game::inst() && Game::inst()->built(); }));
    EXPECT_FALSE(Game::inst()->loadsBaseAsset());
    EXPECT_FALSE(Game::inst()->loadsMainAsset());
    EXPECT_NE(AssetsStorage::manager->getXml("SVGFormat"), nullptr);
    EXPECT_EQ(Options::pauseWindow, nullptr);
    EXPECT_TRUE(Options::inGame);
    // Leaving from the pause window records a loss and releases both groups.
    Game::inst()->onMenuTap();
    Options::pauseWindow->onHome();
    ASSERT_TRUE(run.until([] { return StartClass::menu() && StartClass::menu()->built(); }));
    EXPECT_EQ(Game::gameSession().result, "lose");
    EXPECT_EQ(AssetsStorage::manager->getXml("SVGFormat"), nullptr);
    EXPECT_EQ(AssetsStorage::manager->getTexture(Options::bgGameTexture + "BgGameTexture"), nullptr);
}

TEST_F(GameTest, EveryLevelSlotNamesItsObjectWhileTheLevelRunsAndIsEmptyOnceItGoes) {
    LevelRun run(folder.path, "4", "SmallLightGameMode");
    ASSERT_TRUE(run.untilBuilt());
    Game::inst()->onMenuTap();
    using Slot = std::pair<const char*, std::function<const void*()>>;
    // clang-format off
#define SLOT(name) Slot{#name, [] { return static_cast<const void*>(Options::name); }}
    const std::vector<Slot> slots = {
        SLOT(space), SLOT(pauseManager), SLOT(floor), SLOT(waterBoy), SLOT(waterBoyTermometr), SLOT(mainJoystick),
        SLOT(tutorialStepManager), SLOT(hintStepManager), SLOT(scroller), SLOT(svgFormat), SLOT(someWaterBoyLayer),
        SLOT(angryWaterBoyLayer), SLOT(magnetBodyLayer), SLOT(stickyLayer), SLOT(smallLightLayer), SLOT(puzzlesLayer),
        SLOT(spiderNetLayer), SLOT(headSoundLayer), SLOT(bigWaterLayer), SLOT(toWaterLayer), SLOT(checkPointLayer),
        SLOT(heroStartLayer), SLOT(geyserLayer), SLOT(hoPointLayer), SLOT(npcLayer), SLOT(tutorialLayer), SLOT(hintLayer),
        SLOT(svgGrassStrokeLayer), SLOT(svgGrassStrokeLayerBack), SLOT(svgGrassStroke2Layer), SLOT(svgGrassStroke2LayerBack),
        SLOT(svgBarkStrokeLayer), SLOT(svgBarkStrokeBgLayer), SLOT(svgDirtyDeathStrokeLayer), SLOT(svgIceStrokeLayer),
        SLOT(svgIceStrokeLayerBack), SLOT(svgIceStrokeLayerFront), SLOT(svgFloorLayer), SLOT(svgFloorFrontLayer),
        SLOT(svgWoodLayer), SLOT(svgWoodFrontLayer), SLOT(svgBgWoodLayer), SLOT(svgBgFloorLayer), SLOT(svgSpongeLayer),
        SLOT(svgSpongeBgLayer), SLOT(svgDirtyDeathLayer), SLOT(pauseWindow), SLOT(soundHeadUI)};
#undef SLOT
    // clang-format on
    for (const auto& [name, value] : slots) EXPECT_NE(value(), nullptr) << name;
    EXPECT_FALSE(Options::tilesGroupArr.empty());
    EXPECT_EQ(Options::tilesGroupLength, std::int32_t(Options::tilesGroupArr.size()));
    EXPECT_FALSE(Options::magnetArr.empty());
    Game::onOutToMap();
    ASSERT_TRUE(run.until([] { return StartClass::menu() && StartClass::menu()->built(); }));
    for (const auto& [name, value] : slots) EXPECT_EQ(value(), nullptr) << name;
    EXPECT_TRUE(Options::tilesGroupArr.empty());
    EXPECT_EQ(Options::tilesGroupLength, 0);
    EXPECT_TRUE(Options::dirtyTilesGroupArr.empty());
    EXPECT_EQ(Options::dirtyTilesGroupLength, 0);
    EXPECT_TRUE(Options::magnetArr.empty());
}

TEST_F(GameTest, AMissingOrBrokenLevelDocumentGoesToTheMap) {
    // A pack copy whose level 4 is garbled and whose level 3 does not exist.
    Folder pack;
    fs::copy(TRISTATE_SAMPLE_ASSETS, pack.path, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    std::ofstream(pack.path / "assets/svg/level4.svg", std::ios::trunc) << "<svg width='0'><g></svg";
    fs::remove(pack.path / "assets/svg/level3.svg");
    for (const char* level : {"3", "4"}) {
        LevelRun run(folder.path, level, "NormalGameMode", pack.path);
        ASSERT_TRUE(run.until([] { return StartClass::menu() && StartClass::menu()->built(); })) << level;
        EXPECT_EQ(Game::inst(), nullptr) << level;
        EXPECT_FALSE(Options::inGame) << level;
    }
}

TEST_F(GameTest, ReadersFollowTheirRulesOnTheSampleLevel) {
    LevelRun run(folder.path, "4", "SmallLightGameMode");
    ASSERT_TRUE(run.untilBuilt());
    // The firefly mode takes "HeroStartSL" and reads "CheckPointSL" flowers as markers.
    ASSERT_EQ(Options::heroStartLayer->someArr.size(), 1u);
    EXPECT_DOUBLE_EQ(Options::heroStartLayer->someArr[0]->x, 160);
    ASSERT_EQ(Options::checkPointLayer->someArr.size(), 1u);
    EXPECT_FALSE(Options::checkPointLayer->someArr[0]->needInit());
    // Fireflies: rect, circle and ellipse (the path is skipped); the text numbers read as numbers.
    const auto& flies = Options::smallLightLayer->someArr;
    ASSERT_EQ(flies.size(), 3u);
    EXPECT_DOUBLE_EQ(flies[1]->x1(), -30);
    EXPECT_DOUBLE_EQ(flies[1]->time(), 2);
    EXPECT_DOUBLE_EQ(flies[2]->time(), 0);
    EXPECT_EQ(flies[2]->index, 2);
    EXPECT_TRUE(Options::hoPointLayer->someArr.empty());  // no atoms in the firefly mode
    // Droplet ids in build order: the hanging droplet, the player, the enemy; both others
    // are in the world and on the droplets' layer from the build.
    ASSERT_EQ(Options::someWaterBoyLayer->someArr.size(), 1u);
    ASSERT_EQ(Options::angryWaterBoyLayer->someArr.size(), 1u);
    const auto& hanging = *Options::someWaterBoyLayer->someArr[0];
    const auto& enemy = *Options::angryWaterBoyLayer->someArr[0];
    EXPECT_EQ(hanging.thisQuantity(), 1);
    EXPECT_EQ(Options::waterBoy->thisQuantity(), 2);
    EXPECT_EQ(enemy.thisQuantity(), 3);
    EXPECT_DOUBLE_EQ(enemy.heroStartPosition().x, 615);
    EXPECT_DOUBLE_EQ(enemy.movingManager()->offsetMovingR(), 2);
    EXPECT_EQ(enemy.ballCompound->world(), Options::space);
    EXPECT_EQ(hanging.ballCompound->world(), Options::space);
    EXPECT_EQ(enemy.parent(), Game::waterBoysLayer());
    // One magnet body in the world.
    ASSERT_EQ(Options::magnetArr.size(), 1u);
    EXPECT_TRUE(Options::magnetArr[0]->isStatic());
    EXPECT_NE(Options::magnetArr[0]->world(), nullptr);
    // Tutorial: two steps (the second with no images), trigger of step 1 has a box, step
    // 2's "isOnOff" "0" none; hint trigger "false" has one; no hint button in this mode.
    const auto& tutorial = *Options::tutorialLayer;
    ASSERT_EQ(tutorial.stepObjectsArr.size(), 2u);
    ASSERT_TRUE(tutorial.stepObjectsArr[0].has_value());
    ASSERT_EQ(tutorial.stepObjectsArr[0]->size(), 2u);
    EXPECT_EQ((*tutorial.stepObjectsArr[0])[1]->animId, std::optional<std::string>("Fingers"));
    EXPECT_EQ((*tutorial.stepObjectsArr[0])[1]->graphName, "swipe");
    EXPECT_TRUE(tutorial.stepObjectsArr[1].has_value() && tutorial.stepObjectsArr[1]->empty());
    EXPECT_EQ(tutorial.triggersDic.count(1), 1u);
    EXPECT_EQ(tutorial.triggersDic.count(2), 0u);
    EXPECT_EQ(tutorial.triggersParamDic.at(2)["events"][0], "isIce");
    EXPECT_EQ(Options::hintLayer->triggersDic.count(1), 1u);
    // A step without a trigger element gets empty params, never a missing entry.
    ASSERT_EQ(Options::hintLayer->stepObjectsArr.size(), 2u);
    EXPECT_TRUE(Options::hintLayer->triggersParamDic.at(2).is_object());
    EXPECT_TRUE(Options::hintLayer->triggersParamDic.at(2).empty());
    EXPECT_FALSE(Options::hintLayer->hintButtonShown);
    // Value rules: delay 0 (number) gives the default, yPower "0" (text) gives 0; a web's
    // needAutoUnDestroy true is no flag; index 4 makes no puzzle piece.
    ASSERT_EQ(Options::bigWaterLayer->someArr.size(), 1u);
    EXPECT_DOUBLE_EQ(Options::bigWaterLayer->someArr[0].delay, 0.25);
    EXPECT_DOUBLE_EQ(Options::bigWaterLayer->someArr[0].yPower, 0);
    EXPECT_FALSE(Options::spiderNetLayer->someArr.at(0)->needAutoUnDestroy());
    EXPECT_EQ(Options::spiderNetLayer->someArr.at(0)->imgId(), "web1");  // imgId "7" is none of 1 to 4
    for (const auto& part : Options::puzzlesLayer->parts) EXPECT_LE(part->index(), 3);
    // Two voice zones with one id go together.
    Options::headSoundLayer->disposeHeadSoundCollider("Drop Hints 1");
    EXPECT_TRUE(Options::headSoundLayer->someArr.empty());
}

TEST_F(GameTest, RescuingTheLastFireflyWinsAfterADelayThatDisposalCancels) {
    LevelRun run(folder.path, "4", "SmallLightGameMode");
    ASSERT_TRUE(run.untilBuilt());
    for (int i = 0; i < 3; ++i) Options::smallLightLayer->removeItem(0);
    EXPECT_EQ(Game::gameModeManager()->smallLightCount(), 3);
    EXPECT_TRUE(Options::isEnd);
    EXPECT_EQ(Options::winWindow, nullptr);  // 0.2 s later
    // Leaving before the delay ends: the win never reaches the next level.
    Game::onOutToMap();
    ASSERT_TRUE(run.until([] { return StartClass::menu() && StartClass::menu()->built(); }));
    run.frames(30);
    EXPECT_EQ(Options::winWindow, nullptr);
    EXPECT_FALSE(Options::levelsModel->getSmallLightGameResult(LevelRef{4}).is_object());
}

TEST_F(GameTest, CameraOffsetIsClampedAndWrittenBackToTheScroller) {
    LevelRun run(folder.path, "2", "NormalGameMode");
    ASSERT_TRUE(run.untilBuilt());
    ASSERT_NE(Options::scroller, nullptr);
    Options::cameraToHero = false;
    struct Case {
        double x, y, wantX, wantY;
    };
    for (const Case c :
         {Case{200, 300, 0, 0}, Case{-1e6, -1e6, Game::offsetWidth, Game::offsetHeight}, Case{-100, -50, -100, -50}}) {
        Options::scroller->setPosX(c.x);
        Options::scroller->setPosY(c.y);
        run.frames(1);
        EXPECT_DOUBLE_EQ(Game::screenPosition.x, std::min(0.0, c.wantX)) << c.x;
        EXPECT_DOUBLE_EQ(Game::screenPosition.y, std::min(0.0, c.wantY)) << c.y;
        EXPECT_DOUBLE_EQ(Options::scroller->posX(), Game::screenPosition.x);
        EXPECT_DOUBLE_EQ(Game::floorLayer()->x(), float(Game::screenPosition.x));
    }
    Options::cameraToHero = true;
}

TEST_F(GameTest, MusicLoopsContinueWhereTheAudibleLoopStoodAndVoiceLinesDuckIt) {
    LevelRun run(folder.path, "1", "NormalGameMode");
    ASSERT_TRUE(run.untilBuilt());
    run.frames(60);  // the main loop fades in over 1.5 s
    auto music = [] { return Game::probe()["music"]; };
    const double base = music()["base"].get<double>();
    EXPECT_GT(base, 0);
    EXPECT_EQ(music()["loop"], "");
    Game::changeLoop("Ice Idle");
    EXPECT_EQ(music()["loop"], "Ice Idle");
    EXPECT_NEAR(music()["position"].get<double>(), 0, 40);  // a loop heard first starts at its beginning
    run.frames(30);
    Game::changeLoop("");
    run.frames(20);
    const double mainAt = music()["position"].get<double>();
    Game::changeLoop("Ice Idle");  // the second switch continues at the main loop's position
    EXPECT_NEAR(music()["position"].get<double>(), mainAt, 1);
    EXPECT_GT(mainAt, 100);
    Game::changeLoop("Ice Idle");  // the same loop again changes nothing
    EXPECT_EQ(music()["loop"], "Ice Idle");
    // A voice line without a volume entry: logged and skipped, the music stays as it was.
    engine::LogCapture log;
    Game::professorSays("No Such Line 9");
    run.frames(30);
    EXPECT_DOUBLE_EQ(music()["volume"].get<double>(), base);
    EXPECT_FALSE(log.lines().empty());
    // A line with a volume ducks the music towards 0.2 of its base, and its end restores it.
    Game::professorSays("Drop Hints 30");
    run.frames(5);
    EXPECT_LT(music()["volume"].get<double>(), base * 0.9);
    run.frames(120);
    EXPECT_NEAR(music()["volume"].get<double>(), base, 1e-6);
}

TEST_F(GameTest, PlacedObjectsRegisterWithThePauseRegistry) {
    LevelRun run(folder.path, "1", "NormalGameMode");
    ASSERT_TRUE(run.untilBuilt());
    ASSERT_NE(Options::pauseManager, nullptr);
    EXPECT_TRUE(Options::pauseManager->hasEventListener("pause"));
    EXPECT_TRUE(Options::pauseManager->hasEventListener("resume"));
    Game::inst()->onMenuTap();
    EXPECT_TRUE(Options::pauseManager->isStop());
    Options::pauseWindow->onResumeButtonTriggered();
    ASSERT_TRUE(run.until([] { return Options::pauseWindow == nullptr; }, 15));
    EXPECT_FALSE(Options::pauseManager->isStop());
}

TEST_F(GameTest, ScrollerPansBackToTheHeroAndReportsUpwardDrags) {
    LevelRun run(folder.path, "2", "NormalGameMode");
    ASSERT_TRUE(run.untilBuilt());
    auto& scroller = *static_cast<WorldScroller*>(Options::scroller);
    int swipes = 0;
    EventCallback counter([&](const EventArgs& args) {
        if (auto* name = eventArg<std::string>(args, 0); name && *name == "swipeUpY") ++swipes;
    });
    Options::eventStatisticManager->addDispatcherFunction(counter);
    // Ctrl held: one touch drags the view; the camera leaves the hero. (The sample level is
    // one screen high; a taller world lets the view move up.)
    Game::worldHeight = 2000;
    scroller.onKey(true, true);
    {
        WorldScroller sideways(nullptr);
        sideways.onKey(true, true);
        sideways.onTouch({{500, 400, true, false}});
        sideways.onTouch({{700, 400, true, false}});  // sideways: no swipe
        EXPECT_EQ(swipes, 0);
        Options::cameraToHero = true;
    }
    scroller.onTouch({{500, 400, true, false}});
    EXPECT_FALSE(Options::cameraToHero);
    scroller.onTouch({{500, 100, true, false}});  // far upwards
    EXPECT_EQ(swipes, 1);
    scroller.onTouch({{500, 90, true, false}});  // again on every move while it points up
    EXPECT_EQ(swipes, 2);
    // The touch ends: a pan of 1 s brings the camera back to the hero.
    scroller.onTouch({{500, 90, false, true}});
    EXPECT_TRUE(scroller.panning());
    run.frames(20);
    EXPECT_FALSE(Options::cameraToHero);
    run.frames(20);
    EXPECT_TRUE(Options::cameraToHero);
    scroller.onKey(false, false);
    EXPECT_FALSE(Options::isDebugScroller);
    // Disposing during a pan drops its callback.
    bool called = false;
    scroller.dragEnd(1, 0.5, [&] { called = true; });
    scroller.dispose();
    run.frames(60);
    EXPECT_FALSE(called);
    Options::eventStatisticManager->removeDispatcherFunction(counter);
}

TEST_F(GameTest, SwipesRunAndJumpTheDropletByTheMovementRules) {
    LevelRun run(folder.path, "1", "NormalGameMode");
    ASSERT_TRUE(run.untilBuilt());
    ASSERT_NE(Options::waterBoy, nullptr);
    ASSERT_NE(Options::mainJoystick, nullptr);
    WaterBoy& hero = *Options::waterBoy;
    ASSERT_TRUE(run.until([&] { return hero.isShown(); }, 200));
    run.frames(45);  // resting on the grass
    ASSERT_TRUE(hero.collisionWaterVsFloor &&
                (hero.collisionWaterVsFloor->isCollision || hero.collisionWaterVsFloor->canCollision));
    EXPECT_FALSE(Options::isTurnDo);
    // A swipe run to the right on the ground: every body at exactly 750, and the clock starts.
    Game::onJoystickListener("right", 1.0);
    EXPECT_TRUE(Options::isTurnDo);
    EXPECT_DOUBLE_EQ(hero.ballSensor->velocity().x, 750);
    for (const auto& ball : hero.ballBodyList) EXPECT_DOUBLE_EQ(ball->velocity().x, 750);
    // A swipe step "none" changes nothing; the swiping player never gets run forces.
    Game::onJoystickListener("none", {});
    EXPECT_DOUBLE_EQ(hero.ballSensor->velocity().x, 750);
    EXPECT_DOUBLE_EQ(hero.ballSensor->force().x, 0);
    // A downward swipe of a liquid droplet: 371.25 in the swipe's direction.
    Game::doJoystickJump(hero, 3 * M_PI / 2);
    EXPECT_NEAR(hero.ballSensor->velocity().y, 371.25, 1e-9);
    EXPECT_NEAR(hero.ballSensor->velocity().x, 0, 1e-9);
    // An upward swipe jump from the ground: 742.5 straight up.
    run.frames(30);
    Game::doJoystickJump(hero, M_PI / 2);
    EXPECT_NEAR(hero.ballSensor->velocity().y, -742.5, 1e-9);
    // In the air the first swipe within the floor's grace still jumps and ends the grace;
    // a second one does nothing. The grace is held on whichever frame the contact ended.
    ASSERT_TRUE(run.until([&] { return !hero.collisionWaterVsFloor->isCollision; }, 10));
    hero.collisionWaterVsFloor->canCollision = true;
    hero.ballSensor->setVelocity({0, 0});
    Game::doJoystickJump(hero, M_PI / 2);
    EXPECT_NEAR(hero.ballSensor->velocity().y, -742.5, 1e-9);
    EXPECT_FALSE(hero.collisionWaterVsFloor->canCollision);
    hero.ballSensor->setVelocity({0, 0});
    Game::doJoystickJump(hero, M_PI / 2);
    EXPECT_DOUBLE_EQ(hero.ballSensor->velocity().y, 0);
    // A push never goes beyond its limit; braking takes the player's speed down.
    hero.ballSensor->setVelocity({600, 0});
    Game::doTurn(hero, 1, 100, 0, 0);
    EXPECT_DOUBLE_EQ(hero.ballSensor->velocity().x, 640);
    Game::stopHeroMove(hero);
    EXPECT_DOUBLE_EQ(hero.ballSensor->velocity().x, 160);
    EXPECT_DOUBLE_EQ(Game::ballImpulseCoef(2), 0.5);
}

TEST(Magnets, ABallAtOrInsideTheMagnetGetsNoImpulse) {
    engine::physics::World world({0, 0});
    auto magnet = engine::physics::Body::make(engine::physics::BodyType::Static, {0, 0});
    magnet->addShape(engine::physics::Polygon::rect(0, 0, 60, 30));
    world.add(magnet);
    auto sample = engine::physics::Body::make(engine::physics::BodyType::Dynamic);
    sample->addShape(engine::physics::Circle::make(0.001));
    engine::physics::Vec2 a, b;
    struct Case {
        double x, y;
        bool pulled;
    };
    for (const Case c : {Case{30, 15, false}, Case{60, 15, false}, Case{30, -50, true}, Case{30, -101, false}}) {
        auto ball = engine::physics::Body::make(engine::physics::BodyType::Dynamic, {c.x, c.y});
        ball->addShape(engine::physics::Circle::make(11));
        world.add(ball);
        Game::planetaryGravityBody(*magnet, *ball, Game::DELTA_TIME * Game::PHYSICS_TIME_SCALE, a, b, *sample);
        const auto v = ball->velocity();
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y)) << c.x << "," << c.y;
        EXPECT_EQ(v.y > 0, c.pulled) << c.x << "," << c.y;  // towards the magnet, below
    }
}

// The step's magnet pull on a level with two enemies, each magnet a box of the level's
// magnet size placed relative to the enemies' centres: an enemy is pulled by exactly the
// magnets whose box lies within reach of its centre, wherever the magnet lies along the
// level (left of both, between them, right of both, or above one out of reach).
TEST_F(GameTest, EachMagnetPullsTheEnemiesWithinReachOfItsBox) {
    LevelRun run(folder.path, "22", "NormalGameMode", TRISTATE_SAMPLE_ASSETS, "22");
    ASSERT_TRUE(run.untilBuilt());
    run.frames(5);
    const auto& enemies = Options::angryWaterBoyLayer->someArr;
    ASSERT_EQ(enemies.size(), 2u);
    const AngryWaterBoy& left = enemies[0]->heroCenterPosition.x < enemies[1]->heroCenterPosition.x ? *enemies[0] : *enemies[1];
    const AngryWaterBoy& right = &left == enemies[0].get() ? *enemies[1] : *enemies[0];
    const engine::physics::Vec2 a = left.heroCenterPosition, b = right.heroCenterPosition;
    // Far enough apart that a box 40 beside one is beyond reach of the other, near enough
    // that a box midway reaches both.
    ASSERT_GT(b.x - a.x, 150);
    ASSERT_LT(b.x - a.x, 220);
    const auto velocities = [&] {
        std::vector<engine::physics::Vec2> v;
        for (const AngryWaterBoy* e : {&left, &right})
            for (const auto& ball : e->ballBodyList) v.push_back(ball->velocity());
        return v;
    };
    const std::size_t leftBalls = left.ballBodyList.size();
    struct Case {
        const char* where;
        double x, y;  // the box's top left corner (60 x 30)
        bool pullsLeft, pullsRight;
    };
    const double middle = (a.x + b.x) / 2;
    const std::vector<Case> cases = {
        {"left of both", a.x - 60 - 40, a.y - 15, true, false},
        {"right of both", b.x + 40, b.y - 15, false, true},
        {"midway", middle - 30, (a.y + b.y) / 2 - 15, true, true},
        {"above the left one, out of reach", a.x - 30, a.y - 130 - 30, false, false},
        {"far right of both", b.x + 300, b.y - 15, false, false},
    };
    const auto saved = Options::magnetArr;
    engine::physics::World* world = Options::space;
    for (const Case& c : cases) {
        auto magnet = engine::physics::Body::make(engine::physics::BodyType::Static, {c.x, c.y});
        magnet->addShape(engine::physics::Polygon::rect(0, 0, 60, 30));
        world->add(magnet);
        Options::magnetArr = {magnet};
        const auto before = velocities();
        // The pull alone: the world is not stepped while the level's world slot is empty.
        Options::space = nullptr;
        Game::inst()->physicsStep(Game::DELTA_TIME);
        Options::space = world;
        const auto after = velocities();
        bool pulledLeft = false, pulledRight = false;
        for (std::size_t i = 0; i < after.size(); ++i)
            if (after[i].x != before[i].x || after[i].y != before[i].y) (i < leftBalls ? pulledLeft : pulledRight) = true;
        EXPECT_EQ(pulledLeft, c.pullsLeft) << c.where;
        EXPECT_EQ(pulledRight, c.pullsRight) << c.where;
        magnet->setWorld(nullptr);
    }
    Options::magnetArr = saved;
}

TEST_F(GameTest, TwoHundredBuildsAndDisposalsLeaveNothingBehind) {
    LevelRun run(folder.path, "4", "SmallLightGameMode");
    ASSERT_TRUE(run.untilBuilt());
    Game::onRestartGame();
    ASSERT_TRUE(run.untilBuilt());
    const auto models = RectModelNew::allCount();
    const std::size_t windows = StartClass::windows->numChildren();
    const std::size_t effects = StartClass::effects->numChildren();
    const std::size_t bodies = Options::space->bodies().size();
    const std::size_t listeners = Options::space->listenerCount();
    // Pooled values and the asset store's skeleton references come back to where they were.
    const std::size_t points = P::allCount(), anglePoints = PWithR::allCount(), lines = Line::allCount(),
                      spans = SimpleLine::allCount();
    const auto skeletonHolds = AssetsStorage::skeletonJsonCountDictionary;
    for (int i = 0; i < 200; ++i) {
        Game::onRestartGame();
        ASSERT_TRUE(run.until([] { return Game::inst() == nullptr; }, 5)) << i;
        ASSERT_TRUE(run.until([] { return Game::inst() && Game::inst()->built(); }, 30)) << i;
    }
    EXPECT_EQ(RectModelNew::allCount(), models);
    EXPECT_EQ(StartClass::windows->numChildren(), windows);
    EXPECT_LE(StartClass::effects->numChildren(), effects + 1);
    EXPECT_EQ(Options::magnetArr.size(), 1u);
    EXPECT_EQ(Options::space->bodies().size(), bodies);
    EXPECT_EQ(Options::space->listenerCount(), listeners);
    EXPECT_EQ(P::allCount(), points);
    EXPECT_EQ(PWithR::allCount(), anglePoints);
    EXPECT_EQ(Line::allCount(), lines);
    EXPECT_EQ(SimpleLine::allCount(), spans);
    EXPECT_EQ(AssetsStorage::skeletonJsonCountDictionary, skeletonHolds);
    Game::onOutToMap();
    ASSERT_TRUE(run.until([] { return StartClass::menu() && StartClass::menu()->built(); }));
    EXPECT_EQ(Options::space, nullptr);
    EXPECT_TRUE(Options::magnetArr.empty());
    EXPECT_EQ(Options::pauseManager, nullptr);
    EXPECT_EQ(Options::eventStatisticManager->length(), 0u);
}

}  // namespace
