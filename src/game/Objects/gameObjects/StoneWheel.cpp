/*
 * Keeps a wheel's "run" going by asking for the next one from the completion of the last while
 * _isRun holds. Contact begin raises that flag and contact end lowers it.
 */
#include "game/Objects/gameObjects/StoneWheel.h"

#include "constants/EnumCbType.h"
#include "engine/physics/Body.h"

namespace tristate {

StoneWheel::StoneWheel(std::shared_ptr<WheelAnimator> animator) : animator_(std::move(animator)) {
    _cbTypes1.add(EnumCbType::STONE_WHEEL);
}

void StoneWheel::initGraphics() {
    if (animator_) visualAnim = animator_->display();
    askRun();
}

void StoneWheel::initCbType() {
    SampleObj::initCbType();
    _body->cbTypes().add(EnumCbType::STONE_WHEEL);
}

void StoneWheel::askRun() {
    if (runPlaying_ || !animator_) return;
    runPlaying_ = true;
    animator_->playRun([this] {
        // Lowered first, or the guard in askRun() would refuse the next run.
        runPlaying_ = false;
        if (_isRun) askRun();
    });
}

void StoneWheel::beginInteractionHandler(const engine::physics::InteractionCallback& cb) {
    SampleObj::beginInteractionHandler(cb);
    _isRun = true;
    askRun();
}

void StoneWheel::endInteractionHandler(const engine::physics::InteractionCallback& cb) {
    SampleObj::endInteractionHandler(cb);
    _isRun = false;
}

void StoneWheel::dispose() {
    if (!isLive()) return;
    // The pending completion captures this wheel, so it is dropped before the animator is
    // released.
    if (animator_) animator_->clear();
    animator_.reset();
    runPlaying_ = false;
    SampleObj::dispose();
}

}  // namespace tristate
