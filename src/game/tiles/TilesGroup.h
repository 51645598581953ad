#pragma once
// One row of fire or ice tiles along a stroke sub-path. It links the tiles to their
// neighbours, plays "Fire Idle 1" while any tile burns and "Fire Idle 2" while more
// than three do, cools a droplet standing on its frozen tiles (one step at each new
// frozen tile, then one every 0.2 s while the droplet stays counted in), keeps the
// droplet's count of frozen tiles under it (inIceTile), and moves its looks to
// another sensor layer (toLayer).
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/tween/TweenManager.h"
#include "events/EventCallback.h"
#include "events/Subscription.h"
#include "utils/PWithR.h"

namespace engine::audio {
class SoundInstance;
}
namespace engine::physics {
class InteractionListener;
struct InteractionCallback;
}  // namespace engine::physics

namespace tristate {

class TileOfSensor;
class WaterTermometr;
struct StrokeSensorRow;

class TilesGroup {
public:
    inline static int ALL_THIS_QUANTITY = 0;
    static void setDefault() { ALL_THIS_QUANTITY = 0; }
    static void resetStatics() { setDefault(); }

    TilesGroup(std::string layerName, std::string sensorType, SharedPWithRList tileVec, double width = 1, double height = 1,
               bool startWithActive = false, const std::vector<int>& eternal = {},
               std::optional<std::string> destroyId = std::nullopt, bool needPhysic = true,
               std::optional<std::string> tileState = std::nullopt);
    ~TilesGroup();
    // The row over one sensor row of a stroke layer (fire or ice; null for other kinds);
    // physics is wanted unless the row's params say noPhysic.
    static std::unique_ptr<TilesGroup> fromRow(const StrokeSensorRow& row);
    TilesGroup(const TilesGroup&) = delete;
    TilesGroup& operator=(const TilesGroup&) = delete;

    int thisQuantity() const { return _thisQuantity; }
    void activeOneTile();
    void deActiveOneTile();
    void addToDownActive(WaterTermometr* waterTermometr, bool isBeginTileActive = false);
    void removeDownActive(int termometrQuantity, bool repeat = false, WaterTermometr* waterTermometr = nullptr);
    void toLayer(const std::string& newLayer);
    void dispose();

    const std::vector<std::unique_ptr<TileOfSensor>>& tiles() const { return _tilesOfSensorArr; }
    int countActiveTiles() const { return _countActiveTiles; }
    bool fire1Playing() const { return _fire1Playing; }
    bool fire2Playing() const { return _fire2Playing; }
    bool coolingTimer(int termometrQuantity) const;
    int tileQuantity(int termometrQuantity) const;

    std::optional<std::string> destroyId;
    std::string layerName;
    std::string sensorType;

private:
    void initSensorListeners();
    void onSensor(const engine::physics::InteractionCallback& cb, bool begin);

    SharedPWithRList _tileVec;
    std::vector<std::unique_ptr<TileOfSensor>> _tilesOfSensorArr;
    int _firstTileQuantity = 0;  // tiles are numbered in row order from this one
    Subscription _sensorBeginListener, _sensorEndListener;
    std::map<int, engine::tween::TweenHandle> _downTermometrArr;
    // The entry of the last cooling timer that ended, kept for the next one: a droplet resting
    // on ice restarts its timer every tick, and the entry then needs no new node.
    std::map<int, engine::tween::TweenHandle>::node_type _spareTimerEntry;
    std::map<int, bool> _downTimerStopped;  // created while the level was paused
    std::map<int, int> _tileQuantityArr;
    int _countTiles = 0;
    int _countActiveTiles = 0;
    std::shared_ptr<engine::audio::SoundInstance> _fire1, _fire2;
    bool _fire1Playing = false, _fire2Playing = false;
    bool _needPhysic;
    std::optional<std::string> _tileState;
    int _thisQuantity;
    int _timerKey = 0;
    EventCallback _pause, _resume;
    Subscription _pauseSub;
    bool _disposed = false;
};

}  // namespace tristate
