#pragma once
// A droplet world with the sample pack's skeletons, a pause registry, a gameplay bus and
// a record of the sounds the level objects play; no running level. The objects'
// skeletons are advanced by hand with each frame (no display framework runs here).
#include <algorithm>
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "DropletFixture.h"
#include "SamplePack.h"
#include "constants/TermometrState.h"
#include "engine/skeletondisplay/SkeletonDisplay.h"
#include "managers/EventStatisticManager.h"
#include "managers/PauseManager.h"
#include "managers/touchManager/TouchManager.h"

namespace tristate::testing {

inline void toState(WaterTermometr& m, int state) {
    m.toDefault();
    for (int i = 0; i < 6; ++i) state == TermometrState::GAS ? m.addTick() : m.removeTick();
    if (state == TermometrState::WATER) m.toDefault();
}

struct ObjectWorld : DropletFixture {
    SamplePack pack;
    PauseManager pauses;
    std::vector<std::string> sounds, loops, bus;
    std::shared_ptr<EventStatisticManager> events = std::make_shared<EventStatisticManager>();
    std::vector<std::weak_ptr<engine::skeletondisplay::SkeletonDisplay>> skeletons;

    ObjectWorld() {
        Options::pauseManager = &pauses;
        HeroLevel::playFx = [this](const std::string& s) { sounds.push_back(s); };
        HeroLevel::playLoop = [this](const std::string& s) {
            loops.push_back(s);
            return std::shared_ptr<engine::audio::SoundInstance>();
        };
        events->addDispatcherFunction(EventCallback([this](const EventArgs& a) {
            if (a.empty()) return;
            if (auto* s = std::any_cast<std::string>(&a[0])) bus.push_back(*s);
        }));
        Options::eventStatisticManager = events;
        TouchManager::touchAngle = TouchManager::touchIterAngle = TouchManager::deltaWebY = 0;
    }
    ~ObjectWorld() {
        Options::eventStatisticManager.reset();
        Options::pauseManager = nullptr;
    }
    bool played(const std::string& name) const { return std::count(sounds.begin(), sounds.end(), name) > 0; }
    // One level frame; the objects' skeletons move with it.
    void frame() {
        DropletFixture::frame();
        for (auto& weak : skeletons)
            if (auto s = weak.lock()) s->advanceTime(kInterval);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    template <class Pred>
    bool until(Pred&& pred, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (pred()) return true;
            frame();
        }
        return pred();
    }
};

}  // namespace tristate::testing
