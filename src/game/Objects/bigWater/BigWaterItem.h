#pragma once
// A drop source: an invisible emitter that sprays single drops at a fixed interval,
// upwards or turned by its placement angle, with a random sideways spread. A dynamic
// level object standing inside the source's box stops the spray while it is there.
// Each source keeps a pool of drops (ten at first; it grows when more are in the air)
// and takes back the drops that hit something; a drop that has left the level without
// touching anything (below its floor or beyond its sides, where it never comes back) is
// taken back at the next spray tick, so a long level never accumulates drops.
#include <memory>
#include <vector>

#include "engine/physics/Types.h"
#include "events/EventCallback.h"
#include "events/Subscription.h"

namespace engine::display {
class DelayedCall;
}
namespace engine::physics {
class Body;
class InteractionListener;
struct InteractionCallback;
}  // namespace engine::physics

namespace tristate {

class BigWaterDropItem;

class BigWaterItem {
public:
    static constexpr double RADIUS_DROP = 3;
    static constexpr int POOL_SIZE = 10;
    // How far beyond the level's sides or below its floor a drop counts as gone.
    static constexpr double LEAVE_MARGIN = 100;

    BigWaterItem(double delay = 0, double yPower = 0, double xPower = 0, double x = 0, double y = 0, double width = 1,
                 double height = 1, double angle = 0);
    ~BigWaterItem();
    BigWaterItem(const BigWaterItem&) = delete;
    BigWaterItem& operator=(const BigWaterItem&) = delete;

    static void setDefault() { ALL_THIS_QUANTITY = 0; }
    static void resetStatics() { setDefault(); }

    // Starts (or continues) the spray: one drop now when withCreate and not blocked, then
    // one every delay seconds on the display framework's clock.
    void initTimerCreateDrop(bool withCreate = true);
    void createDrop();
    // Takes a drop back into the pool (the drop's hit, or a drop gone from the level).
    void clearDrop(BigWaterDropItem& drop);
    // Takes back every drop in flight that has left the level; the number taken back.
    int reclaimLostDrops();
    // A drop of this source was disposed (its layer went first): it never flies again.
    void forgetDrop(const BigWaterDropItem& drop);
    void dispose();

    int thisQuantity() const { return _thisQuantity; }
    double angle() const { return _angle; }
    double delayCreateDrop() const { return _delayCreateDrop; }
    double minYVelocityDrop() const { return _minYVelocityDrop; }
    double xVelocityDrop() const { return _xVelocityDrop; }
    bool isCanBigWaterRun() const { return _isCanBigWaterRun; }
    bool spraying() const { return _createDropsDelayCall != nullptr; }
    const std::vector<std::shared_ptr<BigWaterDropItem>>& dropsInFlight() const { return _arrBigWaterDrops; }
    const std::vector<std::shared_ptr<BigWaterDropItem>>& pool() const { return _pullBigWaterDrops; }
    engine::physics::Body* body() const { return _body.get(); }
    // The launch velocity of a drop for a sideways part x and the source's angle: (x, -speed)
    // turned by the angle (less pi from pi up, so a source turned past the horizontal
    // sprays downwards on the side it leans to).
    static engine::physics::Vec2 launchVelocity(double x, double speed, double angle);

private:
    std::shared_ptr<BigWaterDropItem> getDrop();
    void setDrop(const std::shared_ptr<BigWaterDropItem>& drop);
    void onBlockBegin(const engine::physics::InteractionCallback& cb);
    void onBlockEnd(const engine::physics::InteractionCallback& cb);
    void onPauseAnim();
    void onResumeAnim();

    inline static int ALL_THIS_QUANTITY = 0;

    double _width, _height, _angle;
    bool _withVelocity;
    double _delayCreateDrop, _minYVelocityDrop, _xVelocityDrop;
    std::shared_ptr<engine::physics::Body> _body;
    bool _isCanBigWaterRun = true;
    int _bodyQuantity = 0;
    std::vector<std::shared_ptr<BigWaterDropItem>> _arrBigWaterDrops;
    std::vector<std::shared_ptr<BigWaterDropItem>> _pullBigWaterDrops;
    // The spray's repeating call, made once and kept across pauses (its elapsed time with
    // it); on the clock while the handle is held.
    std::shared_ptr<engine::display::DelayedCall> _createDropsDelayCall;
    Subscription _sprayOnClock;
    int _thisQuantity;
    Subscription _beginListener, _endListener;
    EventCallback _pause, _resume;
    Subscription _pauseSub;
    bool _paused = false;
    bool _disposed = false;
};

}  // namespace tristate
