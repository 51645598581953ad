#pragma once
// The science scene: a still picture of the laboratory over the loading-screen
// background, and a skip button that leads back to the level map. It needs no
// asset group of its own; the overlay the root shows is hidden once it is built.
#include "UIControls/menu/MenuScreen.h"

namespace tristate {

class ScienceScene : public MenuScreen {
public:
    ScienceScene();
    // Second phase: builds at once.
    void open() { buildNow(); }
    void onSkipTap();
    engine::display::Button* skipButton() const { return skip_.get(); }
    void dispose() override;

protected:
    void build() override;

private:
    engine::display::ButtonPtr skip_;
};

}  // namespace tristate
