#pragma once
// The stone wheel's animator over its skeleton: "run" plays once on track 0 and reports
// its completion; the state data carries the 0.2 s mixes between "run" and "stop".
#include <functional>
#include <memory>

#include "engine/skeleton/SkeletonAnimation.h"
#include "game/Objects/gameObjects/StoneWheel.h"

namespace tristate {

class SkeletonWheelAnimator : public WheelAnimator {
public:
    // State data for the wheel's skeleton with the mixes run → stop and stop → run.
    static std::shared_ptr<engine::skeleton::AnimationStateData> stateData(
        std::shared_ptr<const engine::skeleton::SkeletonData> data);

    explicit SkeletonWheelAnimator(std::shared_ptr<engine::skeleton::SkeletonAnimation> animation,
                                   engine::display::DisplayObjectPtr display = nullptr);
    ~SkeletonWheelAnimator() override;

    void playRun(std::function<void()> onComplete) override;
    // Plays "stop" once on track 1; nothing asks for it.
    void playStop();
    void clear() override;
    engine::display::DisplayObjectPtr display() override { return display_; }
    engine::skeleton::SkeletonAnimation& animation() { return *animation_; }

private:
    std::shared_ptr<engine::skeleton::SkeletonAnimation> animation_;
    engine::display::DisplayObjectPtr display_;
    std::shared_ptr<engine::skeleton::TrackEntry> entry_;
    // The completion of the running "run", kept here so that the entry's handler captures
    // nothing but the animator and a run after run allocates no handler.
    std::function<void()> onRunComplete_;
};

}  // namespace tristate
