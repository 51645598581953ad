// The level windows in running levels of the sample pack: the start window from the
// map's "clickLevel", the win and lose windows of a level's end, the pause window and
// its sound toggles. Frames are stepped by hand; taps go through the stage.
#include <gtest/gtest.h>

#include "Options.h"
#include "UIControls/menu/Menu.h"
#include "UIControls/menu/SideMenus.h"
#include "UIControls/soundHead/SoundHeadUI.h"
#include "UIControls/window/BottomPanel.h"
#include "UIControls/window/LevelWindows.h"
#include "UIControls/window/NoLevelWindow.h"
#include "UIControls/window/StartWindow.h"
#include "engine/audio/SoundGroup.h"
#include "engine/runtime/Log.h"
#include "game/Objects/collect/HOPoint.h"
#include "game/layers/LevelLayers.h"
#include "engine/runtime/Trace.h"
#include "managers/GameModeManager.h"
#include "managers/PuzzleManager.h"
#include "models/LevelsModel.h"
#include "models/PuzzleModel.h"
#include "models/SettingsModel.h"
#include "storage/AssetsStorage.h"
#include "tests/src/game/LevelRun.h"

#include <fstream>
#include <sstream>

using namespace tristate;
using testsupport::LevelRun;
namespace display = engine::display;

namespace {

class LevelWindows : public ::testing::Test {
protected:
    void SetUp() override { engine::setLogEcho(false); }
    void TearDown() override { engine::setLogEcho(true); }
    // Taps the middle of an object on the stage.
    static void tap(display::DisplayObject& object) {
        const auto box = object.bounds(nullptr);
        tapAt(box.x + box.width / 2, box.y + box.height / 2);
    }
    static void tapAt(float x, float y) {
        auto& stage = Main::framework()->stage();
        stage.handleTouch(display::TouchPhase::Began, x, y);
        stage.handleTouch(display::TouchPhase::Ended, x, y);
    }
    static int frames(double seconds) { return static_cast<int>(seconds * 30 + 0.5); }
    // A level built, then the map opened over it, as after leaving a level.
    static void openMap(LevelRun& run) {
        ASSERT_TRUE(run.untilBuilt());
        StartClass::openMenu();
        ASSERT_TRUE(run.until([] { return StartClass::menu() && StartClass::menu()->built() && !Game::inst(); }));
    }
    testsupport::LevelFolder folder;
};

std::string currentAnimation(HeldSkeletonDisplay* skeleton) {
    auto entry = skeleton ? skeleton->state().getCurrent(0) : nullptr;
    return entry ? entry->name() : std::string();
}

}  // namespace

TEST_F(LevelWindows, StartWindowShowsTheLevelsModeAndPlaysIt) {
    struct Case {
        const char* level;
        const char* mode;
        const char* title;
    };
    for (const Case& c : {Case{"1", "NormalGameMode", "Collect 3 atoms"}, Case{"4", "SmallLightGameMode", "Rescue 3 fireflies"},
                          // Configured with the count -1: the title names the three fireflies the level places.
                          Case{"12", "SmallLightGameMode", "Rescue 3 fireflies"}}) {
        LevelRun run(folder.path, "1", "NormalGameMode", TRISTATE_SAMPLE_ASSETS, "12");
        openMap(run);
        // The star shows lit when either mode's star is stored, whatever mode is offered.
        Options::levelsModel->saveSmallLightGameResult(engine::formats::Value::parse(R"({"star": true, "count": 3})"),
                                                       *LevelRef::parse(c.level));
        StartClass::menu()->dispatchEventWith(Menu::CLICK_LEVEL, false, std::string(c.level));
        auto* window = Options::startWindow;
        ASSERT_NE(window, nullptr);
        const bool fireflies = std::string(c.mode) == "SmallLightGameMode";
        EXPECT_EQ(window->gameModeType(), c.mode);
        EXPECT_TRUE(window->needShowStarNormal());
        EXPECT_EQ(window->normalTab()->visible(), !fireflies);
        EXPECT_EQ(window->smallLightTab()->visible(), fireflies);
        auto* shownTab = fireflies ? static_cast<GameModeTabView*>(window->smallLightTab())
                                   : static_cast<GameModeTabView*>(window->normalTab());
        EXPECT_EQ(shownTab->titleText()->text(), c.title);
        EXPECT_EQ(window->normalTab()->atomsHOHView()->atoms().size(), 3u);
        EXPECT_TRUE(window->normalTab()->atomsHOHView()->atoms()[0]->isJoy());
        EXPECT_EQ(window->levelTextField()->text(), std::string("Level ") + c.level);
        EXPECT_FALSE(window->needCloseBg());
        run.frames(frames(1.0));
        EXPECT_EQ(currentAnimation(window->starBubble()->star()), "idle_star");
        // The play button answers only once the content has faded in (about 2 s after show).
        tap(*window->playButton());
        EXPECT_FALSE(window->playListening());
        run.frames(frames(1.2));
        ASSERT_TRUE(window->playListening());
        tap(*window->playButton());
        EXPECT_FALSE(window->playListening());
        ASSERT_TRUE(run.until([] { return Game::inst() && Game::inst()->built(); }, 200));
        EXPECT_EQ(Options::levelID.id(), c.level);
        EXPECT_EQ(Options::levelID.mode, c.mode);
        EXPECT_EQ(Game::gameModeManager()->gameModeType(), c.mode);
        EXPECT_EQ(Options::startWindow, nullptr);
    }
}

TEST_F(LevelWindows, StartWindowBackStopsThePlayFadeAndClosesOnce) {
    LevelRun run(folder.path, "1", "NormalGameMode");
    openMap(run);
    StartClass::menu()->dispatchEventWith(Menu::CLICK_LEVEL, false, std::string("2"));
    auto* window = Options::startWindow;
    ASSERT_NE(window, nullptr);
    StartClass::menu()->dispatchEventWith(Menu::CLICK_LEVEL, false, std::string("3"));  // one window at a time
    EXPECT_EQ(Options::startWindow, window);
    EXPECT_EQ(window->levelID(), LevelRef{2});
    std::weak_ptr<display::DisplayObject> weak = window->weak_from_this();
    tapAt(20, 300);  // the background takes no tap
    run.frames(frames(2.1));
    EXPECT_EQ(Options::startWindow, window);
    window->onPlay();
    run.frames(frames(0.5));
    const float alpha = window->alpha();
    EXPECT_LT(alpha, 1.f);
    window->onBackButtonTriggered();
    window->onBackButtonTriggered();  // a second back restarts the fade from where it stands
    run.frames(1);
    EXPECT_LE(window->alpha(), alpha);
    ASSERT_TRUE(run.until([] { return Options::startWindow == nullptr; }, frames(0.4)));
    EXPECT_TRUE(weak.expired());
    run.frames(frames(1.5));
    EXPECT_EQ(Game::inst(), nullptr);  // the level never started
    EXPECT_NE(StartClass::menu(), nullptr);
}

TEST_F(LevelWindows, WinWindowTitleAndStarFollowTheResult) {
    struct Case {
        const char* name;
        const char* level;
        const char* mode;
        const char* stored;  // the result stored before the win (atoms, or the firefly result), or null
        int taken;           // atoms of this run (normal mode)
        const char* title;
        bool animatedStar;
        const char* time;
    };
    const Case cases[] = {
        {"first full win", "4", "NormalGameMode", nullptr, 3, "AWESOME!", true, "00:00"},
        {"two atoms on a starred level", "4", "NormalGameMode", R"(["H","O","H"])", 2, "Collect 3 atoms", false, "00:00"},
        {"firefly win", "4", "SmallLightGameMode", nullptr, 0, "AWESOME!", false, "0/3"},
        // Level 12 is configured with the count -1: the level plays to its three fireflies.
        {"firefly win below the stored result", "12", "SmallLightGameMode", R"({"star": true, "count": 3})", 0,
         "Rescue 3 fireflies", false, "0/3"},
    };
    for (const Case& c : cases) {
        LevelRun run(folder.path, c.level, c.mode, TRISTATE_SAMPLE_ASSETS, c.level);
        ASSERT_TRUE(run.untilBuilt());
        const bool fireflies = std::string(c.mode) == "SmallLightGameMode";
        if (c.stored && fireflies)
            Options::levelsModel->saveSmallLightGameResult(engine::formats::Value::parse(c.stored), *LevelRef::parse(c.level));
        else if (c.stored)
            Options::levelsModel->saveNormalGameResult(engine::formats::Value::parse(c.stored), *LevelRef::parse(c.level));
        for (int i = 0; i < c.taken; ++i)
            Options::hoPointLayer->someArr[static_cast<std::size_t>(i)]->setState(HOPoint::PICKED_UP);
        Game::initWinLoseWindow(true, "", true);
        auto* window = Options::winWindow;
        ASSERT_NE(window, nullptr) << c.name;
        auto* tab = fireflies ? static_cast<GameModeTabView*>(window->smallLightTab())
                              : static_cast<GameModeTabView*>(window->normalTab());
        EXPECT_TRUE(tab->visible()) << c.name;
        EXPECT_EQ(tab->titleText()->text(), c.title) << c.name;
        EXPECT_EQ(window->timeText()->text(), c.time) << c.name;
        EXPECT_EQ(window->starBubble()->withShow(), c.animatedStar) << c.name;
        if (!fireflies) {
            EXPECT_EQ(window->normalTab()->atomsHOHView()->atoms().size(), static_cast<std::size_t>(c.taken)) << c.name;
        }
        EXPECT_EQ(Game::bottomPanel()->parent(), StartClass::windows.get());
        EXPECT_GT(StartClass::windows->childIndex(Game::bottomPanel().get()), StartClass::windows->childIndex(window));
        run.frames(frames(0.6));
        // An animated entrance plays "appear"; a settled one loops with the level's star.
        EXPECT_EQ(currentAnimation(window->starBubble()->star()), c.animatedStar ? "appear" : "idle_star") << c.name;
        EXPECT_FALSE(Game::bottomPanel()->visible());
        run.frames(frames(1.5));
        EXPECT_FLOAT_EQ(Game::bottomPanel()->alpha(), 1.f) << c.name;
        EXPECT_TRUE(Game::bottomPanel()->nextButton->visible());
        EXPECT_FALSE(Game::bottomPanel()->playButton->visible());
    }
}

TEST_F(LevelWindows, WinWindowExitsPassTheRateUsGate) {
    LevelRun run(folder.path, "4", "NormalGameMode");
    ASSERT_TRUE(run.untilBuilt());
    std::function<void()> held;
    int gates = 0;
    WinWindow::openRateUs = [&](std::function<void()> action) {
        ++gates;
        held = std::move(action);
    };
    Game::initWinLoseWindow(true, "", true);
    Options::countGame = 3;  // the configuration's countForRateUs
    auto* window = Options::winWindow;
    ASSERT_NE(window, nullptr);
    tapAt(20, 300);  // during the background fade: nothing
    run.frames(frames(0.6));
    tapAt(20, 300);  // the background tap is next, also while "appear" plays
    tapAt(20, 300);
    run.frames(frames(0.4));
    EXPECT_EQ(gates, 1);
    EXPECT_EQ(Options::countGame, 0);
    // Next shows the level's head over the stopped level while the window fades out.
    ASSERT_NE(Options::soundHeadUI, nullptr);
    EXPECT_EQ(Options::soundHeadUI->parent(), static_cast<display::DisplayObjectContainer*>(Game::inst()));
    EXPECT_FALSE(Menu::openLevelID.has_value());  // the action waits for the rate-us screen
    EXPECT_FALSE(window->visible());
    EXPECT_TRUE(window->isOpen());  // faded out, still on the layer for the back key
    held();
    EXPECT_EQ(Menu::openLevelID, LevelRef{5});
    ASSERT_TRUE(run.until([] { return StartClass::menu() != nullptr && Game::inst() == nullptr; }, 60));
    EXPECT_EQ(Options::winWindow, nullptr);
}

TEST_F(LevelWindows, WinWindowGateOffAndTheLastLevelsCrossPromotion) {
    LevelRun run(folder.path, "4", "NormalGameMode");
    ASSERT_TRUE(run.untilBuilt());
    int gates = 0;
    WinWindow::openRateUs = [&](std::function<void()>) { ++gates; };
    Options::settingsModel->saveIsNeedRateUs(false);
    Options::levelID = LevelRef{80};
    Game::initWinLoseWindow(true, "", true);
    Options::countGame = 10;
    auto* window = Options::winWindow;
    ASSERT_NE(window, nullptr);
    run.frames(frames(2.2));
    ASSERT_TRUE(Game::bottomPanel()->nextButton->visible());
    tap(*Game::bottomPanel()->nextButton);
    // After the last level: the cross-promotion screen over the live window, no fade, no gate.
    ASSERT_NE(CrossPromoMenu::inst, nullptr);
    EXPECT_TRUE(CrossPromoMenu::isOpen());
    run.frames(frames(0.5));
    EXPECT_FLOAT_EQ(window->alpha(), 1.f);
    CrossPromoMenu::inst->close();
    tap(*Game::bottomPanel()->homeButton);
    run.frames(frames(0.4));
    EXPECT_EQ(gates, 0);  // the stored flag is off: home runs at once
    ASSERT_TRUE(run.until([] { return StartClass::menu() != nullptr && Game::inst() == nullptr; }, 60));
}

TEST_F(LevelWindows, LoseWindowShowsTheRunningModeAndReplaysInIt) {
    LevelRun run(folder.path, "4", "SmallLightGameMode");
    ASSERT_TRUE(run.untilBuilt());
    Game::initWinLoseWindow(false, "", true);  // a death names no mode
    auto* window = Options::loseWindow;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->gameModeType(), "SmallLightGameMode");
    ASSERT_NE(window->skeleton(), nullptr);
    EXPECT_EQ(window->skeleton()->skeleton().skin()->name, "face_off");
    run.frames(frames(0.6));
    ASSERT_NE(window->leftNumTF(), nullptr);
    EXPECT_EQ(window->leftNumTF()->text(), "0");
    EXPECT_EQ(window->leftNumTF()->color(), 0xFF0000u);
    EXPECT_EQ(window->rightNumTF()->text(), "3");
    EXPECT_EQ(window->loseTF()->text(), "YOU LOSE!");
    // A background tap before the texts show replays after a 1 s fade, in the running mode.
    tapAt(20, 300);
    run.frames(frames(1.1));
    ASSERT_TRUE(run.until([] { return Game::inst() && Game::inst()->built(); }, 200));
    EXPECT_EQ(Game::gameModeManager()->gameModeType(), "SmallLightGameMode");
    EXPECT_EQ(Options::loseWindow, nullptr);
    EXPECT_EQ(Game::bottomPanel(), nullptr);
}

TEST_F(LevelWindows, LoseWindowBackDuringTheReplayFadeLeavesHome) {
    LevelRun run(folder.path, "1", "NormalGameMode");
    ASSERT_TRUE(run.untilBuilt());
    Game::initWinLoseWindow(false, "", true);
    auto* window = Options::loseWindow;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->skeleton()->skeleton().skin()->name, "face_on");
    EXPECT_EQ(window->leftNumTF(), nullptr);  // no count in the normal mode
    run.frames(frames(2.1));
    window->onCloseWindow();
    run.frames(frames(0.5));
    window->onHome();
    ASSERT_TRUE(run.until([] { return StartClass::menu() != nullptr && Game::inst() == nullptr; }, frames(0.5)));
    EXPECT_EQ(Game::gameSession().result, "lose");
    run.frames(frames(1));
    EXPECT_EQ(Game::inst(), nullptr);  // no replay afterwards
}

TEST_F(LevelWindows, PauseTogglesReachTheGroupsAtOnceAndResumeRestartsTheLevel) {
    LevelRun run(folder.path, "1", "NormalGameMode");
    ASSERT_TRUE(run.untilBuilt());
    Game::inst()->onMenuTap();
    auto* window = Options::pauseWindow;
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(Options::isShowWindow);
    EXPECT_TRUE(Options::inPause);
    run.frames(frames(1.2));
    auto* toggles = window->soundButtons();
    auto* settings = Options::settingsModel.get();
    auto* music = AssetsStorage::musicManager;
    auto* sounds = AssetsStorage::soundsManager;
    struct Step {
        const char* button;
        double music, sounds;
        bool musicCross, soundCross;
    };
    // Sound is the master switch of both; music switches the music alone.
    for (const Step& s : {Step{"sound", 0, 0, true, true}, Step{"music", 1, 0, false, true}, Step{"sound", 1, 1, false, false}}) {
        tap(std::string(s.button) == "sound" ? *toggles->soundButton : *toggles->musicButton);
        EXPECT_DOUBLE_EQ(settings->musicVolume(), s.music) << s.button;
        EXPECT_DOUBLE_EQ(settings->soundsVolume(), s.sounds) << s.button;
        EXPECT_FLOAT_EQ(music->masterVolume(), static_cast<float>(s.music)) << s.button;
        EXPECT_FLOAT_EQ(sounds->masterVolume(), static_cast<float>(s.sounds)) << s.button;
        EXPECT_EQ(toggles->musicOverlay() != nullptr, s.musicCross) << s.button;
        EXPECT_EQ(toggles->soundOverlay() && toggles->soundOverlay()->name() == "settings/music_off_cross", s.soundCross);
    }
    EXPECT_EQ(toggles->soundOverlay()->name(), "settings/sound_waves");
    // A stored volume between 0 and 1 shows neither; the next tap turns it off.
    settings->saveSoundsVolume(0.5);
    toggles = nullptr;
    // Two resume requests (the back key during the fade): the level resumes once, and the
    // window that its own completion removes is not touched afterwards.
    window->onResumeButtonTriggered();
    run.frames(3);
    window->onResumeButtonTriggered();
    ASSERT_TRUE(run.until([] { return Options::pauseWindow == nullptr; }, frames(0.5)));
    EXPECT_FALSE(Options::inPause);
    EXPECT_FALSE(Options::isShowWindow);
    EXPECT_EQ(Game::bottomPanel(), nullptr);
    run.frames(10);
    EXPECT_FALSE(Options::inPause);
    Game::inst()->onMenuTap();
    run.frames(frames(1.2));
    auto* again = Options::pauseWindow->soundButtons();
    EXPECT_EQ(again->soundOverlay(), nullptr);
    tap(*again->soundButton);
    EXPECT_DOUBLE_EQ(settings->soundsVolume(), 0);
    EXPECT_DOUBLE_EQ(settings->musicVolume(), 0);
}

TEST_F(LevelWindows, AnEndUnderThePauseWindowReplacesItWithTheLoseWindow) {
    LevelRun run(folder.path, "1", "NormalGameMode");
    ASSERT_TRUE(run.untilBuilt());
    Game::inst()->onMenuTap();
    std::weak_ptr<display::DisplayObject> pause = Options::pauseWindow->weak_from_this();
    run.frames(frames(0.3));
    Options::pauseWindow->onResumeButtonTriggered();  // its fade is running when the end arrives
    Game::initWinLoseWindow(false, "", true);
    EXPECT_EQ(Options::pauseWindow, nullptr);
    EXPECT_TRUE(pause.expired());
    ASSERT_NE(Options::loseWindow, nullptr);
    EXPECT_EQ(BottomPanel::inst()->type(), "forLose");
    run.frames(frames(1));
    EXPECT_TRUE(Options::inPause);  // the resume never ran
    EXPECT_NE(Options::loseWindow, nullptr);
}

TEST_F(LevelWindows, NoLevelWindowClosesOnlyByItsButtonOnceShown) {
    LevelRun run(folder.path, "1", "NormalGameMode");
    openMap(run);
    auto window = BaseWindow::make<NoLevelWindow>();
    Options::noLevelWindow = window.get();
    StartClass::windows->addChild(window);
    window->show();
    std::weak_ptr<display::DisplayObject> weak = window;
    run.frames(frames(0.6));
    EXPECT_FLOAT_EQ(window->bgShadow()->alpha(), 0.5f);
    EXPECT_EQ(window->text()->text(), "Level is under\nconstruction");
    tapAt(20, 300);               // the background never closes it
    tap(*window->closeButton());  // nor the button while the content fades in
    EXPECT_FALSE(window->closeListening());
    run.frames(frames(0.5));
    EXPECT_FLOAT_EQ(window->picture()->alpha(), 1.f);
    ASSERT_TRUE(window->closeListening());
    EXPECT_EQ(Options::noLevelWindow, window.get());
    tap(*window->closeButton());
    EXPECT_FALSE(window->closeListening());
    run.frames(frames(0.15));
    EXPECT_EQ(Options::noLevelWindow, window.get());  // fading out
    window.reset();
    ASSERT_TRUE(run.until([] { return Options::noLevelWindow == nullptr; }, frames(0.3)));
    EXPECT_TRUE(weak.expired());

    // The map's disposal removes an open one at once.
    auto again = BaseWindow::make<NoLevelWindow>();
    Options::noLevelWindow = again.get();
    StartClass::windows->addChild(again);
    again->show();
    StartClass::openGlobalMenu();  // the title screen closes the map
    EXPECT_EQ(Options::noLevelWindow, nullptr);
    EXPECT_TRUE(again->isDisposed());
    EXPECT_EQ(again->parent(), nullptr);
    run.frames(frames(1));  // no fade of the disposed window runs
}

TEST_F(LevelWindows, PuzzleBubbleShowsItsCountOrTickAfterTwoAndAHalfSecondsAndThePieceAfterTwo) {
    LevelRun run(folder.path, "1", "NormalGameMode");
    ASSERT_TRUE(run.untilBuilt());
    struct Case {
        int collected, total;
        bool all;
        const char* text;
    };
    for (const Case& c : {Case{2, 3, false, "2/3"}, Case{3, 3, true, ""}, Case{1, 1, true, ""}}) {
        auto bubble = std::make_shared<BubleView>();
        EXPECT_EQ(bubble->setPuzzleCount(c.collected, c.total), c.all);
        bubble->showComplete();
        run.frames(frames(1.9));
        EXPECT_FALSE(bubble->puzzlePart()->visible());
        run.frames(frames(0.2));
        EXPECT_TRUE(bubble->puzzlePart()->visible());
        EXPECT_FALSE(bubble->tick()->visible() || bubble->text()->visible());
        run.frames(frames(0.5));
        EXPECT_EQ(bubble->tick()->visible(), c.all);
        EXPECT_EQ(bubble->text()->visible(), !c.all);
        EXPECT_EQ(bubble->text()->text(), c.text);
        bubble->dispose();
    }
    // Disposal cancels the pending calls.
    auto bubble = std::make_shared<BubleView>();
    bubble->setPuzzleCount(1, 2);
    bubble->showComplete();
    bubble->dispose();
    run.frames(frames(3));
}

// The win window after a run that won the level's puzzle piece (sample level 4 holds
// piece 102 in slot 1). The window's own head is a plain sprite that records its lines.
class PuzzleTutorial : public LevelWindows {
protected:
    void SetUp() override {
        LevelWindows::SetUp();
        installHead();
    }
    // Again after each run: a run's end resets the process statics.
    void installHead() {
        WinWindow::ownHead.make = [this] {
            auto head = display::makeSprite();
            head->addChild(std::make_shared<display::Quad>(80, 80, 0xFFFFFF));
            heads.push_back(head);
            return head;
        };
        WinWindow::ownHead.talk = [this](display::DisplayObject&, const std::string& line) { lines.push_back(line); };
    }
    // A level run in which the piece was won (alone, or after `storedBefore` earlier pieces).
    static void winWithPiece(int storedBefore) {
        if (storedBefore) Options::puzzleModel->setNumAssembledParts(storedBefore);
        Options::puzzleManager->collectPuzzleItem(1);
        Game::initWinLoseWindow(true, "", true);
    }
    std::vector<std::shared_ptr<display::Sprite>> heads;
    std::vector<std::string> lines;
};

TEST_F(PuzzleTutorial, TheFirstPieceHoldsTheButtonsUntilItIsTapped) {
    LevelRun run(folder.path, "4", "NormalGameMode");
    ASSERT_TRUE(run.untilBuilt());
    const std::string tracePath = (folder.path / "trace.jsonl").string();
    std::string error;
    ASSERT_TRUE(engine::Trace::instance().open(tracePath, error)) << error;
    winWithPiece(0);
    engine::Trace::instance().close();
    auto* window = Options::winWindow;
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_EQ(heads[0]->parent(), window);  // the head shows from the first frame
    ASSERT_NE(window->tutorialFinger(), nullptr);
    EXPECT_EQ(window->tutorialFinger()->parent(), StartClass::overWindows.get());
    EXPECT_EQ(window->puzzleBubble()->parent(), window);
    {
        std::ifstream in(tracePath);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_NE(text.str().find(
                      R"("name":"puzzles-level","parameters":{"currentLevel":5,"level":4,"result":"true","type":"collected"})"),
                  std::string::npos)
            << text.str();
    }
    // The finger taps over the piece once "appear" ends; the line follows half a second later.
    ASSERT_TRUE(run.until([&] { return window->isTuttorial; }, frames(2)));
    EXPECT_TRUE(window->tutorialFinger()->visible());
    EXPECT_TRUE(lines.empty());
    run.frames(frames(0.6));
    EXPECT_EQ(lines, std::vector<std::string>{"t101"});
    run.frames(frames(2));
    EXPECT_FALSE(window->buttonsListening());
    EXPECT_FLOAT_EQ(Game::bottomPanel()->alpha(), 1.f);
    tapAt(20, 300);  // the background takes no next while the tutorial holds the window
    tap(*Game::bottomPanel()->nextButton);
    run.frames(frames(0.5));
    EXPECT_TRUE(window->visible());
    EXPECT_FALSE(Menu::openLevelID.has_value());
    ASSERT_TRUE(window->puzzleBubble()->puzzlePart()->visible());
    EXPECT_TRUE(window->puzzleBubble()->tick()->visible());  // the level's one piece is won
    tap(*window->puzzleBubble()->puzzlePart());
    ASSERT_NE(PuzzleMenu::inst, nullptr);
    EXPECT_FALSE(window->isTuttorial);
    EXPECT_EQ(window->tutorialFinger(), nullptr);
    EXPECT_TRUE(window->buttonsListening());
    // The gallery loads its pictures and shows over the window.
    ASSERT_TRUE(run.until([] { return PuzzleMenu::inst && PuzzleMenu::inst->built(); }, frames(2)));
    EXPECT_EQ(PuzzleMenu::inst->parent(), StartClass::windows.get());
    PuzzleMenu::inst->close();
    run.frames(2);
    // Home takes the own head off at once; the head goes with the window, not leaked.
    tap(*Game::bottomPanel()->homeButton);
    EXPECT_EQ(heads[0]->parent(), nullptr);
    EXPECT_FALSE(heads[0]->isDisposed());
    ASSERT_TRUE(run.until([] { return StartClass::menu() != nullptr && Game::inst() == nullptr; }, 60));
    EXPECT_TRUE(heads[0]->isDisposed());
}

TEST_F(PuzzleTutorial, WhenTheTutorialRunsAndWhatItSays) {
    struct Case {
        const char* name;
        const char* progress;  // the stored current level
        int storedBefore;      // pieces stored before this run's
        bool backBeforeVoice;
        bool finger;
        const char* line;  // or null
    };
    const Case cases[] = {
        {"first piece, current level 10 or above", "12", 0, false, true, nullptr},
        {"second piece of a life", "4", 1, false, false, nullptr},
        {"back key before the line", "4", 0, true, true, nullptr},
    };
    for (const Case& c : cases) {
        heads.clear(), lines.clear();
        testsupport::LevelFolder fresh;  // no piece stored by an earlier case
        LevelRun run(fresh.path, "4", "NormalGameMode", TRISTATE_SAMPLE_ASSETS, c.progress);
        installHead();
        ASSERT_TRUE(run.untilBuilt()) << c.name;
        winWithPiece(c.storedBefore);
        auto* window = Options::winWindow;
        ASSERT_NE(window, nullptr) << c.name;
        EXPECT_EQ(window->tutorialFinger() != nullptr, c.finger) << c.name;
        EXPECT_EQ(heads.size(), c.finger ? 1u : 0u) << c.name;
        run.until([&] { return window->isTuttorial; }, frames(2));
        EXPECT_EQ(window->isTuttorial, c.finger) << c.name;
        if (c.backBeforeVoice) {
            ASSERT_EQ(heads.size(), 1u);
            window->onHome();
            EXPECT_EQ(heads[0]->parent(), nullptr);
        }
        run.frames(frames(1));
        EXPECT_EQ(lines.size(), c.line ? 1u : 0u) << c.name;
        if (c.backBeforeVoice) {
            ASSERT_TRUE(run.until([] { return StartClass::menu() != nullptr && Game::inst() == nullptr; }, 60)) << c.name;
            EXPECT_TRUE(heads[0]->isDisposed()) << c.name;
            continue;
        }
        run.frames(frames(1));
        EXPECT_EQ(window->buttonsListening(), !c.finger) << c.name;
        EXPECT_TRUE(window->puzzleBubble()->puzzlePart()->visible()) << c.name;
    }
}

TEST_F(PuzzleTutorial, ARunWithoutAPieceShowsNoBubble) {
    LevelRun run(folder.path, "4", "NormalGameMode");
    ASSERT_TRUE(run.untilBuilt());
    Game::initWinLoseWindow(true, "", true);
    auto* window = Options::winWindow;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->puzzleBubble()->parent(), nullptr);
    EXPECT_EQ(window->tutorialFinger(), nullptr);
    EXPECT_TRUE(heads.empty());
    run.frames(frames(2.2));
    EXPECT_TRUE(window->buttonsListening());
}

TEST_F(LevelWindows, AnExitDuringTheEntranceIsNotUndoneByIt) {
    enum Kind { Pause, Lose, Win };
    struct Case {
        const char* name;
        Kind kind;
        double at;  // seconds after show
    };
    const Case cases[] = {
        {"pause resumed by the back key in the background fade", Pause, 0.4},
        {"pause resumed as appear starts", Pause, 0.5},
        {"lose window home in the background fade", Lose, 0.4},
        {"win window home in the background fade", Win, 0.4},
        {"win window home in the delay before the content", Win, 1.2},
    };
    for (const Case& c : cases) {
        LevelRun run(folder.path, "1", "NormalGameMode");
        ASSERT_TRUE(run.untilBuilt()) << c.name;
        if (c.kind == Pause) Game::inst()->onMenuTap();
        else Game::initWinLoseWindow(c.kind == Win, "", true);
        run.frames(frames(c.at));
        if (c.kind == Pause) {
            Options::pauseWindow->onResumeButtonTriggered();
            ASSERT_TRUE(run.until([] { return Options::pauseWindow == nullptr; }, frames(0.5))) << c.name;
            EXPECT_FALSE(Options::inPause) << c.name;
        } else {
            if (c.kind == Win) Options::winWindow->onHome();
            else Options::loseWindow->onHome();
            ASSERT_TRUE(run.until([] { return StartClass::menu() != nullptr && Game::inst() == nullptr; }, frames(0.6)))
                << c.name;
        }
    }
}

TEST_F(PuzzleTutorial, APieceTappedDuringAnExitLeavesTheButtonsDead) {
    LevelRun run(folder.path, "4", "NormalGameMode");
    ASSERT_TRUE(run.untilBuilt());
    winWithPiece(0);
    auto* window = Options::winWindow;
    ASSERT_NE(window, nullptr);
    run.frames(frames(2.7));
    ASSERT_TRUE(window->puzzleBubble()->puzzlePart()->visible());
    window->onHome();  // the back key while the tutorial holds the window
    run.frames(2);
    tap(*window->puzzleBubble()->puzzlePart());
    EXPECT_FALSE(window->buttonsListening());
    EXPECT_NE(PuzzleMenu::inst, nullptr);
    PuzzleMenu::inst->close();
    ASSERT_TRUE(run.until([] { return StartClass::menu() != nullptr && Game::inst() == nullptr; }, frames(0.6)));
}

TEST_F(LevelWindows, TheBackKeyOverTheRateUsScreenGoesOnWithTheExitItInterrupted) {
    LevelRun run(folder.path, "4", "NormalGameMode");
    ASSERT_TRUE(run.untilBuilt());
    Game::initWinLoseWindow(true, "", true);
    Options::countGame = 3;  // the configuration's countForRateUs
    auto* window = Options::winWindow;
    ASSERT_NE(window, nullptr);
    run.frames(frames(2.2));
    tap(*Game::bottomPanel()->nextButton);
    run.frames(frames(0.4));
    ASSERT_TRUE(RateUsMenu::isOpen());
    ASSERT_NE(StartClass::inst(), nullptr);
    // The faded win window takes no touches: the back key must not leave the player under
    // it, so it closes the dialog and runs the next the dialog interrupted.
    EXPECT_EQ(StartClass::inst()->onBackKey(), "RateUsMenu.onBack");
    EXPECT_FALSE(RateUsMenu::isOpen());
    ASSERT_TRUE(run.until([] { return StartClass::menu() != nullptr && Game::inst() == nullptr; }, frames(0.6)));
    EXPECT_EQ(Options::winWindow, nullptr);
    EXPECT_FALSE(RateUsMenu::isOpen());  // the count was reset: no second gate
}
