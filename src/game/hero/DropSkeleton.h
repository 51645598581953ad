#pragma once
// One body skeleton of a droplet ("DropBody2": bone 0 the root, bones 1 to 12 on
// the ring), or a name-only placeholder when the skeleton data is not loaded: the skin,
// the track-0 animation and the bone values are kept either way, so the
// droplet's rules behave the same with and without pictures.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/skeletondisplay/SkeletonDisplay.h"
#include "events/Subscription.h"

namespace tristate {

class SkeletonTintFilter;

class DropSkeleton {
public:
    struct BoneValue {
        double x = 0, y = 0, rotation = 0;
    };
    static constexpr int kBones = 13;

    // Takes one hold of the data name (released by release()); the mix from
    // "cloud_end_divide" to "cloud_start_divide" is 0.1 s, and `mixes` may add more.
    void build(const std::string& dataName, SkeletonTintFilter* filter,
               const std::function<void(engine::skeleton::AnimationStateData&)>& mixes = {});
    void release(const std::string& dataName);
    bool hasPicture() const { return display_ != nullptr; }
    const engine::skeletondisplay::SkeletonDisplayPtr& display() const { return display_; }

    void setSkin(const std::string& skin);
    void play(const std::string& animation, bool loop);
    void queue(const std::string& animation, bool loop);
    void clearTracks();
    void slotsToSetupPose();
    void setScale(double s);
    double scale() const { return scale_; }
    void setTint(bool on);
    void setRootRotation(double degrees);
    void setBone(int k, double x, double y);
    // After writing bones by hand: the drawing and the bounds follow.
    void commitBones();
    // Runs fn once when the current track-0 animation completes (replaced by the next call, cleared by clearTracks).
    void onTrackComplete(std::function<void()> fn);
    bool hasAnimation(const std::string& name) const;

    const std::string& skin() const { return skin_; }
    const std::string& animation() const { return animation_; }
    bool loops() const { return loop_; }
    const BoneValue& bone(int k) const { return bones_[static_cast<std::size_t>(k)]; }

private:
    engine::skeletondisplay::SkeletonDisplayPtr display_;
    bool held_ = false;
    std::string skin_, animation_;
    bool loop_ = false;
    double scale_ = 1;
    std::array<BoneValue, kBones> bones_{};
    std::function<void()> onComplete_;
    Subscription completeListener_;
};

}  // namespace tristate
