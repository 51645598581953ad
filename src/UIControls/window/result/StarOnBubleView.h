#pragma once
// The level's star inside a bubble: the skeletons "WindowWinBuble" and, above it at
// (-34, -18) and scale 0.85, "WindowWinStar", both hidden until the window starts them.
// Loops run at half speed. showComplete() plays the entrance (with withShow only);
// onCompleteWindow() settles both in their resting loops (lit or empty star, active or
// disabled bubble); onStartWindow() shows them. Setting isOn to a new value settles
// them again at once.
#include "UIControls/window/WindowArt.h"
#include "engine/display/DisplayObjectContainer.h"

namespace tristate {

class StarOnBubleView : public engine::display::Sprite {
public:
    explicit StarOnBubleView(bool withShow = true, bool isOn = true);
    void showComplete();
    void onStartWindow();
    void onCompleteWindow();
    bool isOn() const { return isOn_; }
    void setIsOn(bool on);
    bool withShow() const { return withShow_; }
    void setWithShow(bool show) { withShow_ = show; }
    void dispose() override;

    bool needShowStar = false;

    HeldSkeletonDisplay* bubble() const { return skeletonBuble_.get(); }
    HeldSkeletonDisplay* star() const { return skeletonStar_.get(); }

private:
    static void loop(HeldSkeletonDisplay* skeleton, const char* animation);
    static void once(HeldSkeletonDisplay* skeleton, const char* animation);
    WindowArt::SkeletonPtr skeletonBuble_, skeletonStar_;
    bool withShow_, isOn_;
};

}  // namespace tristate
