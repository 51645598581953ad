#pragma once
// The level's card on the level map, opened by the root's "clickLevel": the level
// number, the goal of the level's mode (three atoms, or the firefly count for a level
// with a firefly section), the level's star in its bubble, the animated play button and
// a back button that works from the start. Play fades the window out over 1 s and
// changes to the level in that mode, closing the map; back (the button or the system
// back key) fades it out over 0.3 s and removes it. A background tap does nothing.
#include <memory>
#include <string>

#include "UIControls/window/BaseWindow.h"
#include "UIControls/window/GlobalMenuPlayButton.h"
#include "UIControls/window/WindowArt.h"
#include "UIControls/window/result/NormalGameModeTabView.h"
#include "UIControls/window/result/SmallLightGameModeTabView.h"
#include "UIControls/window/result/StarOnBubleView.h"

namespace tristate {

class StartWindow : public BaseWindow {
public:
    static constexpr float OFFSET_Y = 30;

    explicit StartWindow(LevelRef levelID);
    ~StartWindow() override;

    void show(const std::string& value = "") override;
    void onBackButtonTriggered();
    // The play action without the click sound.
    void onPlay();
    void onCloseWindow() override {}
    void dispose() override;

    const LevelRef& levelID() const { return levelID_; }
    const std::string& gameModeType() const { return gameModeType_; }
    bool needShowStarNormal() const { return needShowStarNormal_; }
    bool playListening() const { return playListener_ != 0; }
    GlobalMenuPlayButton* playButton() const { return playButton_.get(); }
    engine::display::Button* backButton() const { return backButton_.get(); }
    engine::display::TextField* levelTextField() const { return levelText_.get(); }
    NormalGameModeTabView* normalTab() const { return normalGameModeTabView_.get(); }
    SmallLightGameModeTabView* smallLightTab() const { return smallLightGameModeTabView_.get(); }
    StarOnBubleView* starBubble() const { return starOnBubleNormal_.get(); }
    engine::display::Sprite* dataLayer() const { return dataLayer_.get(); }

protected:
    void init() override;
    void showComplete() override;

private:
    void contentFade();
    void playOff();

    LevelRef levelID_;
    std::string gameModeType_;
    bool needShowStarNormal_ = false;
    WindowArt::SkeletonPtr skeleton_;
    engine::display::SpritePtr dataLayer_, frontLayer_;
    std::shared_ptr<NormalGameModeTabView> normalGameModeTabView_;
    std::shared_ptr<SmallLightGameModeTabView> smallLightGameModeTabView_;
    engine::display::TextFieldPtr levelText_;
    std::shared_ptr<GlobalMenuPlayButton> playButton_;
    std::shared_ptr<StarOnBubleView> starOnBubleNormal_;
    engine::display::QuadPtr touchFalseQuad_;
    engine::display::ButtonPtr backButton_;
    engine::display::ListenerId playListener_ = 0, backListener_ = 0;
};

}  // namespace tristate
