#include "game/Objects/floor/InGameObject.h"

#include "game/Objects/gameObjects/SampleObj.h"

namespace tristate {

InGameObject::~InGameObject() = default;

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
