/*
 * Runs one frame of an animated skeleton: advanceTime moves the state and poses the bones, and
 * buildDrawList then turns that pose into vertices.
 */
#include "engine/skeleton/SkeletonAnimation.h"

namespace engine::skeleton {

SkeletonAnimation::SkeletonAnimation(std::shared_ptr<const SkeletonData> data,
                                     std::shared_ptr<const AnimationStateData> stateData)
    : skeleton_(data), state_(stateData ? std::move(stateData) : std::make_shared<AnimationStateData>(data)) {}

void SkeletonAnimation::advanceTime(float dt) {
    state_.update(dt * playbackRate);
    // apply writes local bone values only, so the world matrices must be recomputed after it.
    state_.apply(skeleton_);
    skeleton_.updateWorldTransform();
}

const DrawList& SkeletonAnimation::buildDrawList() {
    DrawOptions o;
    o.meshes = meshes;
    skeleton::buildDrawList(skeleton_, drawList_, o);
    return drawList_;
}

}  // namespace engine::skeleton
