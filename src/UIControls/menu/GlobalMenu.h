#pragma once
// The title screen: the title art (background, logo, the idling menu droplet,
// the professor) scaled to the screen height (to the width where its figures
// would leave the sides, with the background still covering the screen), an
// animated play button, the settings and more-games buttons, and the menu
// music. Play, or a tap on the droplet, raises "clickMap"; the settings and
// cross-promotion screens open on top of it as its own children and close
// with it.
#include <memory>
#include <optional>

#include "UIControls/menu/MenuScreen.h"
#include "UIControls/menu/MenuStatics.h"

namespace engine::audio {
class SoundInstance;
}

namespace tristate {

class HeroInMenu;

class GlobalMenu : public MenuScreen {
public:
    static constexpr const char* CLICK_MAP = MenuStatics::CLICK_MAP;

    GlobalMenu();
    // Second phase: asks for the title group ("GlobalMenu" atlas, "InMenu").
    void open();

    // Screen pixels kept free at each side where the title's figures fit the width.
    static constexpr float SIDE_MARGIN = 10;

    // The art group's scale on the last title screen built in this run (screen height /
    // art height where the art fits the height); none before.
    static std::optional<double> globalMenuScale() { return globalMenuScale_; }
    static void resetStatics() { globalMenuScale_.reset(); }

    engine::display::DisplayObject* artGroup() const { return art_.get(); }
    engine::display::Button* playButton() const { return play_.get(); }
    engine::display::Button* settingsButton() const { return settings_.get(); }
    engine::display::Button* moreGamesButton() const { return more_.get(); }
    HeroInMenu* hero() const { return hero_.get(); }
    void onSettings();
    void onMoreGames();
    void dispose() override;

protected:
    void build() override;

private:
    std::shared_ptr<engine::display::Sprite> art_;
    std::shared_ptr<HeroInMenu> hero_;
    engine::display::ButtonPtr play_, settings_, more_;
    std::shared_ptr<engine::audio::SoundInstance> music_;
    inline static std::optional<double> globalMenuScale_;
};

}  // namespace tristate
