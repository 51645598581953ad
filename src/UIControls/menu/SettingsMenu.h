#pragma once
// The settings screen, opened on top of the title screen as its own child: the
// sound and music toggles and, below them, the button that opens the about
// screen on the root's window layer. Its background takes the touches, so
// nothing below it reacts. Closes on its back button, the root's back key or
// with the title screen.
#include <memory>

#include "UIControls/menu/MenuScreen.h"

namespace tristate {

class SettingsToggles;

class SettingsMenu : public OneAtATime<SettingsMenu> {
public:
    SettingsMenu();
    // Second phase: asks for the group (atlas "SettingsMenu", font "BoomBoom").
    void start();
    SettingsToggles* toggles() const { return toggles_.get(); }
    engine::display::Button* aboutButton() const { return about_.get(); }
    engine::display::Button* backButton() const { return back_.get(); }
    void onAbout();
    void dispose() override;

protected:
    void build() override;

private:
    std::shared_ptr<SettingsToggles> toggles_;
    engine::display::ButtonPtr about_, back_, cup_, achievements_;
};

}  // namespace tristate
