#pragma once
// The floor's skeletons from the asset store's skeleton data: the looping
// animations of "animBase" elements (data "Anim" + animId, atlas
// "AnimationObjects") and the stone wheels (data "StoneWheel", atlas "SomeAll",
// region prefix "stone_wheel"). Each skeleton on the display list holds its
// name in the store's reference counts and releases it once, when disposed;
// a get that yields nothing to show is released at once. Without an asset
// queue (tools that trace floors) nothing is asked for and nothing is shown.
#include <memory>
#include <string>

#include "engine/display/DisplayObject.h"
#include "engine/skeletondisplay/SkeletonDisplay.h"

namespace tristate {

class WheelAnimator;

// A skeleton display that holds one skeleton name of the asset store.
class HeldSkeletonDisplay : public engine::skeletondisplay::SkeletonDisplay {
public:
    HeldSkeletonDisplay(std::string skeletonName, std::shared_ptr<const engine::skeleton::SkeletonData> data,
                        engine::display::TextureAtlasPtr atlas,
                        std::shared_ptr<const engine::skeleton::AnimationStateData> stateData = nullptr);
    // Releases the name (once), then disposes the skeleton.
    void dispose() override;
    const std::string& skeletonName() const { return name_; }

private:
    std::string name_;
    bool held_ = true;
};

struct FloorSkeletons {
    // Data "Anim" + animId playing animName looped on track 0, on the framework's
    // clock; null when the data or the animation is missing.
    static engine::display::DisplayObjectPtr loopAnimation(const std::string& animId, const std::string& animName);
    // The stone wheel's animator over its skeleton; null when its data is missing.
    static std::shared_ptr<WheelAnimator> wheelAnimator();
};

}  // namespace tristate
