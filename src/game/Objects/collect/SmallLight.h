#pragma once
// A firefly of the firefly mode: a looping clip with a kinematic circle sensor, still or
// moving back and forth along its path. The player's droplet that touches it rescues
// it: it leaves the world, flies into the droplet and the level counts it.
#include <memory>
#include <string>
#include <vector>

#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/MovieClip.h"
#include "engine/display/Tween.h"
#include "engine/physics/World.h"
#include "engine/tween/TweenManager.h"
#include "events/EventCallback.h"
#include "events/Subscription.h"

namespace engine::skeletondisplay {
class SkeletonDisplay;
}

namespace tristate {

class WaterBoy;

class SmallLight : public engine::display::Sprite {
public:
    static constexpr const char* BLUE_TEXTURES = "smallLight/blue_firefly/blue_firefly_";
    static constexpr const char* GREEN_TEXTURES = "smallLight/green_firefly/green_firefly_";
    static constexpr const char* YELLOW_TEXTURES = "smallLight/yellow_firefly/yellow_firefly_";
    static constexpr const char* NOW_TEXTURES = BLUE_TEXTURES;
    static constexpr double RADIUS = 35;
    inline static int ALL_THIS_QUANTITY = 0;
    static void setDefault() { ALL_THIS_QUANTITY = 0; }
    static void resetStatics();

    // (x, y) is the model's point; a moving firefly runs between (x + x1, y + y1) and
    // (x + x2, y + y2) in `time` seconds each way, starting at the first.
    SmallLight(double x, double y, double x1 = 0, double y1 = 0, double x2 = 0, double y2 = 0, double time = 0);
    ~SmallLight() override;
    void dispose() override;

    // The contact of the player's droplet (the listener calls it; tests too).
    void touchedBy(WaterBoy* droplet);

    int thisQuantity() const { return _thisQuantity; }
    double x1() const { return _x1; }
    double y1() const { return _y1; }
    double x2() const { return _x2; }
    double y2() const { return _y2; }
    double time() const { return _time; }
    bool taken() const { return _taken; }
    bool disposed() const { return _disposed; }
    const engine::display::MovieClipPtr& clip() const { return _smallLightAnim; }
    const std::shared_ptr<engine::physics::Body>& body() const { return _body; }
    const std::shared_ptr<engine::display::Tween>& pathTween() const { return _tweenToLinear; }

    // The position in SmallLightLayer's list; -1 after disposal.
    int index = -1;

private:
    void onSensor(const engine::physics::InteractionCallback& cb);

    double _x, _y, _x1, _y1, _x2, _y2, _time;
    int _thisQuantity;
    engine::display::MovieClipPtr _smallLightAnim;
    std::shared_ptr<engine::physics::Body> _body;
    Subscription _sensorBeginListener;
    std::shared_ptr<engine::display::Tween> _tweenToLinear;
    engine::tween::TweenHandle _tweenToWater;
    bool _taken = false;
    EventCallback _pause, _resume;
    Subscription _pauseSub;
    bool _disposed = false;
};

// A puzzle piece: a small skeleton with a kinematic circle sensor half its model's size
// right of and above its point. The player's droplet that touches it wins that part of
// the level's puzzle (saved at once) and the piece flies into the droplet.
class PuzzlePart : public engine::display::Sprite {
public:
    static constexpr double RADIUS = 35;
    inline static int ALL_THIS_QUANTITY = 0;
    static void resetStatics() { ALL_THIS_QUANTITY = 0; }

    // The piece at the model's point, added to the level's topmost layer.
    static std::shared_ptr<PuzzlePart> make(double x, double y, double width, double height, int index);
    PuzzlePart(double x, double y, double width, double height, int index);
    ~PuzzlePart() override;
    void dispose() override;
    void touchedBy(WaterBoy* droplet);

    int index() const { return _index; }
    int thisQuantity() const { return _thisQuantity; }
    bool taken() const { return _taken; }
    bool disposed() const { return _disposed; }
    const std::shared_ptr<engine::physics::Body>& body() const { return _body; }

private:
    void onSensor(const engine::physics::InteractionCallback& cb);

    int _thisQuantity;
    int _index;
    std::shared_ptr<engine::skeletondisplay::SkeletonDisplay> _tutorialAnim;
    std::shared_ptr<engine::physics::Body> _body;
    Subscription _sensorBeginListener;
    engine::tween::TweenHandle _tweenToWater;
    bool _taken = false;
    bool _disposed = false;
};

}  // namespace tristate
