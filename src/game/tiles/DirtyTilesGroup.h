#pragma once
// Dirty puddles: one row of deadly tiles along a sub-path of the stroke layer
// "DirtyDeathStroke". A tile is a small static sensor rectangle with an animated puddle
// picture; the player's droplet dies the moment one of its balls touches one (in any
// aggregate state). Enemy and hanging droplets pass unharmed. The tiles have no states.
#include <memory>
#include <string>
#include <vector>

#include "engine/display/MovieClip.h"
#include "engine/physics/World.h"
#include "events/EventCallback.h"
#include "events/Subscription.h"
#include "utils/PWithR.h"

namespace tristate {

class DirtyTilesGroup;
class WaterBoy;
struct StrokeSensorRow;

class DirtyTileOfSensor {
public:
    static constexpr const char* DIRTY = "dirty";
    static constexpr const char* DIRTY_ANIM_NAME[3] = {"moss/dirty/tile_for_puddle_001_", "moss/dirty/tile_for_puddle_002_",
                                                       "moss/dirty/tile_for_puddle_003_"};
    inline static int ALL_THIS_QUANTITY = 0;
    static void setDefault() { ALL_THIS_QUANTITY = 0; }
    static void resetStatics();

    // A width or height of 0 gives 50 x 20.
    DirtyTileOfSensor(PWithR* param, DirtyTilesGroup* tilesGroup, double width = 0, double height = 0);
    ~DirtyTileOfSensor();
    DirtyTileOfSensor(const DirtyTileOfSensor&) = delete;
    DirtyTileOfSensor& operator=(const DirtyTileOfSensor&) = delete;
    void dispose();

    // A ball of `droplet` touched the puddle (the listener calls it; tests too).
    void touchedBy(WaterBoy* droplet);
    int thisQuantity() const { return _thisQuantity; }
    double width() const { return _width; }
    double height() const { return _height; }
    const engine::display::MovieClipPtr& clip() const { return _dirtyAnim; }
    const std::shared_ptr<engine::physics::Body>& body() const { return _body; }

private:
    void onSensor(const engine::physics::InteractionCallback& cb);

    engine::display::MovieClipPtr _dirtyAnim;
    double _width, _height;
    PWithR* _param;
    std::shared_ptr<engine::physics::Body> _body;
    DirtyTilesGroup* _tilesGroup;
    Subscription _sensorBeginListener;
    int _thisQuantity;
    EventCallback _pause, _resume;
    Subscription _pauseSub;
    bool _disposed = false;
};

class DirtyTilesGroup {
public:
    inline static int ALL_THIS_QUANTITY = 0;
    static void setDefault() { ALL_THIS_QUANTITY = 0; }
    static void resetStatics() { setDefault(); }

    DirtyTilesGroup(SharedPWithRList tileVec, double width = 0, double height = 0);
    ~DirtyTilesGroup();
    // The row over one "dirty" row of a stroke layer (42 long, 5 high); null for other kinds.
    static std::unique_ptr<DirtyTilesGroup> fromRow(const StrokeSensorRow& row);
    DirtyTilesGroup(const DirtyTilesGroup&) = delete;
    DirtyTilesGroup& operator=(const DirtyTilesGroup&) = delete;
    void dispose();

    int thisQuantity() const { return _thisQuantity; }
    const std::vector<std::unique_ptr<DirtyTileOfSensor>>& tiles() const { return _tilesOfSensorArr; }

private:
    SharedPWithRList _tileVec;
    std::vector<std::unique_ptr<DirtyTileOfSensor>> _tilesOfSensorArr;
    int _thisQuantity;
    bool _disposed = false;
};

}  // namespace tristate
