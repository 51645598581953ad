// The droplet's hooks connected to the running level.
#include <map>
#include <utility>

#include "Options.h"
#include "engine/audio/SoundGroup.h"
#include "engine/runtime/Log.h"
#include "events/EventCallback.h"
#include "game/Game.h"
#include "game/hero/HeroLevel.h"
#include "game/layers/LevelLayers.h"
#include "managers/GameModeManager.h"
#include "managers/PauseManager.h"
#include "managers/VolumeManager.h"
#include "storage/AssetsStorage.h"
#include "svgUtil/svgToPath/RectModelNew.h"

namespace tristate {

namespace {
// The base volume of a sound, or nothing (logged) when the table lacks it.
std::optional<float> volumeOf(const std::string& name) {
    // The exception stops here, so a sound without a volume is skipped and the caller's step goes
    // on.
    try {
        return static_cast<float>(VolumeManager::getVolume(name));
    } catch (const std::exception& e) {
        engine::logLine(std::string("[WaterBoy] ") + e.what());
        return std::nullopt;
    }
}
}  // namespace

// The lambdas look up Options, Game and the sound manager at each call, but the three layer
// pointers at the end are read once, so Game's layers must exist before this runs.
void HeroLevel::connectToLevel() {
    heroStartPoint = []() -> std::optional<engine::physics::Vec2> {
        // A missing layer, an empty list and a null first model all count as no start point.
        if (!Options::heroStartLayer || Options::heroStartLayer->someArr.empty() ||
            !Options::heroStartLayer->someArr.front())
            return std::nullopt;
        const auto& m = *Options::heroStartLayer->someArr.front();
        return engine::physics::Vec2{m.x, m.y};
    };
    addToPause = [](const void* owner, Handler pause, Handler resume) {
        auto& pairs = pausePairs_;
        // A second registration under the same owner is ignored, and the first pair stays in
        // force.
        if (pairs.count(owner)) return;
        // The callbacks are kept in the map because removal has to hand the same pair back to
        // PauseManager.
        std::pair<EventCallback, EventCallback> pair{EventCallback(std::move(pause)), EventCallback(std::move(resume))};
        PauseManager::add(pair.first, pair.second);
        pairs.emplace(owner, std::move(pair));
    };
    removeOfPause = [](const void* owner) {
        auto& pairs = pausePairs_;
        auto it = pairs.find(owner);
        if (it == pairs.end()) return;
        PauseManager::remove(it->second.first, it->second.second);
        // Erased last, since this ends the use of the iterator; the owner can then register again.
        pairs.erase(it);
    };
    initWinLoseWindow = [](bool isWin, std::optional<std::string> type, bool canInit) {
        // An absent type reaches the game as an empty string.
        Game::initWinLoseWindow(isWin, type.value_or(""), canInit);
    };
    changeLoop = [](const std::string& loop) { Game::changeLoop(loop); };
    endInit = [] { Game::endInit(); };
    gameModeType = [] {
        const auto& manager = Game::gameModeManager();
        // Before a mode manager exists, the normal mode is reported.
        return manager ? manager->gameModeType() : std::string("NormalGameMode");
    };
    talkSound = [](const std::string& sound) { Game::professorSays(sound); };
    initAllBigWaterItem = [] {
        if (Options::bigWaterLayer) Options::bigWaterLayer->initAllBigWaterItem();
    };
    playFx = [](const std::string& name) {
        if (!AssetsStorage::soundsManager) return;
        if (auto v = volumeOf(name)) AssetsStorage::soundsManager->playFx(name, *v);
    };
    playLoop = [](const std::string& name) -> std::shared_ptr<engine::audio::SoundInstance> {
        // Callers must expect null: there is no loop without a sound manager or a known volume.
        if (!AssetsStorage::soundsManager) return nullptr;
        if (auto v = volumeOf(name)) return AssetsStorage::soundsManager->playLoop(name, *v);
        return nullptr;
    };
    // These are plain copies that don't follow later changes in Game; resetStatics() sets them
    // back to null.
    rayImageLayer = Game::rayImageLayer();
    particleLayer = Game::particleLayer();
    someAll = Game::someAll();
}

}  // namespace tristate
