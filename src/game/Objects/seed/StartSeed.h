#pragma once
// The seed the player's droplet is born from. Three skeletons (the flower, its lens flare
// and the seed) stand held on the first frame of "start" until play starts; then they
// open, and every timeline event of the flower's opening sends "complete", on which the
// start layer shows the droplet. The seed has no physics.
#include <string>

#include "engine/physics/Types.h"
#include "events/BaseEventDispatcher.h"
#include "events/EventCallback.h"
#include "events/Subscription.h"
#include "game/Objects/seed/SeedSkeleton.h"

namespace tristate {

class StartSeed : public BaseEventDispatcher {
public:
    static constexpr const char* START = "start";
    static constexpr const char* IDLE = "start_idle";
    static constexpr double OFFSET_X = 0;
    static constexpr double OFFSET_Y = 40;

    StartSeed(double x, double y, double rotation = 0);
    ~StartSeed() override;

    void changeState(const std::string& stateType);
    const std::string& nowState() const { return _nowState; }
    // Where the skeletons stand: the start point moved by the offset, turned by the rotation.
    static engine::physics::Vec2 drawPoint(double x, double y, double rotation);
    void dispose() override;

    SeedSkeleton::Ptr visual, visual2, visual3;

private:
    void onComplete();

    double _x, _y, _rotation;
    std::string _nowState, _nextState;
    EventCallback _pause, _resume;
    Subscription _flowerDone, _flowerEvent;  // the flower skeleton's completions and events
    bool _disposed = false;
};

}  // namespace tristate
