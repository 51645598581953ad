#pragma once
// The window over a won level (Game::initWinLoseWindow): the level number, the result
// tab of the level's mode with the level time (or the rescued fireflies, "12/15") under
// it, the star bubble, and home, replay and next on the bottom panel; a background tap
// is next and the back key is home. Each faded exit (0.3 s, replay 1 s) passes the
// rate-us gate before its action: replay restarts the level in its mode, next opens the
// map on the next level (whose start window opens), home leaves for the map. After the
// last level next opens the cross-promotion screen over the still-live window instead.
// The window stays, faded out, until the level's disposal removes it.
//
// When a puzzle piece was won in the run, a puzzle bubble beside the star bubble shows
// the level's won pieces (or a tick) and a piece that opens the puzzle gallery. When
// that piece is the player's first ever, or picture "100" is complete and never opened,
// the puzzle tutorial holds the window: a finger taps over the piece, the window's own
// head may speak, and the buttons stay dead (the background tap too) until the piece
// is tapped; the back key still leads home.
#include <functional>
#include <memory>
#include <string>

#include "UIControls/window/BaseWindow.h"
#include "UIControls/window/WindowArt.h"
#include "UIControls/window/puzzle/BubleView.h"
#include "UIControls/window/result/NormalGameModeTabView.h"
#include "UIControls/window/result/SmallLightGameModeTabView.h"
#include "UIControls/window/result/StarOnBubleView.h"

namespace tristate {

class WinWindow : public BaseWindow {
public:
    WinWindow(bool needInitStarNormal = false, bool needInitStarSmallLight = false, int prevNormalCupType = 0,
              int prevSmallLightCupType = 0);
    ~WinWindow() override;

    void onHome();
    // An exit to the level map focused on nextLevel (the puzzle gallery's piece buttons).
    void closeAndOpenLevel(const LevelRef& nextLevel);
    void onCloseWindow() override;
    void dispose() override;

    // Opens the rate-us screen, which runs the action when it is left by its own controls.
    // Replaceable (tests); by default it puts the screen on the windows layer.
    static std::function<void(std::function<void()> action)> openRateUs;
    // The window's own talking head of the puzzle tutorial: `make` builds one (a
    // SoundHeadUI), `talk` speaks a line through it. Unset, the tutorial runs without a head.
    struct OwnHead {
        std::function<engine::display::DisplayObjectPtr()> make;
        std::function<void(engine::display::DisplayObject& head, const std::string& line)> talk;
    };
    static OwnHead ownHead;
    static void resetStatics();

    bool isTuttorial = false;
    // The window's own head (puzzle tutorial only); null once an exit took it off.
    engine::display::DisplayObjectPtr soundHeadUI;
    const LevelRef& levelID() const { return levelID_; }
    const std::string& gameModeType() const { return gameModeType_; }
    bool needShowStarNormal() const { return needShowStarNormal_; }
    engine::display::TextField* timeText() const { return timeText_.get(); }
    engine::display::TextField* levelTextField() const { return levelText_.get(); }
    NormalGameModeTabView* normalTab() const { return normalGameModeTabView_.get(); }
    SmallLightGameModeTabView* smallLightTab() const { return smallLightGameModeTabView_.get(); }
    StarOnBubleView* starBubble() const { return starOnBubleNormal_.get(); }
    BubleView* puzzleBubble() const { return puzzleBubleView_.get(); }
    HeldSkeletonDisplay* tutorialFinger() const { return tutorialAnim_.get(); }

protected:
    void init() override;
    void showComplete() override;

private:
    void contentFade();
    void buttonListenerOn();
    void buttonListenerOff();
    void onReplay();
    void onOpenNextLevel();
    // Fades the window with the panel out, then passes the gate with the action.
    void fadeExit(double seconds, std::function<void()> action);
    static void onRateUsMenu(const std::function<void()>& action);
    // The puzzle features.
    bool isShowPuzzleTutorial() const;
    void initTutorialAnim();
    void initPuzzleBubble(float cx, float cy);
    void startPuzzleTutorial();
    void onTutorialVoice();
    void onPuzzlePartTriggered();
    void removeTutorialAnim();
    // Takes the own head off the screen; a line it speaks plays on, and the head is
    // disposed with the window.
    void ownHeadOff();

    WindowArt::SkeletonPtr skeleton_;
    std::shared_ptr<StarOnBubleView> starOnBubleNormal_;
    std::shared_ptr<BubleView> puzzleBubleView_;
    engine::display::SpritePtr backLayer_, dataLayer_, frontLayer_;
    std::shared_ptr<NormalGameModeTabView> normalGameModeTabView_;
    std::shared_ptr<SmallLightGameModeTabView> smallLightGameModeTabView_;
    engine::display::TextFieldPtr timeText_, levelText_;
    bool needShowStarNormal_ = false, needShowStarSmallLight_ = false;
    LevelRef levelID_;
    std::string gameModeType_;
    engine::display::ButtonPtr homeButton_, replayButton_, playButton_, nextButton_, shareButton_;
    bool needInitStarNormal_;
    int prevNormalCupType_, prevSmallLightCupType_;
    engine::display::QuadPtr touchFalseQuad_;
    engine::runtime::Subscription cupsCall_, voiceCall_;
    WindowArt::SkeletonPtr tutorialAnim_;
    engine::display::DisplayObjectPtr takenOffHead_;
};

}  // namespace tristate
