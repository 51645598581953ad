#pragma once
// The window over a won level (Game::initWinLoseWindow): the level number, the result
// tab of the level's mode with the level time (or the rescued fireflies, "12/15") under
// it, the star bubble, and home, replay and next on the bottom panel; a background tap
// is next and the back key is home. Each faded exit (0.3 s, replay 1 s) passes the
// rate-us gate before its action: replay restarts the level in its mode, next opens the
// map on the next level (whose start window opens), home leaves for the map. After the
// last level next opens the cross-promotion screen over the still-live window instead.
// The window stays, faded out, until the level's disposal removes it.
#include <functional>
#include <memory>
#include <string>

#include "UIControls/window/BaseWindow.h"
#include "UIControls/window/WindowArt.h"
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
    void closeAndOpenLevel(const std::string& nextLevel);
    void onCloseWindow() override;
    void dispose() override;

    // Opens the rate-us screen, which runs the action when it is left by its own controls.
    // Replaceable (tests); by default it puts the screen on the windows layer.
    static std::function<void(std::function<void()> action)> openRateUs;
    static void resetStatics();

    bool isTuttorial = false;
    const std::string& levelID() const { return levelID_; }
    const std::string& gameModeType() const { return gameModeType_; }
    bool needShowStarNormal() const { return needShowStarNormal_; }
    engine::display::TextField* timeText() const { return timeText_.get(); }
    engine::display::TextField* levelTextField() const { return levelText_.get(); }
    NormalGameModeTabView* normalTab() const { return normalGameModeTabView_.get(); }
    SmallLightGameModeTabView* smallLightTab() const { return smallLightGameModeTabView_.get(); }
    StarOnBubleView* starBubble() const { return starOnBubleNormal_.get(); }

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

    WindowArt::SkeletonPtr skeleton_;
    std::shared_ptr<StarOnBubleView> starOnBubleNormal_;
    engine::display::SpritePtr backLayer_, dataLayer_, frontLayer_;
    std::shared_ptr<NormalGameModeTabView> normalGameModeTabView_;
    std::shared_ptr<SmallLightGameModeTabView> smallLightGameModeTabView_;
    engine::display::TextFieldPtr timeText_, levelText_;
    bool needShowStarNormal_ = false, needShowStarSmallLight_ = false;
    std::string levelID_, gameModeType_;
    engine::display::ButtonPtr homeButton_, replayButton_, playButton_, nextButton_, shareButton_;
    bool needInitStarNormal_;
    int prevNormalCupType_, prevSmallLightCupType_;
    engine::display::QuadPtr touchFalseQuad_;
    std::shared_ptr<engine::display::DelayedCall> cupsCall_;
};

}  // namespace tristate
