#pragma once
// The animated monitor of the chapter window: a skeleton that plays one animation
// per state and moves on to the state's next one when it completes, and an outside
// container (the window's droplet) that it places beside itself at each state change.
//
//   state           plays once       next on completion   container at
//   "idle"          "idle"           "idle"               screen x - 75, y - 90
//   "idle2"         "idle2"          "idle2"              screen x, y
//   "screen_start"  "screen_start"   "screen_idle"        screen x - 75, y - 90
//   "screen_start2" "screen_start2"  "screen_idle"        screen x, y
//   "screen_idle"   "screen_idle"    "screen_idle"        screen x, y
//   "screen_talk"   "screen_talk"    "screen_talk"        screen x, y
//   "screen_end"    "screen_end"     "idle"               screen x, y
//
// A name outside the table only becomes the current state: the running animation,
// its next state and the container stay as they are. Without the skeleton's data the
// states are still kept (nothing completes then).
#include <memory>
#include <string>
#include <string_view>

#include "engine/display/DisplayObjectContainer.h"

namespace tristate {

class HeldSkeletonDisplay;

class HiTechScreenUI : public engine::display::Sprite {
public:
    static constexpr float TIME_SCALE = 2.5f;
    struct StateRow {
        std::string_view state, animation, next;
        float dx, dy;  // the container's place relative to the screen
    };
    // The row of a state, or null outside the table.
    static const StateRow* row(std::string_view state);

    HiTechScreenUI();
    ~HiTechScreenUI() override;

    void changeState(const std::string& state);
    // An animation's length at the screen's speed, in seconds (0 when there is none).
    double getTimeAnimation(std::string_view animation) const;
    // Places the container for the state (the current one when empty).
    void updateScreenPosition(const std::string& state = "");
    // Assigning the container places it at once.
    void setScreenContainer(engine::display::DisplayObjectPtr container);
    engine::display::DisplayObject* screenContainer() const { return container_.get(); }

    const std::string& nowState() const { return nowState_; }
    const std::string& nextState() const { return nextState_; }
    // The name of the animation playing on track 0 ("" without one).
    std::string playing() const;
    // The end of the current animation (the skeleton's completion).
    void onAnimationComplete();

    void dispose() override;

private:
    std::shared_ptr<HeldSkeletonDisplay> skeleton_;
    engine::display::DisplayObjectPtr container_;
    std::string nowState_, nextState_;
};

}  // namespace tristate
