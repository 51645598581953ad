#pragma once
// One tile of a fire or ice row: a static sensor rectangle on a stroke with its look.
// A fire tile burns or not, an ice tile is frozen or melted. A droplet's first ball
// entering a burning tile puts it out and heats the droplet (two steps for an ice or
// cooling droplet); entering a frozen tile cools it through the row, or, when the
// droplet is heating towards gas, melts the tile and one frozen neighbour. A player
// droplet leaving a burnt tile waters it (the moss grows back).
//
// Touches hand states on after a delay: fire spreads along grown moss every 0.32 s,
// melting every 0.32 s, a freeze offered by a frozen neighbour after 1.28 s. A
// pending touch lives only while the tile's keep-alive meter is above 0: the touch
// brings it to its full end, and it relaxes back to 0 in 0.5 s unless touched again.
// Eternal tiles activate by themselves after the level's activation times. Every
// set of the state goes to the gameplay event bus.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/physics/World.h"
#include "engine/tween/TweenManager.h"
#include "events/EventCallback.h"
#include "events/Subscription.h"

namespace tristate {

class BaseTermometr;
class Moss;
class PWithR;
class TilesGroup;
class WaterTermometr;
class WaterBoy;

class TileOfSensor {
public:
    static constexpr const char* UP = "fire";
    static constexpr const char* DOWN = "ice";
    static constexpr double FIRE_TIME_TO_ACTIVE = 0.32;
    static constexpr double ICE_TIME_TO_ACTIVE = 1.28;
    static constexpr double IN_ICE_TICK_TIME = 0.2;
    static constexpr const char* LAYER_BACK = "back";
    static constexpr const char* LAYER_FRONT = "front";
    inline static int ALL_THIS_QUANTITY = 0;
    static void setDefault() { ALL_THIS_QUANTITY = 0; }
    // The begin and end listeners of the droplets' balls (the player's and the enemies')
    // against the tile sensors of that type that carry the owner, both added to the world; onSensor hears begin as
    // true and end as false. Used by a row for all its tiles and by a tile alone.
    using SensorListeners = std::pair<Subscription, Subscription>;
    static SensorListeners listenBallSensors(engine::physics::World& world, engine::physics::CbType tile,
                                             engine::physics::Owner owner,
                                             std::function<void(const engine::physics::InteractionCallback&, bool)> onSensor);
    static void resetStatics() { setDefault(); }

    TileOfSensor(const std::string& sensorType, PWithR* param, TilesGroup* tilesGroup, double width = 1, double height = 1,
                 bool startWithActive = false, bool autoActive = false, bool needPhysic = true,
                 std::optional<std::string> tileState = std::nullopt);
    ~TileOfSensor();
    TileOfSensor(const TileOfSensor&) = delete;
    TileOfSensor& operator=(const TileOfSensor&) = delete;

    int thisQuantity() const { return _thisQuantity; }
    bool active() const { return _active; }
    bool canFireTouch() const;
    bool isFire() const { return sensorType == UP; }
    bool hasDropletInside() const;
    bool timerPending() const { return _tween.active(); }

    void fireTouch(double timeToActive);
    void iceTouch(double timeToActive);
    void updateNeighbor(TileOfSensor* neighbor);
    void beginTileActiveFire(WaterTermometr* waterTermometr);
    void beginTileActiveIce(WaterTermometr* waterTermometr, bool isMeltNextNeighbor = true);
    void updateLayer();
    void dispose();

    // A begin (or end) of a droplet ball's contact with a tile sensor; ignored unless the
    // sensor shape is this tile's. The row's listeners hand each contact to its tile.
    void onSensor(const engine::physics::InteractionCallback& cb, bool begin);
    // The contact reactions (the listeners call these with the droplet of the ball).
    void dropletBallIn(WaterBoy* droplet, int quantity, WaterTermometr* meter);
    void dropletBallOut(WaterBoy* droplet, int quantity, WaterTermometr* meter, bool isAngry);

    std::string sensorType;
    std::shared_ptr<Moss> moss;
    std::unique_ptr<BaseTermometr> termometr;
    TileOfSensor* rightNeighbor = nullptr;
    TileOfSensor* leftNeighbor = nullptr;

private:
    void touch(double d, bool addTick);
    void cancelTimer();
    void startAutoTimer();
    void doActive();
    void doDeActive();
    void setActive(bool value);
    void onTick();
    void onCanFire();
    void waterMoss();

    engine::physics::CbType _cbType;
    std::map<int, int> _bodyQuantityDic;
    PWithR* _param;
    std::shared_ptr<engine::physics::Body> _body;
    bool _active;
    bool _startWithActive, _autoActive, _needPhysic;
    std::optional<std::string> _tileState;
    TilesGroup* _tilesGroup;
    double _width, _height;
    Subscription _sensorBeginListener, _sensorEndListener;
    int _tweenObj = 0;   // the timer target
    bool _slot = false;  // a timer was started and not cancelled (an ended one keeps it)
    engine::tween::TweenHandle _tween;
    std::function<void()> _tweenStartTick;  // the start tick of a timer created stopped
    double _timeToActive = -1;
    int _thisQuantity;
    EventCallback _pause, _resume;
    Subscription _pauseSub;
    bool _disposed = false;
};

}  // namespace tristate
