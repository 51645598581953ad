/*
 * Makes the display of a named skeleton at its setup pose and puts it on the running framework's
 * clock. No animation is set, so the caller chooses the first one, and the name stays held until
 * the returned display is disposed.
 */
#include "game/Objects/spiderweb/ObjectSkeleton.h"

#include <set>

#include "engine/display/Framework.h"
#include "engine/runtime/Log.h"
#include "storage/AssetsStorage.h"

namespace tristate {

namespace {
std::set<std::string>& loggedMissing() {
    static std::set<std::string> names;
    return names;
}
}  // namespace

void ObjectSkeleton::resetStatics() { loggedMissing().clear(); }

ObjectSkeleton::Ptr ObjectSkeleton::make(const std::string& name, const std::string& atlas, const std::string& prefix,
                                         const std::vector<Mix>& mixes) {
    if (!AssetsStorage::manager) return nullptr;
    auto data = AssetsStorage::getSkeletonData(name, atlas, prefix);
    if (!data) {
        AssetsStorage::removeSkeletonJson(name);
        if (loggedMissing().insert(name).second)
            engine::logLine("[ObjectSkeleton] no skeleton \"" + name + "\": it is not shown");
        return nullptr;
    }
    // Stays null without mixes, and the display is then built with no mix table. With mixes, the
    // table is built on the same data as the display.
    std::shared_ptr<engine::skeleton::AnimationStateData> state;
    if (!mixes.empty()) {
        state = std::make_shared<engine::skeleton::AnimationStateData>(data);
        for (const auto& m : mixes) state->setMix(m.from, m.to, m.duration);
    }
    auto display = std::make_shared<HeldSkeletonDisplay>(name, data, AssetsStorage::manager->getTextureAtlas(atlas), state);
    display->skeleton().setToSetupPose();
    if (auto* framework = engine::display::Framework::current()) framework->juggler().add(display);
    return display;
}

}  // namespace tristate
