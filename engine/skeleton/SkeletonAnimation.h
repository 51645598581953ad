#pragma once
// A skeleton with its animation state and its drawing output: the unit a
// display object wraps. advanceTime(dt) is what the display framework's clock
// calls; dt is first multiplied by the playback rate (a pause sets it to 0),
// which is separate from the state's timeScale and from each entry's speed.
// advanceTime(0) applies the current pose without moving time.
#include <memory>

#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/DrawList.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/TintHook.h"

namespace engine::skeleton {

class SkeletonAnimation {
public:
    SkeletonAnimation(std::shared_ptr<const SkeletonData> data, std::shared_ptr<const AnimationStateData> stateData = nullptr);

    Skeleton& skeleton() { return skeleton_; }
    AnimationState& state() { return state_; }
    const DrawList& drawList() const { return drawList_; }

    void advanceTime(float dt);
    // Rebuilds the draw list from the current pose.
    const DrawList& buildDrawList();

    float playbackRate = 1;
    bool meshes = true;                // mesh rendering on or off
    SkeletonFilter* filter = nullptr;  // tint hook; not owned

private:
    Skeleton skeleton_;
    AnimationState state_;
    DrawList drawList_;
};

}  // namespace engine::skeleton
