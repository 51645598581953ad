#pragma once
// A geyser: a vent in the ground that throws the player's droplet upward on a column of
// steam. Two narrow sensor columns watch its mouth; when the droplet's balls reach into
// both at once, the geyser stops the droplet's run, switches the swipe input off and
// starts a burst (GeyserGas). A dynamic level object lying across both columns blocks it.
// In the automatic mode (param "auto" > 0) it has no columns and bursts on a timer.
//
// The swipe input is held off by every burst that launched the player, across all the
// geysers of the level, and comes back only when none of them holds it any more: a
// column that ends while another geyser's burst still carries the droplet keeps the
// input off. A burst of the automatic mode launches nobody and never touches the input.
#include <memory>
#include <vector>

#include "engine/physics/Types.h"
#include "engine/tween/TweenManager.h"
#include "events/EventCallback.h"
#include "events/Subscription.h"

namespace engine::display {
class TextureAtlas;
using TextureAtlasPtr = std::shared_ptr<TextureAtlas>;
}  // namespace engine::display
namespace engine::skeleton {
class SkeletonData;
class AnimationStateData;
}  // namespace engine::skeleton
namespace engine::physics {
class Body;
class InteractionListener;
struct InteractionCallback;
}  // namespace engine::physics

namespace tristate {

class GeyserGas;
class WaterBoy;

class GeyserObj {
public:
    static constexpr double COLLIDER_WIDTH = 10;
    static constexpr double OFFSET_WIDTH = 28;
    static constexpr double OFFSET_HEIGHT = 100;
    // The shortest period of an automatic geyser: a shorter "auto" would start a burst every
    // frame and keep a crowd of them alive.
    static constexpr double MIN_AUTO_DELAY = 0.5;

    // The vent: its centre, size and rotation.
    struct Vent {
        double x = 0, y = 0, width = 0, height = 0, rotation = 0;
    };

    GeyserObj(Vent vent, double heightFly = 150, double autoDelay = 0);
    ~GeyserObj();
    GeyserObj(const GeyserObj&) = delete;
    GeyserObj& operator=(const GeyserObj&) = delete;

    // Arms the geyser once the world runs: its four listeners, or the automatic timer.
    void init();
    // Starts a burst for the droplet (null: a burst of the automatic mode).
    void addGeyserGas(WaterBoy* waterBoy);
    // A burst that has ended its animations: removed and disposed.
    void removeGeyseGas(GeyserGas* geyserGas);
    void dispose();

    const Vent& rectModel() const { return _rectModel; }
    double heightFly() const { return _heightFly; }
    double autoDelay() const { return _autoDelay; }
    bool inert() const { return _inert; }
    bool isReady() const { return _isReady; }
    bool isCanGeyserGasRun() const { return _isCanGeyserGasRun; }
    bool needGeyserGasRun() const { return _needGeyserGasRun; }
    const std::vector<std::shared_ptr<GeyserGas>>& geyserGasArr() const { return _geyserGasArr; }
    engine::physics::Body* leftCollider() const { return _leftCollider.get(); }

    // The steam's skeleton, read once per geyser at its first burst and shared by all its
    // bursts (one reference of the store, given back in dispose); null when it is missing.
    struct Steam {
        std::shared_ptr<engine::skeleton::SkeletonData> data;
        std::shared_ptr<engine::skeleton::AnimationStateData> stateData;
        engine::display::TextureAtlasPtr atlas;
    };
    const Steam& steam();
    static constexpr const char* STEAM_SKELETON = "GeyserSteam";
    static constexpr const char* STEAM_ATLAS = "AnimationObjects";
    engine::physics::Body* rightCollider() const { return _rightCollider.get(); }

    // The bursts of every geyser that switched the input off and still hold it; the
    // input comes back when the last one lets go. Reset by the process reset.
    static int inputHolds() { return INPUT_HOLDS; }
    static void takeInput();
    static void releaseInput();
    static void resetStatics() {
        ALL_THIS_QUANTITY = 0;
        INPUT_HOLDS = 0;
    }

private:
    std::shared_ptr<engine::physics::Body> makeColumn(double fromX, engine::physics::CbType type, int tag);
    void onContact(const engine::physics::InteractionCallback& cb, bool left, bool begin);
    void stopWaterBoy(WaterBoy& droplet);
    void startAutoTimer();
    void onPauseAnim();
    void onResumeAnim();

    inline static int ALL_THIS_QUANTITY = 0;
    inline static int INPUT_HOLDS = 0;

    Vent _rectModel;
    double _heightFly, _autoDelay;
    bool _inert, _isAutoSpawn;
    int _thisQuantityLeft = 0, _thisQuantityRight = 0;
    std::shared_ptr<engine::physics::Body> _leftCollider, _rightCollider;
    int _bodyQuantityLeft = 0, _bodyQuantityRight = 0;
    int _bodyDynamicObjQuantityLeft = 0, _bodyDynamicObjQuantityRight = 0;
    bool _isReady = true, _isReadyDynamicObj = true, _isCanGeyserGasRun = true, _needGeyserGasRun = false;
    engine::tween::TweenHandle _tween;
    bool _timerPaused = false, _timerPending = false;
    std::vector<Subscription> _listeners;
    std::vector<std::shared_ptr<GeyserGas>> _geyserGasArr;
    // Ended bursts kept for the next ones (an automatic geyser bursts every few seconds), at
    // most kSpareBursts.
    static constexpr std::size_t kSpareBursts = 2;
    std::vector<std::shared_ptr<GeyserGas>> _spareGas;
    EventCallback _pause, _resume;
    Subscription _pauseSub;
    Steam _steam;
    bool _steamTaken = false;
    bool _disposed = false;
};

}  // namespace tristate
