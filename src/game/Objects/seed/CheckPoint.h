#pragma once
// A finish flower: a kinematic sensor rectangle with the flower's three skeletons. A
// liquid droplet that is not warming up, lying inside the rectangle, is swallowed (it
// leaves the world and shrinks into the flower); the flower closes ("end") and, when the
// closing ends, sends "complete" once. The level's flower layer decides the end of play.
// An inert flower (firefly mode) has no pictures, body or listener: only its place.
#include <memory>
#include <string>

#include "engine/physics/World.h"
#include "events/BaseEventDispatcher.h"
#include "events/EventCallback.h"
#include "events/Subscription.h"
#include "game/Objects/ImageIsoObject.h"
#include "game/Objects/seed/SeedSkeleton.h"

namespace tristate {

class WaterBoy;

class CheckPoint : public ImageIsoObject {
public:
    static constexpr const char* IDLE = "idle";
    static constexpr const char* PRE_END = "end";
    static constexpr const char* END = "awake_idle";
    inline static int ALL_THIS_QUANTITY = 0;
    static void setDefault() { ALL_THIS_QUANTITY = 0; }
    static void resetStatics() { setDefault(); }

    // Use BaseObject::create<CheckPoint>(...). bodyName has no effect on the flower.
    CheckPoint(const std::string& bodyName, double x, double y, double width, double height, bool isMain, bool needInit = true);
    ~CheckPoint() override;

    void initGraphics() override;
    void initBody() override;
    void afterConstruct() override;
    void updateGraphicsPosition() override;
    void dispose() override;

    void changeState(const std::string& stateType);
    bool isEnd() const { return nowState == PRE_END || nowState == END; }
    bool isMain() const { return _isMain; }
    void setIsMain(bool value) { _isMain = value; }
    const std::string& state() const { return nowState; }
    void setState(const std::string& value) {
        if (value != nowState) changeState(value);
    }
    const std::string& thisName() const { return _thisName; }
    bool needInit() const { return _needInit; }
    // The contact test of one step: true when this flower takes the droplet now.
    bool canTake(const WaterBoy& droplet) const;

    // "complete" when the closing animation has ended (once).
    BaseEventDispatcher events;
    SeedSkeleton::Ptr visual, visual2, visual3;
    std::string nowState = IDLE;

private:
    void onSensor(const engine::physics::InteractionCallback& cb);
    void onVisualComplete();
    void takeDroplet(WaterBoy& droplet);

    double _mainWidth, _mainHeight, _mainWidthHalf, _mainHeightHalf;
    bool _isMain, _needInit;
    std::string _nextState;
    std::string _thisName;
    Subscription _sensorBeginListener;
    EventCallback _pause, _resume;
    Subscription _pauseSub;
    bool _disposed = false;
};

}  // namespace tristate
