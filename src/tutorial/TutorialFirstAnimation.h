#pragma once
// The first level's hint overlay: the looping "Tutorial" animation over a gradient at
// the bottom of the display. It fades out (0.3 s) while the player touches the
// controls and comes back 2 s after the touch ends, until the droplet has dropped low
// enough (ball sensor at y >= 700), when it fades out for good and removes itself.
//
// One instance at a time (inst()); a second construction leaves the new object empty
// and out of play. The statics are safe without an instance: they find nothing to do.
// init() is empty, so in play nothing makes one and the calls of the controls and the
// droplet change nothing.
#include <functional>
#include <memory>

#include "engine/display/DisplayObjectContainer.h"
#include "engine/runtime/Subscription.h"
#include "events/EventCallback.h"

namespace engine::display {
class Image;
}  // namespace engine::display

namespace tristate {

class HeldSkeletonDisplay;

class TutorialFirstAnimation : public engine::display::Sprite {
public:
    static constexpr double FADE_TIME = 0.3;
    static constexpr double SHOW_DELAY = 2;
    static constexpr double DROP_Y = 700;

    TutorialFirstAnimation();
    ~TutorialFirstAnimation() override;

    static TutorialFirstAnimation* inst() { return inst_; }
    // Called by the droplet in level "1" once it has appeared; makes nothing.
    static void init() {}
    static void show();
    static void hide(std::function<void()> callback = {}, bool withDispose = false);
    static void autoStartShow(bool withTrue = false);
    // Takes the overlay off its parent and releases it.
    static void removeAll();

    // The per-frame test of the droplet's height.
    void advanceTime(double seconds);
    // Fully shown: alpha exactly 1.
    bool isShow() const { return alpha() == 1.f; }
    bool isPlaced() const { return inst_ == this; }
    static bool isToShow() { return isToShow_; }
    static bool isToHide() { return isToHide_; }
    static bool isDispose() { return isDispose_; }
    static double value() { return value_; }

    void dispose() override;
    static void resetStatics();

private:
    class Ticker;
    static void fadeValue(double to, std::function<void()> then);
    static void stopValueTweens();
    static void completeHide(std::function<void()> callback);

    std::shared_ptr<engine::display::Image> bgImage_;
    std::shared_ptr<HeldSkeletonDisplay> skeleton_;
    std::shared_ptr<Ticker> ticker_;
    EventCallback pause_, resume_;
    inline static TutorialFirstAnimation* inst_ = nullptr;
    inline static bool isToShow_ = false, isToHide_ = false, isDispose_ = false;
    inline static double value_ = 0;
    inline static engine::runtime::Subscription showDelay_;
};

}  // namespace tristate
