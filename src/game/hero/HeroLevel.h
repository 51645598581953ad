#pragma once
// What the droplet and its controls need of the running level, as hooks that the
// level fills when it builds itself and empties in its disposal (resetStatics).
// Every hook may be empty: the droplet then skips that call, so the droplet can
// be built and stepped on its own (tests, benchmarks).
//
// The level connects:
//   heroStartPoint               the start layer's first model (x, y)
//   addToPause / removeOfPause   its pause registry, keyed by the owner object
//   initWinLoseWindow            Game::initWinLoseWindow(isWin, type, canInit)
//   changeLoop                   Game::changeLoop(loop name)
//   endInit                      Game::endInit() (input ready after the droplet appeared)
//   gameModeType                 the running mode's name ("NormalGameMode", ...)
//   talkSound                    the talking head's voice line
//   startFirstSteps              tutorialStepManager.startFirst(), then hintStepManager.startFirst()
//   initAllBigWaterItem          the drop sources' start
//   addBulb                      the break of a glass object (its shapes leave the floor through Options::floor)
//   playFx / playLoop            the sound group "Sounds" (volume from the volume table)
//   rayImageLayer, particleLayer, someAll   the world layers the droplet puts pictures on
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/physics/Types.h"

namespace engine::display {
class DisplayObjectContainer;
}
namespace engine::audio {
class SoundInstance;
}

namespace tristate {

struct InGameObject;

class HeroLevel {
public:
    HeroLevel() = delete;

    using Handler = std::function<void()>;
    // The start layer's first rectangle (x, y); the droplet starts 20 above it.
    inline static std::function<std::optional<engine::physics::Vec2>()> heroStartPoint;
    inline static std::function<void(const void* owner, Handler pause, Handler resume)> addToPause;
    inline static std::function<void(const void* owner)> removeOfPause;
    inline static std::function<void(bool isWin, std::optional<std::string> type, bool canInit)> initWinLoseWindow;
    inline static std::function<void(const std::string& loopName)> changeLoop;
    inline static std::function<void()> endInit;
    inline static std::function<std::string()> gameModeType;
    inline static std::function<void(const std::string& soundName)> talkSound;
    inline static std::function<void()> startFirstSteps;
    inline static std::function<void()> initAllBigWaterItem;
    inline static std::function<void(InGameObject& object)> addBulb;
    inline static std::function<void(const std::string& name)> playFx;
    inline static std::function<std::shared_ptr<engine::audio::SoundInstance>(const std::string& name)> playLoop;

    inline static engine::display::DisplayObjectContainer* rayImageLayer = nullptr;
    inline static engine::display::DisplayObjectContainer* particleLayer = nullptr;
    inline static engine::display::DisplayObjectContainer* someAll = nullptr;

    // Pivot-joint frequencies and ring-ball materials by state.
    static constexpr double FREQUENCY_ICE = 50;
    static constexpr double FREQUENCY_WATER = 5.5;
    static constexpr double FREQUENCY_GAS = 50;
    static const std::shared_ptr<engine::physics::Material>& ICE_MATERIAL();
    static const std::shared_ptr<engine::physics::Material>& WATER_MATERIAL();
    static const std::shared_ptr<engine::physics::Material>& GAS_MATERIAL();
    // 1 for ICE and WATER, 0.5 for GAS.
    static double ballImpulseCoef(int state);

    // Calls of the hooks that tolerate an empty hook.
    static void pauseAdd(const void* owner, Handler pause, Handler resume);
    static void pauseRemove(const void* owner);
    static void sound(const std::string& name);

    static void resetStatics();
};

}  // namespace tristate
