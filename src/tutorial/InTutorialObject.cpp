/*
 * Turns one step record into a placed display object: an atlas image or, when animId is set, a
 * looping skeleton on the framework's juggler. makePicture() asks placement() for the position
 * first and returns the object for the caller to attach; releasePicture() undoes both kinds. A
 * pause pair registered by the constructor stops and restarts the skeleton's time until dispose()
 * unregisters it, after which no picture can be made.
 */
#include "tutorial/InTutorialObject.h"

#include <cmath>

#include "engine/display/Framework.h"
#include "engine/display/Quad.h"
#include "engine/runtime/Log.h"
#include "engine/tween/TweenManager.h"
#include "game/Objects/floor/FloorSkeletons.h"
#include "managers/PauseManager.h"
#include "storage/AssetsStorage.h"

namespace tristate {

InTutorialObject::InTutorialObject() {
    ++allCount;
    // Both callbacks capture this, so they must leave PauseManager before the record dies; the
    // destructor ensures that through dispose(). They test anim_ because a record may hold an
    // image or nothing yet.
    pause_ = EventCallback([this] {
        if (anim_) anim_->state().timeScale = 0;
    });
    resume_ = EventCallback([this] {
        if (anim_) anim_->state().timeScale = 1;
    });
    PauseManager::add(pause_, resume_);
}

InTutorialObject::~InTutorialObject() { dispose(); }

std::optional<InTutorialObject::Placed> InTutorialObject::placement() const {
    // placeOnObject gets a copy, so the record's own offset stays as it was read.
    Options::Vector at = offset;
    const Options::Placement p = Options::placeOnObject(size.x, size.y, at, matrix);
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.rotation)) return std::nullopt;
    return Placed{p.x, p.y, p.rotation, p.signX, p.signY};
}

std::shared_ptr<engine::display::DisplayObject> InTutorialObject::makePicture() {
    if (disposed_ || graphName.empty() || image_ || anim_) return nullptr;
    const auto placed = placement();
    if (!placed) {
        engine::logLine("[InTutorialObject] \"" + graphName + "\" has no finite place; it is left out");
        return nullptr;
    }
    if (!animId) {
        auto texture = AssetsStorage::getTextureFromAtlasOfManager(graphName, ATLAS);
        if (!texture) {
            engine::logLine("[InTutorialObject] no picture \"" + graphName + "\" in the atlas \"Tutorial\"");
            return nullptr;
        }
        image_ = std::make_shared<engine::display::Image>(texture);
        image_->setTouchable(false);
        // The pivot is the texture's middle in its own pixels, so the position and rotation below
        // apply to the picture's centre.
        image_->setPivot(float(texture->width()) / 2, float(texture->height()) / 2);
        image_->setWidth(float(size.x));
        image_->setHeight(float(size.y));
        // The size is set first because the mirror sign multiplies the scale it leaves: a texture
        // 100 wide with size.x 50 and signX -1 goes from scale 0.5 to -0.5.
        image_->setScaleX(image_->scaleX() * float(placed->signX));
        image_->setScaleY(image_->scaleY() * float(placed->signY));
        image_->setPosition(float(placed->x), float(placed->y));
        image_->setRotation(float(placed->rotation));
        return image_;
    }
    if (!AssetsStorage::manager) return nullptr;
    auto data = AssetsStorage::getSkeletonData(*animId, std::string(ATLAS));
    if (!data || !data->hasAnimation(graphName)) {
        AssetsStorage::removeSkeletonJson(*animId);  // the lookup counted a reference
        engine::logLine("[InTutorialObject] no skeleton \"" + *animId + "\" with the animation \"" + graphName + "\"");
        return nullptr;
    }
    // The display takes the reference with it and gives it back once, when it is disposed.
    anim_ = std::make_shared<HeldSkeletonDisplay>(*animId, data, AssetsStorage::manager->getTextureAtlas(ATLAS));
    anim_->setTouchable(false);
    anim_->setPosition(float(placed->x), float(placed->y));
    anim_->setScaleX(ANIM_SCALE * float(placed->signX));
    anim_->setScaleY(ANIM_SCALE * float(placed->signY));
    anim_->setRotation(float(placed->rotation));
    anim_->skeleton().setSlotsToSetupPose();
    anim_->state().setAnimation(0, graphName, true);
    // Advancing by zero applies the animation's first frame, so the skeleton is posed before the
    // juggler's first tick.
    anim_->advanceTime(0);
    if (auto* framework = engine::display::Framework::current()) framework->juggler().add(anim_);
    return anim_;
}

void InTutorialObject::releasePicture() {
    // Each member is moved into a local first, so a nested or second call finds nothing to
    // release.
    if (auto image = std::move(image_)) image->removeFromParent(true);
    if (auto anim = std::move(anim_)) {
        engine::tween::TweenManager::shared().killTweensOf(static_cast<const engine::tween::PropertyTarget*>(anim.get()));
        if (auto* framework = engine::display::Framework::current()) {
            framework->juggler().removeTweens(anim.get());
            framework->juggler().remove(anim.get());
        }
        anim->removeEventListeners();
        anim->state().clearAllListeners();
        anim->state().clearTracks();
        // Unlike the image, the skeleton is detached without disposal and then disposed
        // explicitly, after the juggler, tweens and listeners have let go of it.
        anim->removeFromParent(false);
        anim->dispose();
    }
}

void InTutorialObject::dispose() {
    if (disposed_) return;
    disposed_ = true;
    PauseManager::remove(pause_, resume_);
    offset = size = {};
    matrix = {};
    releasePicture();
}

}  // namespace tristate
