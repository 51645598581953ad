/*
 * Builds a skeleton display held on the first frame of an animation, starts it, pauses it and
 * takes it down. make() leaves the animation state at time scale 0 and play() sets it to 1, while
 * a pause uses the display's separate playback rate, so resuming does not start a skeleton that
 * still waits for play().
 */
#include "game/Objects/seed/SeedSkeleton.h"

#include <set>

#include "engine/display/Framework.h"
#include "engine/runtime/Log.h"
#include "engine/tween/TweenManager.h"
#include "storage/AssetsStorage.h"

namespace tristate {

namespace {
std::set<std::string>& loggedMissing() {
    static std::set<std::string> names;
    return names;
}
}  // namespace

void SeedSkeleton::resetStatics() { loggedMissing().clear(); }

SeedSkeleton::Ptr SeedSkeleton::make(const std::string& name, double scale, const std::string& animation, const char* prefix) {
    if (!AssetsStorage::manager) return nullptr;
    auto data = AssetsStorage::getSkeletonData(name, std::string(ATLAS), prefix);
    // The get has taken a reference of the name, so it is given back here, also when the data
    // exists but lacks the animation.
    if (!data || !data->hasAnimation(animation)) {
        AssetsStorage::removeSkeletonJson(name);
        if (loggedMissing().insert(name).second)
            engine::logLine("[SeedSkeleton] no skeleton \"" + name + "\" with the animation \"" + animation +
                            "\": it is not shown");
        return nullptr;
    }
    auto display = std::make_shared<HeldSkeletonDisplay>(name, data, AssetsStorage::manager->getTextureAtlas(ATLAS));
    display->setScale(static_cast<float>(scale));
    display->skeleton().setToSetupPose();
    // Time scale 0 keeps the track at its start; advanceTime(0) then applies that first frame, so
    // the display does not stand in the bare setup pose.
    display->state().setAnimation(0, animation, false);
    display->state().timeScale = 0;
    display->advanceTime(0);
    if (auto* framework = engine::display::Framework::current()) framework->juggler().add(display);
    return display;
}

void SeedSkeleton::play(const Ptr& skeleton, const std::string& animation) {
    if (!skeleton) return;
    skeleton->state().timeScale = 1;
    skeleton->state().setAnimation(0, animation, false);
}

void SeedSkeleton::setPaused(const Ptr& skeleton, bool paused) {
    if (skeleton) skeleton->setPlaybackRate(paused ? 0.0f : 1.0f);
}

void SeedSkeleton::dispose(Ptr& skeleton) {
    if (!skeleton) return;
    engine::tween::TweenManager::shared().killTweensOf(static_cast<const engine::tween::PropertyTarget*>(skeleton.get()));
    if (auto* framework = engine::display::Framework::current()) framework->juggler().remove(skeleton.get());
    // Listeners go before the tracks, so nothing reported while the tracks are cleared reaches the
    // owner.
    skeleton->state().clearAllListeners();
    skeleton->state().clearTracks();
    skeleton->removeFromParent(false);
    skeleton->dispose();
    skeleton.reset();
}

}  // namespace tristate
