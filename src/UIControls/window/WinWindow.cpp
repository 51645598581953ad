/*
 * Shows the result of a won level and leads out of it to the map, a replay or the next level. The
 * constructor records the level, the mode and the star state, init() lays out hidden content, and
 * showComplete() plays the frame before contentFade() reveals the layers and turns the buttons on.
 * An exit turns the buttons off, fades the window with the bottom panel and passes its action
 * through onRateUsMenu(), which runs it or gives it to the rating dialog. While the puzzle
 * tutorial runs, the buttons wait for a tap on the puzzle piece. The four main buttons come from
 * the shared BottomPanel.
 */
#include "UIControls/window/WinWindow.h"

#include <string>
#include <utility>

#include "Options.h"
#include "UIControls/menu/Menu.h"
#include "UIControls/menu/SideMenus.h"
#include "UIControls/soundHead/SoundHeadUI.h"
#include "UIControls/window/BottomPanel.h"
#include "com/utility/LevelRef.h"
#include "constants/GameModeType.h"
#include "engine/audio/SoundInstance.h"
#include "engine/display/Framework.h"
#include "engine/formats/Value.h"
#include "engine/runtime/Trace.h"
#include "game/Game.h"
#include "game/layers/LevelLayers.h"
#include "managers/FBManager.h"
#include "managers/GameModeManager.h"
#include "managers/PuzzleManager.h"
#include "managers/ScreenNavigation.h"
#include "models/ConfigModel.h"
#include "models/LevelsModel.h"
#include "models/ProgressModel.h"
#include "models/PuzzleModel.h"
#include "models/ResoursesModel.h"
#include "models/SettingsModel.h"
#include "statistic/AnalyticsManager.h"
#include "utils/ScreenMetrics.h"

namespace tristate {

namespace display = engine::display;

namespace {
void traceAction(const char* action, const std::string& level = "") {
    engine::trace("windowAction", {{"window", "WinWindow"}, {"action", action}, {"level", level}});
}

engine::display::DisplayObjectPtr makeOwnHead() { return std::make_shared<SoundHeadUI>(); }

// A head made by a replaced ownHead.make that is not a SoundHeadUI stays silent here.
void talkThrough(engine::display::DisplayObject& head, const std::string& line) {
    if (auto* talking = dynamic_cast<SoundHeadUI*>(&head)) talking->talkSound(line);
}

// The level's head, hidden with the top panel at the level's end, moved onto the level's
// display under the windows layer, so that it shows at its place as the window fades out.
void showLevelHead() {
    auto* head = Options::soundHeadUI;
    auto* level = Game::inst();
    if (!head || !level) return;
    // The parent takes a shared pointer while Options holds a bare one, so the head is locked
    // first; if that fails, nothing is moved.
    if (auto keep = head->weak_from_this().lock()) level->addChild(keep);
}

// The dialog runs the exit's action when it is left; a dialog already open keeps its own.
void openRateUsScreen(std::function<void()> action) {
    auto menu = RateUsMenu::open(std::move(action));
    if (ScreenNavigation::windows) ScreenNavigation::windows->addChild(menu);
}
}  // namespace

std::function<void(std::function<void()>)> WinWindow::openRateUs = openRateUsScreen;
WinWindow::OwnHead WinWindow::ownHead{makeOwnHead, talkThrough};

void WinWindow::resetStatics() {
    openRateUs = openRateUsScreen;
    ownHead = {makeOwnHead, talkThrough};
}

// Takes its facts from the global models once, so the window keeps its level and mode whatever
// Options holds later. Missing models are tolerated: without a mode manager the mode is NORMAL,
// and without a levels model needShowStarNormal_ is not set here.
WinWindow::WinWindow(bool needInitStarNormal, bool needInitStarSmallLight, int prevNormalCupType, int prevSmallLightCupType)
    : BaseWindow("WinWindow"),
      needInitStarNormal_(needInitStarNormal),
      prevNormalCupType_(prevNormalCupType),
      prevSmallLightCupType_(prevSmallLightCupType) {
    // Has to come before init(), which takes its four buttons from BottomPanel::inst().
    Game::initBottomPanel("forWin");
    needShowStarSmallLight_ = needInitStarSmallLight;
    levelID_ = Options::levelID;
    gameModeType_ = Game::gameModeManager() ? Game::gameModeManager()->gameModeType() : std::string(GameModeType::NORMAL);
    if (auto* levels = Options::levelsModel.get())
        needShowStarNormal_ = levels->getNormalStarsCount(levelID_) != 0 || levels->getSmallLightStarsCount(levelID_) != 0;
    engine::formats::Value open = {{"page", "WinWindow"}, {"level", levelID_.number}};
    if (Options::progressModel) open["currentLevel"] = LevelRef::numberOr0(Options::progressModel->currentLevel());
    if (Options::resoursesModel) {
        open["currentEnergy"] = Options::resoursesModel->energy();
        open["currentCrystals"] = Options::resoursesModel->crystals();
    }
    AnalyticsManager::logEvent("open", open);
    bgShadowTexture_ = WindowArt::texture("winBg", WindowArt::PANELS_2);
    needCloseBg_ = true;
}

WinWindow::~WinWindow() {
    // The global pointer is cleared only while it still names this window, so a later window
    // registered there is not lost.
    if (Options::winWindow == this) Options::winWindow = nullptr;
}

// Builds both tabs, the texts and the bubbles, but leaves the three layers at alpha 0 for
// contentFade() to raise. The order of the addChild calls is the drawing order: back layer, frame,
// touch quad, data, front.
void WinWindow::init() {
    BaseWindow::init();
    const float cx = static_cast<float>(ScreenMetrics::halfW()), cy = static_cast<float>(ScreenMetrics::halfH());
    backLayer_ = display::makeSprite();
    dataLayer_ = display::makeSprite();
    frontLayer_ = display::makeSprite();
    for (auto& layer : {backLayer_, dataLayer_, frontLayer_}) layer->setAlpha(0);
    addChild(backLayer_);
    skeleton_ = WindowArt::resultFrame(-25);
    // The frame is a child of the window and not of a layer, because it appears by its own
    // animation before the layers fade in.
    if (skeleton_) addChild(skeleton_);
    touchFalseQuad_ = WindowArt::touchBlocker(430, 350);
    addChild(touchFalseQuad_);
    addChild(dataLayer_);
    addChild(frontLayer_);

    const bool fireflies = gameModeType_ == GameModeType::SMALL_LIGHT;
    // The earlier cup of the mode just played goes to both tabs, also to the one that stays
    // hidden.
    const int prevCup = fireflies ? prevSmallLightCupType_ : prevNormalCupType_;
    std::string time;
    if (fireflies) {
        normalGameModeTabView_ = std::make_shared<NormalGameModeTabView>(AtomsHOHView::ALL_ATOMS_ARRAY, false, levelID_, prevCup);
        const auto* modes = Game::gameModeManager().get();
        // The time field carries the firefly count in this mode: 3 caught of 5 reads "3/5", and a
        // negative count is shown as 0. Without a mode manager it is empty.
        time = modes ? std::to_string(std::max(0, modes->smallLightCount())) + "/" + std::to_string(modes->smallLightMaxCount())
                     : std::string();
    } else {
        const std::vector<std::string> atoms =
            Options::hoPointLayer ? Options::hoPointLayer->endHO() : std::vector<std::string>{};
        // Only a full set of exactly three atoms sets the flag; without a hoPointLayer the list is
        // empty and the flag is false.
        normalGameModeTabView_ = std::make_shared<NormalGameModeTabView>(atoms, atoms.size() == 3, levelID_, prevCup);
        time = Game::timeText();
    }
    smallLightGameModeTabView_ = std::make_shared<SmallLightGameModeTabView>(needShowStarSmallLight_, levelID_, prevCup);
    timeText_ = WindowArt::text(220, 75, time, 30);
    timeText_->setName("timeText");
    // The pivot is half of the 220 x 75 field, so the position below is its centre. The level text
    // is centred only across, with pivot 200 of 400, and its y is the top edge.
    timeText_->setPivot(110, 37.5f);
    timeText_->setPosition(cx, cy + 84);
    levelText_ = WindowArt::text(400, 75, WindowArt::levelText(levelID_), 42);
    levelText_->setName("levelText");
    levelText_->setPivot(200, 0);
    levelText_->setPosition(cx, cy - 180);  // 140 on a landscape screen; over the panel on any

    // The share button is built for the social network but never offered.
    shareButton_ = WindowArt::button("share", WindowArt::PANELS);
    shareButton_->setPosition(static_cast<float>(ScreenMetrics::width()) - shareButton_->width() - 30, cy + 200);
    shareButton_->addEventListener(display::events::kTriggered, [](display::Event&) {
        if (Options::fbManager) Options::fbManager->share();
    });

    // The buttons belong to the panel. The window shares them, and dispose() takes off its
    // listeners and drops the pointers without disposing them.
    if (auto* panel = BottomPanel::inst()) {
        homeButton_ = panel->homeButton;
        replayButton_ = panel->replayButton;
        playButton_ = panel->playButton;
        nextButton_ = panel->nextButton;
    }
    // The four are placed together or not at all, as the offset of the next button needs the
    // replay button's width. Replay and play share one spot, and the end of init() shows replay
    // and hides play.
    if (homeButton_ && replayButton_ && playButton_ && nextButton_) {
        placeButton(*homeButton_, -(homeButton_->width() + BASE_BUTTON_WIDTH_OFFSET), 0);
        placeButton(*replayButton_, 0, 0.6);
        placeButton(*playButton_, 0, 0.6);
        placeButton(*nextButton_, replayButton_->width() + BASE_BUTTON_WIDTH_OFFSET, 0, false);
    }
    if (isShowPuzzleTutorial()) initTutorialAnim();
    dataLayer_->addChild(normalGameModeTabView_);
    dataLayer_->addChild(smallLightGameModeTabView_);
    dataLayer_->addChild(levelText_);
    dataLayer_->addChild(timeText_);
    // The finger lies in a layer above the windows and not inside this one, so it does not leave
    // with the window's children; removeTutorialAnim() has to take it away.
    if (tutorialAnim_ && ScreenNavigation::overWindows) ScreenNavigation::overWindows->addChild(tutorialAnim_);

    starOnBubleNormal_ = std::make_shared<StarOnBubleView>(needInitStarNormal_, gameModeType_ == GameModeType::NORMAL);
    starOnBubleNormal_->setPosition(cx - 17, cy - 25);
    starOnBubleNormal_->setIsOn(true);
    frontLayer_->addChild(starOnBubleNormal_);
    // Where the art would make them meet, the star bubble goes below the goal's title and
    // the time below the bubble and the goal's picture.
    GameModeTabView& tab = fireflies ? static_cast<GameModeTabView&>(*smallLightGameModeTabView_) : *normalGameModeTabView_;
    // The order matters: the bubble gets its final place first, since the time is then set against
    // it. The goal's picture may push the time lower still.
    if (tab.titleText()) WindowArt::keepBelow(*tab.titleText(), *starOnBubleNormal_);
    WindowArt::keepBelow(*starOnBubleNormal_, *timeText_);
    if (auto* picture = tab.goalPicture()) WindowArt::keepBelow(*picture, *timeText_);
    initPuzzleBubble(cx, cy);

    normalGameModeTabView_->setVisible(!fireflies);
    smallLightGameModeTabView_->setVisible(fireflies);
    timeText_->setVisible(true);
    if (replayButton_) replayButton_->setVisible(true);
    if (playButton_) playButton_->setVisible(false);
}

// Starts the bubbles at once and the content later: the first callback waits another 1 s before
// contentFade(), and the second starts the finger if the tutorial applies and its skeleton was
// made.
void WinWindow::showComplete() {
    BaseWindow::showComplete();
    // Set ahead of the calls below, so that the bubble knows whether there is a star before it
    // starts.
    starOnBubleNormal_->needShowStar = needShowStarNormal_;
    if (needInitStarNormal_) {
        starOnBubleNormal_->showComplete();
    } else {
        starOnBubleNormal_->onCompleteWindow();
        starOnBubleNormal_->onStartWindow();
    }
    puzzleBubleView_->showComplete();
    playAppear(
        skeleton_.get(), [this] { delay(1, [this] { contentFade(); }); },
        [this] {
            if (isShowPuzzleTutorial() && tutorialAnim_) startPuzzleTutorial();
        });
}

// True only while puzzle pieces are being collected, and then for exactly one assembled part or
// for the newly completed puzzle "100". init() builds the finger on this answer and contentFade()
// holds the buttons back on it, so it has to stay the same while the window opens.
bool WinWindow::isShowPuzzleTutorial() const {
    auto* puzzles = Options::puzzleManager.get();
    auto* model = Options::puzzleModel.get();
    if (!puzzles || !model || !puzzles->isCollectPuzzleItem) return false;
    return model->numAssembledParts() == 1 || puzzles->isPuzzleAssembledEndNew("100");
}

void WinWindow::initTutorialAnim() {
    tutorialAnim_ = WindowArt::skeleton("Fingers", "Tutorial", "");
    if (tutorialAnim_) tutorialAnim_->setTouchable(false);
    // Without a head factory, or when it returns null, the tutorial goes on with the finger alone.
    if (!ownHead.make) return;
    soundHeadUI = ownHead.make();
    if (!soundHeadUI) return;
    // In the place of the level's head, which the level's end hid with the top panel.
    display::DisplayObject* place =
        Options::soundHeadUI ? static_cast<display::DisplayObject*>(Options::soundHeadUI) : soundHeadUI.get();
    // Sized by the level's head if there is one, else by its own. On a screen 1000 wide, a head of
    // 100 x 80 is centred at x = 1000 - 50 - 5 = 945 and y = 40 + 5 = 45.
    const float w = place->width(), h = place->height();
    soundHeadUI->setPosition(static_cast<float>(ScreenMetrics::width()) - w * 0.5f - 5, h * 0.5f + 5);
    addChild(soundHeadUI);
}

void WinWindow::initPuzzleBubble(float cx, float cy) {
    puzzleBubleView_ = std::make_shared<BubleView>();
    puzzleBubleView_->setPosition(cx + 470, cy - 25);
    // The listener goes through whileAlive, so a tap that reaches the piece after the window has
    // gone does not touch it.
    puzzleBubleView_->puzzlePart()->addEventListener(
        display::events::kTriggered, [fn = whileAlive([this] { onPuzzlePartTriggered(); })](display::Event&) { fn(); });
    auto* puzzles = Options::puzzleManager.get();
    // Outside puzzle mode the view exists but is never added to the window, which lets
    // showComplete() call it without a null check.
    if (!puzzles || !puzzles->isCollectPuzzleItem || !Options::isPuzzleMode) return;
    const bool all =
        puzzleBubleView_->setPuzzleCount(puzzles->getCollectedCountFromLevel(levelID_), puzzles->getCountFromLevel(levelID_));
    try {
        engine::formats::Value event = {{"type", "collected"}, {"result", all ? "true" : "false"}, {"level", levelID_.number}};
        if (Options::progressModel) event["currentLevel"] = Options::progressModel->currentLevelInt();
        AnalyticsManager::logEvent("puzzles-level", event);
    } catch (const std::exception&) {
        // The statistics are never worth failing the window for.
    }
    // Above the content layers, not faded with them: it shows by its own timing.
    addChild(puzzleBubleView_);
}

void WinWindow::startPuzzleTutorial() {
    const float cx = static_cast<float>(ScreenMetrics::halfW()), cy = static_cast<float>(ScreenMetrics::halfH());
    // Back to the setup pose first, so the looping tap does not begin from a pose left by another
    // animation.
    tutorialAnim_->skeleton().setToSetupPose();
    tutorialAnim_->setPosition(cx + 230, cy - 100);
    tutorialAnim_->state().setAnimation(0, "tap_arm", true);
    tutorialAnim_->setVisible(true);
    // From here on onCloseWindow() ignores the background, until the piece is tapped.
    isTuttorial = true;
    engine::trace("puzzleTutorial", {{"window", "WinWindow"}, {"step", "finger"}});
    // The voice follows 0.5 s after the finger. The handle is kept so that removeTutorialAnim()
    // can cancel it when the piece is tapped sooner or the window is disposed.
    if (auto* framework = display::Framework::current())
        voiceCall_ = framework->juggler().subscribeDelayCall([this] { onTutorialVoice(); }, 0.5);
}

// Turns the win jingle down to 0.2 before the checks, so that happens even when no line is spoken.
// The line depends on the player's progress and not on the level shown: a current level of 9 still
// gets it, 10 does not.
void WinWindow::onTutorialVoice() {
    voiceCall_.reset();
    try {
        if (auto jingle = Game::winOneSound()) jingle->setVolume(0.2f);
    } catch (const std::exception&) {
        // A jingle that cannot be turned down plays on as it is.
    }
    if (!Options::progressModel || Options::progressModel->currentLevelInt() >= 10) return;
    if (!soundHeadUI || !ownHead.talk) return;  // an exit took the head away
    std::string line;
    // The first part takes precedence: if both conditions hold, "t101" is spoken.
    if (Options::puzzleModel && Options::puzzleModel->numAssembledParts() == 1) line = "t101";
    else if (Options::puzzleManager && Options::puzzleManager->isPuzzleAssembledEndNew("100")) line = "t201";
    if (line.empty()) return;
    engine::trace("puzzleTutorial", {{"window", "WinWindow"}, {"step", "voice"}, {"line", line}});
    ownHead.talk(*soundHeadUI, line);
}

// The way out of the tutorial: it opens the gallery unless one is open already, gives the buttons
// their listeners, removes the finger along with a voice still waiting, and lets the background
// close the window again.
void WinWindow::onPuzzlePartTriggered() {
    engine::trace("windowAction", {{"window", "WinWindow"}, {"action", "puzzle"}, {"level", levelID_.id()}});
    if (!PuzzleMenu::inst) {
        // Opened from here, the gallery gives its own voice tutorial and closes back onto this window.
        auto gallery = PuzzleMenu::open(std::string("winWindow"));
        if (ScreenNavigation::windows) ScreenNavigation::windows->addChild(gallery);
    }
    // An exit under way keeps its buttons dead: the piece never revives them.
    if (!exiting()) buttonListenerOn();
    removeTutorialAnim();
    isTuttorial = false;
}

void WinWindow::removeTutorialAnim() {
    voiceCall_.reset();
    WindowArt::removeSkeleton(tutorialAnim_);
}

// Shared by the exits and harmless to repeat, since a second call finds no head and returns.
void WinWindow::ownHeadOff() {
    if (!soundHeadUI) return;
    // Off the screen at once; the window keeps it so that it is disposed with the window.
    takenOffHead_ = std::move(soundHeadUI);
    soundHeadUI.reset();
    takenOffHead_->removeFromParent(false);
}

void WinWindow::contentFade() {
    auto* panel = BottomPanel::inst();
    if (panel) {
        // Alpha goes to 0 before the panel becomes visible, so it fades in with the layers and
        // does not flash at full strength.
        panel->setAlpha(0);
        panel->setVisible(true);
    }
    const bool fireflies = gameModeType_ == GameModeType::SMALL_LIGHT;
    GameModeTabView* shown = fireflies ? static_cast<GameModeTabView*>(smallLightGameModeTabView_.get())
                                       : static_cast<GameModeTabView*>(normalGameModeTabView_.get());
    GameModeTabView* hidden = fireflies ? static_cast<GameModeTabView*>(normalGameModeTabView_.get())
                                        : static_cast<GameModeTabView*>(smallLightGameModeTabView_.get());
    // The hidden tab gets its cup at once, as nobody sees it; the visible one follows after 0.25
    // s, during the 0.5 s fade.
    hidden->showOtherCup();
    // The delayed call holds a bare pointer to the tab, so dispose() must reset cupsCall_ before
    // it releases the tabs.
    if (auto* framework = display::Framework::current())
        cupsCall_ = framework->juggler().subscribeDelayCall([shown] { shown->showOtherCup(true); }, 0.25);
    std::vector<engine::tween::PropertyTarget*> targets{backLayer_.get(), dataLayer_.get(), frontLayer_.get()};
    // The panel is not a child of these layers, so it has to be listed as a target of its own;
    // without a panel only the layers fade.
    if (panel) targets.insert(targets.begin(), panel);
    // The puzzle tutorial keeps the buttons dead until its piece is tapped.
    if (isShowPuzzleTutorial()) fadeTo(targets, 1, 0.5);
    else fadeTo(targets, 1, 0.5, [this] { buttonListenerOn(); });
}

// Called when the content has faded in or when the puzzle piece is tapped. Replay and play do the
// same thing, so it does not matter which of the two is visible.
void WinWindow::buttonListenerOn() {
    listen(homeButton_, [this] {
        WindowArt::playClick();
        ownHeadOff();
        buttonListenerOff();
        fadeExit(0.3, [] {
            traceAction("home");
            Game::onOutToMap();
        });
    });
    listen(replayButton_, [this] { onReplay(); });
    listen(playButton_, [this] { onReplay(); });
    listen(nextButton_, [this] { onOpenNextLevel(); });
}

// The exits that fade call this before the fade begins, so a second press during the fade cannot
// start another exit.
void WinWindow::buttonListenerOff() {
    touchOff();
    buttonsOff();
}

// The action does not run straight from the fade's end: onRateUsMenu() may hand it to the dialog,
// which runs it much later. The actions therefore capture values and never the window.
void WinWindow::fadeExit(double seconds, std::function<void()> action) {
    fadeWithPanel(0, seconds, [action = std::move(action)] { onRateUsMenu(action); });
}

// The home exit for callers other than the button: the same steps without the click sound.
void WinWindow::onHome() {
    ownHeadOff();
    buttonListenerOff();
    fadeExit(0.3, [] {
        traceAction("home");
        Game::onOutToMap();
    });
}

void WinWindow::onReplay() {
    Game::changeVolumeBgSound(1);
    ownHeadOff();
    WindowArt::stopSound("Drop Hints 26");
    WindowArt::playClick();
    buttonListenerOff();
    // Copied out of the window, because the fade's end or the rating dialog may run the action
    // when the window is no longer there.
    const std::string mode = gameModeType_;
    fadeExit(1, [mode] {
        traceAction("replay");
        Game::onRestartGame(mode);
    });
}

void WinWindow::onOpenNextLevel() {
    Game::changeVolumeBgSound(1);
    showLevelHead();
    WindowArt::stopSound("Drop Hints 26");
    WindowArt::playClick();
    const LevelRef level = levelID_.next();
    // The last level is included: with a MAX_LVL_COUNT of 100, level 99 leads on to 100, while 100
    // leads to the promotion screen. That branch starts no fade and leaves the buttons listening,
    // as the window stays in use beneath it.
    if (level.number <= Menu::MAX_LVL_COUNT) {
        buttonListenerOff();
        fadeExit(0.3, [level] {
            traceAction("next", level.id());
            ScreenNavigation::openLevelInMenu(level);
        });
        return;
    }
    // After the last level: the cross-promotion screen over the live window, no gate.
    traceAction("crossPromo");
    auto menu = CrossPromoMenu::open();
    if (ScreenNavigation::windows) ScreenNavigation::windows->addChild(menu);
}

// Like the next button, but with the level chosen by the caller. There is no comparison with
// MAX_LVL_COUNT here, so the caller has to pass a level that can be opened.
void WinWindow::closeAndOpenLevel(const LevelRef& nextLevel) {
    ownHeadOff();
    Game::changeVolumeBgSound(1);
    WindowArt::playClick();
    buttonListenerOff();
    fadeExit(0.3, [nextLevel] {
        traceAction("next", nextLevel.id());
        ScreenNavigation::openLevelInMenu(nextLevel);
    });
}

// A background touch counts as the next button, except during the tutorial, where it would skip
// the piece the finger points at.
void WinWindow::onCloseWindow() {
    if (!isTuttorial) onOpenNextLevel();
}

// Runs at the end of each exit's fade and decides whether the rating dialog comes first. With
// countForRateUs at 5, a countGame of 4 runs the action at once; 5 resets the counter and hands
// the action to the dialog, so the next dialog needs five more games. A count of 0, or no config,
// turns the dialog off.
void WinWindow::onRateUsMenu(const std::function<void()>& action) {
    Game::changeVolumeBgSound(1);
    WindowArt::stopSound("Drop Hints 26");
    const int count = Options::configModel ? Options::configModel->game.countForRateUs : 0;
    const bool need = Options::settingsModel && Options::settingsModel->isNeedRateUs();
    if (need && count > 0 && Options::countGame >= count) {
        Options::countGame = 0;
        engine::trace("rateUs", {{"window", "WinWindow"}});
        if (openRateUs) openRateUs(action);
        return;
    }
    action();
}

// Tears down in dependency order: listeners while the buttons are still held, then running tweens
// and delayed calls, then the objects they act on, and the base class last. A second call returns
// at once.
void WinWindow::dispose() {
    if (isDisposed()) return;
    if (Options::winWindow == this) Options::winWindow = nullptr;
    buttonListenerOff();
    homeButton_.reset(), replayButton_.reset(), playButton_.reset(), nextButton_.reset();
    disposeTween();
    WindowArt::removeSkeleton(skeleton_);
    cupsCall_.reset();
    removeTutorialAnim();
    if (puzzleBubleView_) {
        // Stopped before it is removed, so its own timing does not go on with a view that is being
        // disposed.
        puzzleBubleView_->stop();
        puzzleBubleView_->removeFromParent(true);
        puzzleBubleView_.reset();
    }
    // The own head goes with the window, also one an exit took off the screen.
    for (auto* head : {&soundHeadUI, &takenOffHead_}) {
        if (*head) (*head)->removeFromParent(true);
        // A head that an exit took off the screen has no parent left to dispose it through, so it
        // is disposed directly; the check prevents a second disposal of one that went with its
        // parent.
        if (*head && !(*head)->isDisposed()) (*head)->dispose();
        head->reset();
    }
    if (shareButton_) shareButton_->dispose();
    shareButton_.reset();
    auto& tweens = engine::tween::TweenManager::shared();
    for (display::DisplayObjectPtr o :
         std::initializer_list<display::DisplayObjectPtr>{touchFalseQuad_, normalGameModeTabView_, smallLightGameModeTabView_,
                                                          timeText_, levelText_, backLayer_, dataLayer_, frontLayer_}) {
        if (!o) continue;
        // The fades address these objects by bare pointer, so their tweens are killed while `o`
        // still holds the object. The tabs and texts come before the layers that contain them.
        tweens.killTweensOf(static_cast<const engine::tween::PropertyTarget*>(o.get()));
        o->removeFromParent(true);
    }
    touchFalseQuad_.reset(), normalGameModeTabView_.reset(), smallLightGameModeTabView_.reset();
    timeText_.reset(), levelText_.reset(), backLayer_.reset(), dataLayer_.reset(), frontLayer_.reset();
    starOnBubleNormal_.reset();
    BaseWindow::dispose();
}

}  // namespace tristate
