#pragma once
// The about screen, on the root's window layer: the game logo, the version,
// the privacy-policy button, the credits and the maker's logo in one group
// that scrolls up by itself (4 px over 0.1 s each frame) until the first touch,
// and follows a dragging finger three times as far. The group never leaves a
// gap below its bottom or above its top. It is scaled with the background to the
// screen's height, narrower where it would otherwise reach under the back button.
#include <memory>

#include "UIControls/menu/MenuScreen.h"
#include "engine/display/Juggler.h"

namespace tristate {

class AboutUsMenu : public OneAtATime<AboutUsMenu> {
public:
    static constexpr float AUTO_STEP = -4;
    static constexpr double AUTO_TIME = 0.1;
    static constexpr float DRAG_FACTOR = 3;
    static constexpr double DRAG_TIME = 0.5;
    // Screen pixels between the back button and the column where the column narrows.
    static constexpr float COLUMN_MARGIN = 8;

    AboutUsMenu();
    void start();

    // Tweens the group's y by d over t seconds, clamped to the group's range.
    void scroll(float d, double t);
    // The clamped target of a scroll by d from where the group stands.
    float scrollTarget(float d) const;
    bool autoScrolling() const { return ticker_ != nullptr; }
    engine::display::Sprite* group() const { return group_.get(); }
    engine::display::Button* privacyButton() const { return privacy_.get(); }
    engine::display::Button* makerButton() const { return maker_.get(); }
    engine::display::Button* backButton() const { return back_.get(); }
    void dispose() override;

protected:
    void build() override;

private:
    void stopAutoScroll();
    std::shared_ptr<engine::display::Sprite> group_;
    engine::display::ButtonPtr privacy_, maker_, back_, eula_;
    std::shared_ptr<engine::display::Animatable> ticker_;
};

}  // namespace tristate
