/*
 * Plays the wheel's "run" and "stop" on two separate tracks and hands the end of a "run" to the
 * callback given with it. playRun() fills the entry and the callback as a pair, and either the
 * completion or clear() empties both.
 */
#include "game/Objects/gameObjects/SkeletonWheelAnimator.h"

namespace tristate {

using engine::skeleton::TrackEntry;

std::shared_ptr<engine::skeleton::AnimationStateData> SkeletonWheelAnimator::stateData(
    std::shared_ptr<const engine::skeleton::SkeletonData> data) {
    auto state = std::make_shared<engine::skeleton::AnimationStateData>(std::move(data));
    state->setMixBothWays("run", "stop", 0.2f);
    return state;
}

SkeletonWheelAnimator::SkeletonWheelAnimator(std::shared_ptr<engine::skeleton::SkeletonAnimation> animation,
                                             engine::display::DisplayObjectPtr display)
    : animation_(std::move(animation)), display_(std::move(display)) {}

SkeletonWheelAnimator::~SkeletonWheelAnimator() { clear(); }

void SkeletonWheelAnimator::playRun(std::function<void()> onComplete) {
    if (!animation_) return;
    clear();
    entry_ = animation_->state().setAnimation(0, "run", false);
    if (!entry_) return;
    onRunComplete_ = std::move(onComplete);
    entry_->onComplete = [this](TrackEntry& entry, const engine::skeleton::Event*) {
        if (entry_.get() != &entry) return;
        // Keep the entry (and with it this handler) alive while the wheel asks for the
        // next run, which replaces the track's entry and its completion.
        auto keep = std::move(entry_);
        // The callback is moved out before it is called because it may call playRun(), which
        // stores a new one in onRunComplete_; clearing the field afterwards would lose that one.
        auto callback = std::move(onRunComplete_);
        onRunComplete_ = nullptr;
        if (callback) callback();
    };
}

// The entry on track 1 is not kept, so clear() leaves it alone.
void SkeletonWheelAnimator::playStop() {
    if (animation_) animation_->state().setAnimation(1, "stop", false);
}

void SkeletonWheelAnimator::clear() {
    if (!entry_) return;
    entry_->onComplete = nullptr;
    entry_->onEnd = nullptr;
    entry_->onEvent = nullptr;
    entry_->onStart = nullptr;
    entry_.reset();
    onRunComplete_ = nullptr;
}

}  // namespace tristate
