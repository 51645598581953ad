/*
 * Replaces a bulb's picture with a one-shot skeleton animation and keeps each running break in a
 * shared list until its timer or the level's clear removes it. The timer lasts as long as the
 * animation and refers to its break weakly, so the list decides how long a break lives. Sound,
 * picture removal and the move of the rows happen even when no skeleton can be shown.
 */
#include "game/Objects/bulb/BulbDestroy.h"

#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "Options.h"
#include "engine/display/Framework.h"
#include "engine/runtime/Log.h"
#include "engine/tween/TweenManager.h"
#include "game/Game.h"
#include "game/Objects/floor/FloorSkeletons.h"
#include "game/Objects/floor/InGameObject.h"
#include "game/hero/HeroLevel.h"
#include "game/tiles/TilesGroup.h"
#include "storage/AssetsStorage.h"

namespace tristate {

namespace {

constexpr const char* ATLAS = "SomeAll";
constexpr const char* PREFIX = "bulbDestroy";

// The skeleton and the timer that ends it belong together: removeBulbDestroy has to release both,
// whichever of the timer or clear comes first.
struct Break {
    std::shared_ptr<HeldSkeletonDisplay> skeleton;
    engine::tween::TweenHandle timer;
};

std::vector<std::shared_ptr<Break>>& breaks() {
    static std::vector<std::shared_ptr<Break>> list;
    return list;
}

std::set<std::string>& loggedNames() {
    static std::set<std::string> names;
    return names;
}

// Takes the skeleton off the display list and the clock; disposing it releases its
// hold of the skeleton data (once).
void removeBulbDestroy(Break& b) {
    // The timer goes first so it cannot fire for a skeleton that is already released.
    b.timer.stop();
    b.timer = {};
    if (!b.skeleton) return;
    engine::tween::TweenManager::shared().killTweensOf(static_cast<const engine::tween::PropertyTarget*>(b.skeleton.get()));
    Options::removeSkeleton(b.skeleton.get());
    b.skeleton.reset();
}

// An object without a destroyId moves nothing; without this check, rows that also lack an id would
// compare equal and move too.
void moveRows(const std::optional<std::string>& destroyId) {
    if (!destroyId) return;
    const auto& rows = Options::tilesGroupArr;
    for (std::size_t i = rows.size(); i-- > 0;)
        if (rows[i] && rows[i]->destroyId == destroyId) rows[i]->toLayer("");
}

}  // namespace

void BulbDestroy::addBulb(InGameObject& object) {
    auto b = std::make_shared<Break>();
    const std::string& name = object.graphName;
    if (AssetsStorage::manager) {
        auto data = AssetsStorage::getSkeletonData(SKELETON, std::string(ATLAS), PREFIX);
        const auto* animation = data ? data->findAnimation(name) : nullptr;
        // The animation is looked up by the object's graphName, and its picture is needed for the
        // position and rotation, so this must run before the picture is removed below.
        if (data && animation && object.image) {
            b->skeleton = std::make_shared<HeldSkeletonDisplay>(SKELETON, data, AssetsStorage::manager->getTextureAtlas(ATLAS));
            auto& s = *b->skeleton;
            s.setPosition(object.image->x(), object.image->y());
            // This one form is shown half a turn from its picture; the others take the picture's
            // rotation as it is.
            const double turn = name == "bulb_form_13" ? M_PI : 0;
            s.setRotation(static_cast<float>(double(object.image->rotation()) + turn));
            s.skeleton().setSlotsToSetupPose();
            s.state().setAnimation(0, name, false);
            if (auto* framework = engine::display::Framework::current()) framework->juggler().add(b->skeleton);
            if (auto* layer = Game::objectsLayer()) layer->addChild(b->skeleton);
            // A strong pointer here would make the break own a timer whose callback owns the
            // break.
            std::weak_ptr<Break> weak = b;
            b->timer = engine::tween::TweenManager::shared().delayedCall(b.get(), double(animation->duration), [weak] {
                auto held = weak.lock();
                if (!held) return;
                removeBulbDestroy(*held);
                // The local pointer keeps the break alive while its list entry goes and the
                // callback finishes.
                std::erase(breaks(), held);
            });
            breaks().push_back(b);
        } else {
            // The data was obtained but no display took it over, so its hold is given back here.
            if (data) AssetsStorage::removeSkeletonJson(SKELETON);
            // insert reports whether the name is new, so a missing animation is logged once per
            // name until clear empties the set.
            if (loggedNames().insert(name).second)
                engine::logLine("[BulbDestroy] no breaking animation \"" + name + "\": the bulb breaks without it");
        }
    }
    HeroLevel::sound("Glass Tube");
    if (object.image) Options::removeImage(object.image.get(), true);
    object.image.reset();
    moveRows(object.destroyId);
}

int BulbDestroy::activeBreaks() { return int(breaks().size()); }

void BulbDestroy::clear() {
    // The list is emptied before the removals, so activeBreaks already reports 0 while they run.
    auto list = std::move(breaks());
    breaks().clear();
    for (auto& b : list) removeBulbDestroy(*b);
    loggedNames().clear();
}

}  // namespace tristate
