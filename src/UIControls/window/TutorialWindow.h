#pragma once
// The chapter intro window: over a dark background the monitor slides down from above
// the display into its middle (0.5 s) while it plays its switch-on animation, and the
// menu droplet beside it fades in once that animation has run; a touch on the
// background, once the background is in, fades the window out (0.3 s) and hands the
// level back (Game::removeTutorial).
//
// The level opens it only for a level that belongs to a chapter, and no level does, so
// in play the window is never made.
#include <memory>
#include <optional>
#include <string>

#include "UIControls/window/BaseWindow.h"

namespace tristate {

class HeroInMenu;
class HiTechScreenUI;

class TutorialWindow : public BaseWindow {
public:
    static constexpr double SLIDE_TIME = 0.5;
    static constexpr double HERO_FADE_TIME = 0.3;
    static constexpr double CLOSE_TIME = 0.3;

    // menuScale: the title screen's art scale; until a title screen has been built
    // there is none, and the monitor then takes 1 instead of a scale that is no number.
    explicit TutorialWindow(std::optional<double> menuScale = std::nullopt);
    ~TutorialWindow() override;
    static double screenScale(std::optional<double> menuScale);

    void show(const std::string& chapterID = "") override;
    void onCloseWindow() override;
    void dispose() override;

    HiTechScreenUI* hiTechScreen() const { return hiTechScreen_.get(); }
    engine::display::DisplayObjectContainer* screenContainer() const { return screenContainer_.get(); }
    HeroInMenu* heroInMenu() const { return heroInMenu_.get(); }
    const std::string& nowChapterID() const { return nowChapterID_; }
    // What the closing fade ends in (Game::removeTutorial unless replaced).
    std::function<void()> onClosed;

protected:
    void init() override;

private:
    void openScreen();
    void showTutor();

    double menuScale_;
    std::shared_ptr<HiTechScreenUI> hiTechScreen_;
    engine::display::SpritePtr screenContainer_;
    std::shared_ptr<HeroInMenu> heroInMenu_;
    std::string nowChapterID_;
    engine::tween::TweenHandle slide_, heroFade_, close_;
};

}  // namespace tristate
