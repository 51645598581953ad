#include "game/Objects/floor/FloorSkeletons.h"

#include "engine/display/Framework.h"
#include "game/Objects/gameObjects/SkeletonWheelAnimator.h"
#include "storage/AssetsStorage.h"

namespace tristate {

HeldSkeletonDisplay::HeldSkeletonDisplay(std::string skeletonName, std::shared_ptr<const engine::skeleton::SkeletonData> data,
                                         engine::display::TextureAtlasPtr atlas,
                                         std::shared_ptr<const engine::skeleton::AnimationStateData> stateData)
    : SkeletonDisplay(std::move(data), std::move(atlas), nullptr, std::move(stateData)), name_(std::move(skeletonName)) {}

void HeldSkeletonDisplay::dispose() {
    if (held_) {
        held_ = false;
        AssetsStorage::removeSkeletonJson(name_);
    }
    SkeletonDisplay::dispose();
}

namespace {

// One hold of name; the display that takes the data takes the hold with it. Data
// without the animation that is asked for shows nothing and is released at once.
std::shared_ptr<HeldSkeletonDisplay> heldSkeleton(const std::string& name, const std::string& atlas, const std::string& prefix,
                                                  const std::string& animation, bool wheel) {
    if (!AssetsStorage::manager) return nullptr;
    auto data = AssetsStorage::getSkeletonData(name, atlas, prefix);
    if (!data || (!animation.empty() && !data->hasAnimation(animation))) {
        AssetsStorage::removeSkeletonJson(name);
        return nullptr;
    }
    auto state = wheel ? SkeletonWheelAnimator::stateData(data) : nullptr;
    auto display = std::make_shared<HeldSkeletonDisplay>(name, data, AssetsStorage::manager->getTextureAtlas(atlas), state);
    if (auto* framework = engine::display::Framework::current()) framework->juggler().add(display);
    return display;
}

}  // namespace

engine::display::DisplayObjectPtr FloorSkeletons::loopAnimation(const std::string& animId, const std::string& animName) {
    auto display = heldSkeleton("Anim" + animId, "AnimationObjects", "", animName, false);
    if (!display) return nullptr;
    display->skeleton().setSlotsToSetupPose();
    display->state().setAnimation(0, animName, true);
    display->advanceTime(0);
    return display;
}

std::shared_ptr<WheelAnimator> FloorSkeletons::wheelAnimator() {
    auto display = heldSkeleton("StoneWheel", "SomeAll", "stone_wheel", "", true);
    if (!display) return nullptr;
    // The animator plays on the display's own animation, which lives as long as the display.
    std::shared_ptr<engine::skeleton::SkeletonAnimation> animation(display, &display->animation());
    return std::make_shared<SkeletonWheelAnimator>(std::move(animation), display);
}

}  // namespace tristate
