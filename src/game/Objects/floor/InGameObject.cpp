#include "game/Objects/floor/InGameObject.h"

#include "engine/skeletondisplay/SkeletonDisplay.h"
#include "game/Objects/gameObjects/SampleObj.h"

namespace tristate {

InGameObject::~InGameObject() = default;

namespace {
void setTimeScale(const engine::display::DisplayObjectPtr& anim, float scale) {
    if (auto* skeleton = dynamic_cast<engine::skeletondisplay::SkeletonDisplay*>(anim.get()))
        skeleton->setPlaybackRate(scale);
}
}  // namespace

void InGameObject::onPauseAnim() { setTimeScale(anim, 0); }
void InGameObject::onResumeAnim() { setTimeScale(anim, 1); }

void InGameObject::dispose() {
    if (isDispose_) return;
    isDispose_ = true;
    i = 0;
    graphName.clear();
    physicName.clear();
    nameObj.reset();
    offset = {};
    size = {};
    matrix = Matrix{};
    if (image) image->removeFromParent(true);
    image.reset();
    if (anim && (!sampleObj || anim != sampleObj->visualAnim)) anim->removeFromParent(true);
    anim.reset();
    canDestroy = false;
    shapeList.clear();
    if (sampleObj) sampleObj->dispose();
    sampleObj.reset();
    if (sensor) {
        sensor->setWorld(nullptr);
        sensor->clearShapes();
        sensor->cbTypes().clear();
        sensor->userData().clear();
    }
    sensor.reset();
    animId.reset();
}

}  // namespace tristate
