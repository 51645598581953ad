/*
 * Wraps one skeleton display so that a droplet can drive it whether or not its assets were found.
 * build loads the data and creates the display, and release undoes both; in between, the setters
 * forward to the display when there is one, and several also remember the requested value. Bone
 * changes go in through setRootRotation and setBone and take effect with commitBones. A single
 * one-shot callback reports the end of an animation on track 0.
 */
#include "game/hero/DropSkeleton.h"

#include "Options.h"
#include "engine/display/AssetQueue.h"
#include "storage/AssetsStorage.h"
#include "utils/SkeletonTintFilter.h"

namespace tristate {

using engine::skeleton::AnimationStateData;
using engine::skeleton::TrackEventType;

void DropSkeleton::build(const std::string& dataName, SkeletonTintFilter* filter,
                         const std::function<void(AnimationStateData&)>& mixes) {
    // Set before loading, so release gives the skeleton data back even when build stops early for
    // want of data or an atlas.
    held_ = true;
    auto data = AssetsStorage::getSkeletonData(dataName, std::string("SomeAll"), "dropGraphics");
    auto atlas = AssetsStorage::manager ? AssetsStorage::manager->getTextureAtlas("SomeAll") : nullptr;
    if (!data || !atlas) return;
    auto stateData = std::make_shared<AnimationStateData>(data);
    // A 0.1 second blend for this pair of animations. The caller's mixes run afterwards and can
    // replace it.
    stateData->setMix("cloud_end_divide", "cloud_start_divide", 0.1f);
    if (mixes) mixes(*stateData);
    display_ = std::make_shared<engine::skeletondisplay::SkeletonDisplay>(data, atlas, filter, stateData);
    display_->setMeshRendering(true);
    completeListener_ = display_->state().subscribe(TrackEventType::Complete,
                                                    [this](engine::skeleton::TrackEntry& entry, const engine::skeleton::Event*) {
                                                        // Other tracks complete too, but only track 0
                                                        // carries the animations played here.
                                                        if (entry.trackIndex != 0 || !onComplete_) return;
                                                        // The callback is moved out and the member emptied
                                                        // before the call, so it can register a successor
                                                        // through onTrackComplete without that being wiped
                                                        // on return.
                                                        auto fn = std::move(onComplete_);
                                                        onComplete_ = nullptr;
                                                        fn();
                                                    });
}

void DropSkeleton::release(const std::string& dataName) {
    onComplete_ = nullptr;
    // Dropped before the display, so no completion can reach this object during the teardown.
    completeListener_.reset();
    if (display_) {
        Options::removeSkeleton(display_.get());
        display_.reset();
    }
    // dataName must be the name given to build, as it is not stored here. held_ keeps a second
    // release from giving the data back again.
    if (held_) AssetsStorage::removeSkeletonJson(dataName);
    held_ = false;
}

void DropSkeleton::setSkin(const std::string& skin) {
    skin_ = skin;
    if (display_) display_->skeleton().setSkin(skin);
}

void DropSkeleton::play(const std::string& animation, bool loop) {
    // Remembered even when nothing can be played. An unknown name leaves the running animation as
    // it is.
    animation_ = animation;
    loop_ = loop;
    if (display_ && hasAnimation(animation)) display_->state().setAnimation(0, animation, loop);
}

void DropSkeleton::queue(const std::string& animation, bool loop) {
    // animation_ and loop_ are left alone, so they still name the last play request and not the
    // queued one.
    if (display_ && hasAnimation(animation)) display_->state().addAnimation(0, animation, loop, 0);
}

void DropSkeleton::clearTracks() {
    // A cleared animation will not complete, so a callback waiting for it must not fire for a
    // later one.
    onComplete_ = nullptr;
    animation_.clear();
    if (display_) display_->state().clearTracks();
}

void DropSkeleton::slotsToSetupPose() {
    if (display_) display_->skeleton().setSlotsToSetupPose();
}

void DropSkeleton::setScale(double s) {
    scale_ = s;
    if (display_) display_->setScale(static_cast<float>(s));
}

void DropSkeleton::setTint(bool on) {
    if (display_) display_->setTint(on);
}

void DropSkeleton::setRootRotation(double degrees) {
    // The value is kept in bones_ as well, so it is recorded without a display. Bone 0 is the
    // root.
    bones_[0].rotation = degrees;
    if (display_ && !display_->skeleton().bones().empty()) display_->skeleton().bones()[0].rotation = static_cast<float>(degrees);
}

void DropSkeleton::setBone(int k, double x, double y) {
    // k must be a valid index into bones_; the check below covers only the skeleton's own bone
    // count, which may be smaller.
    auto& b = bones_[static_cast<std::size_t>(k)];
    b.x = x;
    b.y = y;
    if (display_) {
        auto& bones = display_->skeleton().bones();
        if (static_cast<std::size_t>(k) < bones.size()) {
            bones[static_cast<std::size_t>(k)].x = static_cast<float>(x);
            bones[static_cast<std::size_t>(k)].y = static_cast<float>(y);
        }
    }
}

void DropSkeleton::commitBones() {
    // Bone setters write local values only. One call after the whole batch recomputes the world
    // transforms.
    if (display_) display_->updateWorldTransform();
}

// Replaces a callback still waiting, which then never runs.
void DropSkeleton::onTrackComplete(std::function<void()> fn) { onComplete_ = std::move(fn); }

bool DropSkeleton::hasAnimation(const std::string& name) const {
    // Also false without a display, so callers need no separate test.
    return display_ && display_->skeleton().data().findAnimation(name) != nullptr;
}

}  // namespace tristate
