#pragma once
// The insect: a solid, immovable box droplets can stand on (floor type), with a sensor
// reaching 10 beyond it to the left, the right and above. A droplet ball entering the
// sensor annoys it, unless the droplet is a gas cloud: "Angry Bug", the droplet is
// stopped and kicked up and away to the side it came from (half as hard for a big one).
// The first big droplet scares it instead: "Scared Bug", "scaredBug" on the gameplay
// bus, the scared animation, then one run (or, for a vertical move, flight) to its next
// position, during which it ignores droplets; there it behaves as before. It idles
// between three animations at random.
//
// An insect whose next position is its own place has nowhere to run: it plays the
// scared animation, then idles and reacts to droplets again (there is no move).
#include <memory>
#include <string>

#include "engine/physics/World.h"
#include "engine/tween/PropertyTarget.h"
#include "engine/tween/TweenManager.h"
#include "events/EventCallback.h"
#include "events/Subscription.h"
#include "game/Objects/ImageIsoObject.h"
#include "game/Objects/floor/FloorSkeletons.h"

namespace engine::audio {
class SoundInstance;
}

namespace tristate {

class WaterBoy;

class FirstNPC : public ImageIsoObject {
public:
    using SkeletonPtr = std::shared_ptr<HeldSkeletonDisplay>;
    // Kick velocities (y down, so -90 deg is straight up): ring balls and centre body.
    static const Vec2 GO_LEFT_OUT, GO_LEFT_OUT_SENSOR, GO_RIGHT_OUT, GO_RIGHT_OUT_SENSOR;
    static const Vec2 GO_LEFT_BIG_OUT, GO_LEFT_BIG_OUT_SENSOR, GO_RIGHT_BIG_OUT, GO_RIGHT_BIG_OUT_SENSOR;
    static constexpr double SENSOR_OFFSET = 10;
    static constexpr double FEET_OFFSET = 4;
    static constexpr double SCALE = 0.35;
    static constexpr const char* SKELETON = "Bug";
    // A running count for the insects' names; only the process reset clears it.
    inline static int ALL_THIS_QUANTITY = 0;
    static void resetStatics() { ALL_THIS_QUANTITY = 0; }
    // r uniform in [0, 1): below 0.33 "idle0", below 0.66 "idle1", else "idle2".
    static std::string idleFor(double r);
    static std::string newIdle();

    // Use BaseObject::create<FirstNPC>(...): (x, y) is the insect's centre.
    FirstNPC(std::string bodyName, double x, double y, double width, double height, Vec2 nextPosition, double nextTime);
    ~FirstNPC() override;

    void initGraphics() override;
    void initBody() override;
    void afterConstruct() override;
    void updateGraphicsPosition() override;
    void dispose() override;
    void changeState(std::string stateType);

    SkeletonPtr visual;
    std::string nowState;
    const std::string& nextState() const { return _nextState; }
    bool out() const { return _out; }
    bool isFirstOut() const { return _isFirstOut; }
    bool mirrored() const;
    double delayScared() const { return _delayScaredLeft; }
    const std::string& personalName() const { return _personalName; }
    const BodyPtr& sensorAround() const { return _sensorAround; }
    bool moving() const { return _tween.active(); }
    bool stepLoopPlaying() const { return bugStepLoopSound != nullptr; }

private:
    void sensorBeginHandler(const engine::physics::InteractionCallback& cb);
    void scare(const std::string& side);
    void kick(WaterBoy& droplet, const std::string& side);
    void onStartPosition(const std::string& side);
    void onCompletePosition();
    void onSkeletonComplete();
    void stopStepLoop();
    void onPauseAnim();
    void onResumeAnim();

    std::string _bodyName;
    double _mainX, _mainY, _mainWidth, _mainHeight;
    Vec2 _nextPosition;
    double _nextTime;
    bool _out = false, _isFirstOut = true;
    double _delayScaredLeft = 0, _delayScaredRight = 0;
    BodyPtr _sensorAround;
    engine::tween::FieldTarget _positionTarget;
    engine::tween::TweenHandle _tween;
    Subscription _sensorBeginListener;
    std::shared_ptr<engine::audio::SoundInstance> bugStepLoopSound;
    std::string _nextState;
    std::string _personalName;
    EventCallback _pause, _resume;
    Subscription _pauseSub;
    bool _disposed = false;
};

}  // namespace tristate
