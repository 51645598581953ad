#pragma once
// One steam burst of a geyser. It gives the droplet its upward speed, shows the steam
// skeleton whose column follows a small invisible marker body thrown up from the vent,
// and ends the column when the marker has slowed below 400 per second, which gives the
// input back. The animations then run out ("steam_end") and the geyser removes it.
#include <memory>
#include <string>
#include <string_view>

#include "engine/display/Juggler.h"
#include "events/EventCallback.h"
#include "events/Subscription.h"

namespace engine::physics {
class Body;
}
namespace engine::skeleton {
struct Bone;
}

namespace engine::skeletondisplay {
class SkeletonDisplay;
}

namespace tristate {

class GeyserObj;
class WaterBoy;

class GeyserGas : public engine::display::Animatable, public std::enable_shared_from_this<GeyserGas> {
public:
    static constexpr double MAX_DELAY = 0.2;
    static constexpr const char* GEYSER_NAME[4] = {"Geyser01", "Geyser02", "Geyser03", "Geyser04"};
    static constexpr double BIG_LAUNCH_SPEED = 111.375;
    static constexpr double END_SPEED = 400;
    static constexpr double OFFSET_Y = 360;
    static constexpr double SCALE = 0.75;
    static constexpr double LOW_IN_VENT = 29, HIGH_IN_VENT = 120;

    // Without a droplet (the automatic mode) nothing is launched and the start is at once.
    // Two-phase: make() constructs, then build() (the clock holds the burst by its shared
    // pointer).
    static std::shared_ptr<GeyserGas> make(GeyserObj& geyserObj, WaterBoy* waterBoy);
    GeyserGas(GeyserObj& geyserObj, WaterBoy* waterBoy);
    ~GeyserGas() override;
    GeyserGas(const GeyserGas&) = delete;
    GeyserGas& operator=(const GeyserGas&) = delete;

    // The start delay for a droplet whose centre lies dy above the vent's centre.
    static double startDelay(double dy);

    void advanceTime(double seconds) override;
    bool finished() const override { return _leftClock; }
    void dispose();

    const std::string& nowState() const { return _nowState; }
    bool started() const { return _started; }
    bool columnLive() const { return _marker != nullptr && _markerInWorld; }
    bool holdsInput() const { return _holdsInput; }
    double coefY() const { return _coefY; }
    double delay() const { return _delay; }
    double columnScale() const { return _columnScale; }
    engine::physics::Body* marker() const { return _marker.get(); }
    WaterBoy* waterBoy() const { return _waterBoy; }
    // Builds the steam and the marker, launches the droplet, schedules the start. A burst
    // taken back from retire() reuses its skeleton, marker and pause hooks.
    void build();
    // Ends the burst as dispose() does but keeps its skeleton and marker, so that its geyser
    // can run it again for another droplet (or none) with reuse() and build().
    void retire();
    void reuse(WaterBoy* waterBoy);
    bool retired() const { return _retired; }

private:
    void start();
    void endColumn();
    void changeState(std::string_view state);
    void onComplete();
    void releaseInput();

    GeyserObj* _geyserObj;
    WaterBoy* _waterBoy;
    double _heightFly;
    double _coefY = 0, _delay = 0;
    std::shared_ptr<engine::skeletondisplay::SkeletonDisplay> _skeleton;
    engine::skeleton::Bone* _heightBone = nullptr;
    std::shared_ptr<engine::physics::Body> _marker;
    bool _markerInWorld = false;
    Subscription _delayCallObj;  // the launch's start delay; dropped when the burst retires
    // The burst's end call, made with the burst and set again for each use (a burst reused
    // from the geyser's pool allocates nothing); on the clock while its handle is held.
    std::shared_ptr<engine::display::DelayedCall> _removeCall;
    Subscription _removeOnClock;
    std::string _nowState, _nextState;
    double _skeletonY = 0;
    double _columnScale = 0;
    bool _started = false, _onClock = false, _leftClock = false, _holdsInput = false, _paused = false;
    EventCallback _pause, _resume;
    bool _disposed = false, _retired = false;
};

}  // namespace tristate
