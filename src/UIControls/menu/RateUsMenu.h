#pragma once
// The rate-us dialog that the win window's gate opens in place of its own
// continuation, which it hands over as the callback. Back, the backdrop and OK
// run the callback and close; OK first stores that the prompt is no longer
// wanted and, with four or five stars lit, opens the store listing of the
// platform the game runs on (an address of the settings; on the desktop the
// configured page, or nothing).
//
// The root's back key runs the back action too: the faded win window beneath
// takes no touches, so closing the dialog alone would leave the player on a
// stopped level under an invisible window. close() by itself never runs the callback.
#include <functional>
#include <memory>

#include "UIControls/menu/MenuScreen.h"

namespace tristate {

class RateStarsUI;

class RateUsMenu : public OneAtATime<RateUsMenu> {
public:
    using Callback = std::function<void()>;

    // The panel's greatest share of the screen's width, and the droplet's height above the
    // screen's centre.
    static constexpr float PANEL_WIDTH_SHARE = 0.95f;
    static constexpr float DROP_ABOVE_CENTRE = 180;

    explicit RateUsMenu(Callback callback = nullptr);
    // Second phase: builds at once (every picture is in the always-loaded "Panels").
    void start() { buildNow(); }

    void onBack();
    void onOk();
    RateStarsUI* stars() const { return stars_.get(); }
    engine::display::Button* backButton() const { return back_.get(); }
    engine::display::Button* okButton() const { return ok_.get(); }
    engine::display::DisplayObject* backdrop() const { return backdrop_.get(); }
    void dispose() override;

protected:
    void build() override;

private:
    Callback callback_;
    std::shared_ptr<RateStarsUI> stars_;
    engine::display::ButtonPtr back_, ok_;
    engine::display::QuadPtr backdrop_;
};

}  // namespace tristate
