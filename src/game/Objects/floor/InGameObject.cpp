/*
 * Builds the placed-object record, ties its animation to the pause registry and releases what it
 * holds. A record from getInGameObject registers two handlers that set the playback rate of its
 * skeleton. Dispose unregisters them first, then lets go of display parts, pushable object and
 * sensor.
 */
#include "game/Objects/floor/InGameObject.h"

#include "engine/skeletondisplay/SkeletonDisplay.h"
#include "game/Objects/gameObjects/SampleObj.h"
#include "managers/PauseManager.h"

namespace tristate {

InGameObject::~InGameObject() = default;

namespace {
// A null anim or a display that is not a skeleton fails the cast and is left alone.
void setTimeScale(const engine::display::DisplayObjectPtr& anim, float scale) {
    if (auto* skeleton = dynamic_cast<engine::skeletondisplay::SkeletonDisplay*>(anim.get())) skeleton->setPlaybackRate(scale);
}
}  // namespace

void InGameObject::onPauseAnim() { setTimeScale(anim, 0); }
void InGameObject::onResumeAnim() { setTimeScale(anim, 1); }

std::shared_ptr<InGameObject> InGameObject::getInGameObject() {
    auto record = std::make_shared<InGameObject>();
    std::weak_ptr<InGameObject> weak = record;
    // The record stores these handlers itself, so a shared pointer captured here would keep it
    // alive forever.
    record->pauseHandler_ = EventCallback([weak] {
        if (auto r = weak.lock()) r->onPauseAnim();
    });
    record->resumeHandler_ = EventCallback([weak] {
        if (auto r = weak.lock()) r->onResumeAnim();
    });
    PauseManager::add(record->pauseHandler_, record->resumeHandler_);
    return record;
}

void InGameObject::dispose() {
    if (isDispose_) return;
    isDispose_ = true;
    if (pauseHandler_) PauseManager::remove(pauseHandler_, resumeHandler_);
    i = 0;
    graphName.clear();
    physicName.clear();
    nameObj.reset();
    offset = {};
    size = {};
    matrix = Matrix{};
    if (image) image->removeFromParent(true);
    image.reset();
    // An animation shared with the pushable object is left to sampleObj->dispose() below.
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
