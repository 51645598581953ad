#pragma once
// The sample pack loaded through the asset store as the game loads it: the
// loading-screen group (skeleton bundle) and the main group (atlas "SomeAll",
// the cloud particles), with a silent sound library.
#include <memory>

#include "engine/audio/SilentBackend.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/display/AssetQueue.h"
#include "engine/runtime/Log.h"
#include "managers/LoadManager.h"
#include "storage/AssetsStorage.h"

namespace tristate::testing {

class SamplePack {
public:
    SamplePack() {
        engine::setLogEcho(false);
        AssetsStorage::resetStatics();
        AssetsStorage::setAppDir(TRISTATE_SAMPLE_ASSETS);
        AssetsStorage::setLoadManager(&counter_);
        AssetsStorage::setSoundLibrary(library_.get());
        for (auto load : {&AssetsStorage::initLoadingScreen, &AssetsStorage::initAssetManager}) {
            counter_.start(1);
            load();
            while (AssetsStorage::manager->isLoading()) AssetsStorage::manager->advanceTime(0);
        }
    }
    ~SamplePack() {
        AssetsStorage::resetStatics();
        engine::setLogEcho(true);
    }

private:
    LoadManager counter_;
    std::unique_ptr<engine::audio::SoundLibrary> library_ =
        std::make_unique<engine::audio::SoundLibrary>(std::make_unique<engine::audio::SilentBackend>());
};

}  // namespace tristate::testing
