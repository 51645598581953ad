/*
 * Runs one fire or ice tile as a small state machine driven by ball contacts, neighbour touches
 * and timers. Contacts reach onSensor and are counted per droplet, so a droplet's first ball in
 * and last ball out cause the reactions. Delayed changes share one timer slot (_slot and _tween)
 * and end in doActive or doDeActive, which offer the change to both neighbours. setActive reports
 * each change to the row and the statistics, while moss carries the look. The timer and pause
 * callbacks hold a plain pointer to the tile, so dispose cuts them, and the destructor calls it
 * too.
 */
#include "game/tiles/TileOfSensor.h"

#include <tuple>

#include "Options.h"
#include "constants/CollisionFilterType.h"
#include "constants/EnumCbType.h"
#include "engine/physics/Body.h"
#include "engine/physics/Shape.h"
#include "game/Game.h"
#include "game/hero/HeroLevel.h"
#include "game/hero/WaterBoy.h"
#include "game/tiles/BaseTermometr.h"
#include "game/tiles/Moss.h"
#include "game/tiles/TilesGroup.h"
#include "game/tiles/WaterTermometr.h"
#include "managers/EventStatisticManager.h"
#include "managers/PauseManager.h"
#include "utils/PWithR.h"

namespace tristate {

using engine::tween::TweenManager;
namespace physics = engine::physics;

// The balls are the first option and the tiles the second, so shape1 is the ball and shape2 the
// tile in the callbacks, an order onSensor relies on. The caller must keep the returned
// subscriptions for as long as it wants to hear contacts.
TileOfSensor::SensorListeners TileOfSensor::listenBallSensors(
    physics::World& world, physics::CbType tile, physics::Owner owner,
    std::function<void(const physics::InteractionCallback&, bool)> onSensor) {
    physics::OptionType balls, tiles;
    balls.add(EnumCbType::WATER_TYPE);
    balls.add(EnumCbType::ANGRY_WATER_TYPE);
    tiles.add(tile);
    auto begin = physics::InteractionListener::make(physics::CbEvent::Begin, physics::InteractionType::Sensor, balls, tiles,
                                                    {nullptr, owner},
                                                    [onSensor](const physics::InteractionCallback& cb) { onSensor(cb, true); });
    auto end = physics::InteractionListener::make(physics::CbEvent::End, physics::InteractionType::Sensor, balls, tiles,
                                                  {nullptr, owner},
                                                  [onSensor](const physics::InteractionCallback& cb) { onSensor(cb, false); });
    return {world.subscribe(std::move(begin)), world.subscribe(std::move(end))};
}

// Ice starts active (frozen) and fire starts inactive, whatever startWithActive says; that flag
// only picks the first look of a fire tile. The number is taken once per tile, since the row finds
// a tile by its offset from the row's first number.
TileOfSensor::TileOfSensor(const std::string& type, PWithR* param, TilesGroup* tilesGroup, double width, double height,
                           bool startWithActive, bool autoActive, bool needPhysic, std::optional<std::string> tileState)
    : sensorType(type),
      _cbType(type == UP ? EnumCbType::GAS_TYPE : EnumCbType::ICE_TYPE),
      _param(param),
      _active(type != UP),
      _startWithActive(startWithActive),
      _autoActive(autoActive),
      _needPhysic(needPhysic),
      _tileState(std::move(tileState)),
      _tilesGroup(tilesGroup),
      _width(width),
      _height(height),
      _thisQuantity(++ALL_THIS_QUANTITY) {
    physics::World* world = Options::space;
    if (_needPhysic) {
        // A tile of a row is reached through the row's listeners (one pair per row, not per
        // tile, so that a contact costs a listener call per row); a tile alone listens itself.
        if (world && !_tilesGroup) {
            std::tie(_sensorBeginListener, _sensorEndListener) = listenBallSensors(
                *world, _cbType, this, [this](const physics::InteractionCallback& cb, bool begin) { onSensor(cb, begin); });
        }
        // The meter exists only with physics, and fireTouch and iceTouch return without it. A tile
        // without physics therefore takes no touches, though its auto timer can still run.
        termometr = std::make_unique<BaseTermometr>(1, 1.6, 0.4);
        termometr->addEventListener(BaseTermometr::TICK, [this](engine::display::Event&) { onTick(); });
    }
    // With startWithActive a fire tile begins with grown moss that a touch can light; otherwise it
    // begins burnt and needs water before a touch can light it.
    const std::string start =
        _tileState ? "" : (isFire() ? (_startWithActive ? Moss::IDLE : Moss::AFTER_ACTIVE) : Moss::AFTER_ACTIVE);
    moss = std::make_shared<Moss>(sensorType, start, _param, _tileState);
    if (isFire() && !_tileState) moss->onCanFire = [this] { onCanFire(); };
    updateLayer();
    if (_needPhysic && _param) {
        _body = physics::Body::make(physics::BodyType::Static, {_param->x, _param->y});
        _body->setRotation(_param->r);
        // The rectangle starts at minus the height in the body's own axes, so it lies on the
        // negative y side of the tile's point and turns with the body.
        if (auto shape = physics::Polygon::rect(0, -_height, _width, _height, nullptr, CollisionFilterType::SENSOR_FILTER_IN)) {
            shape->setSensorEnabled(true);
            shape->cbTypes().add(_cbType);
            shape->userData().set("thisQuantity", _thisQuantity);
            shape->userData().set("sensor", this);
            // The row listens for its tiles, a tile alone for itself.
            shape->setOwner(_tilesGroup ? static_cast<physics::Owner>(_tilesGroup) : this);
            _body->addShape(shape);
        }
        if (world) world->add(_body);
    }
    if (_autoActive && canFireTouch()) startAutoTimer();
    _pause = EventCallback([this] {
        if (moss) moss->pause();
        _tween.pause();
    });
    _resume = EventCallback([this] {
        if (moss) moss->resume();
        _tween.resume();
        // A touch made during the pause left its meter tick here, so that meter and delay start
        // together. The function is moved out and the member cleared before the call, so it runs
        // once and a cancelTimer during the call cannot destroy it.
        if (_tweenStartTick) {
            auto tick = std::move(_tweenStartTick);
            _tweenStartTick = nullptr;
            tick();
        }
    });
    _pauseSub = PauseManager::listen(_pause, _resume);
}

TileOfSensor::~TileOfSensor() { dispose(); }

bool TileOfSensor::canFireTouch() const { return isFire() ? !_active : _active; }

// Entries stay in the map at 0 after a droplet has left, so the counts are tested, not whether the
// map is empty.
bool TileOfSensor::hasDropletInside() const {
    for (const auto& [q, n] : _bodyQuantityDic)
        if (n > 0) return true;
    return false;
}

void TileOfSensor::onSensor(const physics::InteractionCallback& cb, bool begin) {
    if (!cb.shape1 || !cb.shape2) return;
    const int* id = cb.shape2->userData().get<int>("thisQuantity");
    // The listeners match by sensor type and owner, which in a row is the same for all tiles; the
    // number singles out this one.
    if (!id || *id != _thisQuantity) return;
    WaterBoy* droplet = WaterBoy::fromUserData(cb.shape1->userData());
    if (!droplet) return;
    WaterTermometr* meter = droplet->termometr.get();
    if (begin) dropletBallIn(droplet, droplet->thisQuantity(), meter);
    else {
        const auto* kind = cb.shape1->userData().get<std::string>("type");
        dropletBallOut(droplet, droplet->thisQuantity(), meter, kind && *kind == WaterBoy::ANGRY_WATER_BOY);
    }
}

// A droplet has several balls, and only the step from 0 to 1 acts: if three balls enter, the count
// goes 1, 2, 3 and the tile reacts once.
void TileOfSensor::dropletBallIn(WaterBoy*, int q, WaterTermometr* meter) {
    if (++_bodyQuantityDic[q] != 1) return;
    if (_active) {
        if (isFire()) beginTileActiveFire(meter);
        else beginTileActiveIce(meter, true);
    } else {
        // A droplet inside blocks touches, so a change already pending on a burnt or melted tile
        // is dropped as well.
        cancelTimer();
    }
}

void TileOfSensor::dropletBallOut(WaterBoy*, int q, WaterTermometr* meter, bool isAngry) {
    auto it = _bodyQuantityDic.find(q);
    // An end without a counted begin is ignored, which keeps the count from going below 0.
    if (it == _bodyQuantityDic.end() || it->second <= 0) return;
    if (--it->second != 0) return;
    // The meter is passed only for ice, because only ice tiles raised its inIceTile on entry.
    if (_tilesGroup && meter) _tilesGroup->removeDownActive(meter->thisQuantity(), false, isFire() ? nullptr : meter);
    cancelTimer();
    // With the droplet gone, an active neighbour may hand its state on again, the left one first;
    // the tile's own auto timer is the last choice.
    if (leftNeighbor && leftNeighbor->active()) leftNeighbor->updateNeighbor(this);
    else if (rightNeighbor && rightNeighbor->active()) rightNeighbor->updateNeighbor(this);
    else if (_autoActive && canFireTouch()) startAutoTimer();
    // Watering comes after the neighbour's touch, which a burnt tile refuses because its moss is
    // not IDLE. The fire gets its next chance through onCanFire.
    if (!isAngry && isFire() && moss && moss->nowState() == Moss::AFTER_ACTIVE) waterMoss();
}

void TileOfSensor::waterMoss() {
    // The game's seeded source: a run with --seed plays the same sounds each time.
    const double r = Options::randomMinMaxNumber(0, 1);
    HeroLevel::sound(r <= 0.33 ? "Grass 1.2" : r <= 0.66 ? "Grass 1.3" : "Grass 1.1");
    moss->changeState(Moss::TO_IDLE);
}

// The tile goes out even when there is no meter to heat.
void TileOfSensor::beginTileActiveFire(WaterTermometr* t) {
    setActive(false);
    if (moss) moss->changeState(Moss::AFTER_ACTIVE);
    if (!t) return;
    t->addTick();
    // The state is read after the first tick, so a change made by that tick decides whether the
    // second follows.
    if (t->isToIce() || t->isIce()) t->addTick();
}

// isMeltNextNeighbor is true for the tile the droplet entered and false for the one neighbour
// melted along with it, which ends the chain there. With tiles 3, 4 and 5 frozen, a droplet
// heating towards gas that enters 4 melts 4 and 3, and 5 stays frozen.
void TileOfSensor::beginTileActiveIce(WaterTermometr* t, bool isMeltNextNeighbor) {
    if (t && t->isToGas()) {
        setActive(false);
        if (moss) moss->changeState(Moss::TO_IDLE);
        if (isMeltNextNeighbor) {
            if (t->inIceTile > 0) t->inIceTile -= 1;
            if (leftNeighbor && leftNeighbor->active()) leftNeighbor->beginTileActiveIce(t, false);
            else if (rightNeighbor && rightNeighbor->active()) rightNeighbor->beginTileActiveIce(t, false);
        }
    }
    cancelTimer();
    if (isMeltNextNeighbor) {
        // The entered tile is counted in even if it has just melted, because dropletBallOut counts
        // it out whatever its state.
        if (_tilesGroup) _tilesGroup->addToDownActive(t, true);
    } else if (leftNeighbor && leftNeighbor->active()) {
        // The neighbour melted along is free of the timer now, so a tile still frozen beside it
        // can start to refreeze it.
        leftNeighbor->updateNeighbor(this);
    } else if (rightNeighbor && rightNeighbor->active()) {
        rightNeighbor->updateNeighbor(this);
    }
}

void TileOfSensor::onCanFire() {
    if (leftNeighbor && leftNeighbor->active()) leftNeighbor->updateNeighbor(this);
    else if (rightNeighbor && rightNeighbor->active()) rightNeighbor->updateNeighbor(this);
    else if (_autoActive && !_active) startAutoTimer();
}

// This tile is the giver and neighbor the receiver. An inactive tile has nothing to offer, and the
// receiver still decides whether it accepts.
void TileOfSensor::updateNeighbor(TileOfSensor* neighbor) {
    if (!_active || !neighbor) return;
    if (isFire()) neighbor->fireTouch(FIRE_TIME_TO_ACTIVE);
    else neighbor->iceTouch(ICE_TIME_TO_ACTIVE);
}

void TileOfSensor::fireTouch(double d) {
    // A neighbour may touch a tile disposed before it: a disposed tile has no meter.
    if (!termometr || hasDropletInside()) return;
    if (isFire()) {
        // Only grown moss catches fire; burning, burnt or still growing moss refuses the touch.
        if (_active || !moss || moss->nowState() != Moss::IDLE) return;
        moss->startSmoke();
        touch(d, true);
    } else if (_active) {
        touch(d, false);
    }
}

void TileOfSensor::iceTouch(double d) {
    if (!termometr || hasDropletInside()) return;
    if (isFire() || _active) return;
    touch(d, true);
}

void TileOfSensor::touch(double d, bool up) {
    const bool empty = !_slot;
    if (!(empty || (_timeToActive != -1 && d < _timeToActive))) {
        termometr->updateTick();
        return;
    }
    _timeToActive = d;
    _tween.stop();
    const bool activates = up;  // fire ignites, ice freezes; a fire touch on ice melts
    auto end = [this, activates] {
        if (activates) doActive();
        else doDeActive();
    };
    auto startTick = [this, up] {
        if (!termometr) return;
        if (up) termometr->addTick();
        else termometr->removeTick();
    };
    _slot = true;
    const bool stopped = Options::inPause;
    _tween = TweenManager::shared().delayedCall(&_tweenObj, d, std::move(end), stopped);
    // The slot and the tween are set before the tick, because a TICK that finds the meter at 0
    // calls cancelTimer, which needs them to stop the timer.
    if (stopped) _tweenStartTick = std::move(startTick);
    else startTick();
}

// _timeToActive keeps its old value here; touch does not look at it while the slot is free.
void TileOfSensor::cancelTimer() {
    if (!_slot) return;
    _tween.stop();
    _tween = {};
    _slot = false;
    // Otherwise the next resume would run the tick of a timer that no longer exists.
    _tweenStartTick = nullptr;
}

// At 0 the meter takes back whatever timer holds the slot, so a touch that is not kept up lapses.
void TileOfSensor::onTick() {
    if (termometr && termometr->nowHealth == 0) cancelTimer();
}

// Uses the same slot as touches but gives the meter no tick, so a start tick left from an earlier
// touch is dropped.
void TileOfSensor::startAutoTimer() {
    _tween.stop();
    _tweenStartTick = nullptr;
    const double d = isFire() ? Options::TIME_TO_ACTIVATE_FIRE_SENSOR : Options::TIME_TO_ACTIVATE_ICE_SENSOR;
    if (isFire() && moss) moss->startSmoke();
    _slot = true;
    _tween = TweenManager::shared().delayedCall(
        &_tweenObj, d, [this] { doActive(); }, Options::inPause);
}

// Spreads the state by touching both neighbours, which do the same when their own delay ends. If
// tile 5 ignites in a row of grown moss, 4 and 6 follow after 0.32 s and 3 and 7 after 0.64 s.
void TileOfSensor::doActive() {
    _timeToActive = -1;
    setActive(true);
    if (moss) moss->changeState(Moss::ACTIVE);
    for (TileOfSensor* n : {leftNeighbor, rightNeighbor}) {
        if (!n) continue;
        if (isFire()) n->fireTouch(FIRE_TIME_TO_ACTIVE);
        else n->iceTouch(ICE_TIME_TO_ACTIVE);
    }
    _tween.stop();
}

// Reached only by ice tiles, as only they get a touch that removes a tick. The fire touches below
// let the melting run along the frozen tiles.
void TileOfSensor::doDeActive() {
    _timeToActive = -1;
    setActive(false);
    if (moss) moss->changeState(Moss::TO_IDLE);
    if (leftNeighbor) leftNeighbor->fireTouch(FIRE_TIME_TO_ACTIVE);
    if (rightNeighbor) rightNeighbor->fireTouch(FIRE_TIME_TO_ACTIVE);
    _tween.stop();
}

// The old value is not compared, so a call that repeats a state still moves the row's count and
// sends an event.
void TileOfSensor::setActive(bool value) {
    _active = value;
    if (_tilesGroup) {
        if (value) _tilesGroup->activeOneTile();
        else _tilesGroup->deActiveOneTile();
    }
    if (Options::eventStatisticManager) {
        const char* name =
            isFire() ? (value ? "upTileActive" : "upTileDeActive") : (value ? "downTileActive" : "downTileDeActive");
        Options::eventStatisticManager->dispatchEventStatistic(name);
    }
}

void TileOfSensor::updateLayer() {
    if (!_tilesGroup || !moss) return;
    engine::display::DisplayObjectContainer* layer = nullptr;
    // Any name other than back or front means the middle layer.
    if (_tilesGroup->layerName == LAYER_BACK) layer = Game::sensorLayerBack();
    else if (_tilesGroup->layerName == LAYER_FRONT) layer = Game::sensorLayerFront();
    else layer = Game::sensorLayer();
    moss->removeFromParent();
    if (layer) layer->addChild(moss);
}

void TileOfSensor::dispose() {
    if (_disposed) return;
    _disposed = true;
    // The listeners go before the body, whose leaving reports its contacts' ends.
    _sensorBeginListener.reset();
    _sensorEndListener.reset();
    _pauseSub.reset();
    _param = nullptr;
    _tween.stop();
    _tween = {};
    _tweenStartTick = nullptr;
    // _tweenObj serves only as an address that marks this tile's timers, so none can call back
    // after this.
    TweenManager::shared().killTweensOf(static_cast<const void*>(&_tweenObj));
    if (_body) Options::removeBody(_body.get());
    _body.reset();
    if (moss) {
        moss->removeFromParent();
        moss->dispose();
    }
    moss.reset();
    if (termometr) termometr->dispose();
    termometr.reset();
    // The neighbours keep their own pointers to this tile, so its memory must outlast their last
    // touch; the row disposes its tiles without freeing them one by one.
    leftNeighbor = rightNeighbor = nullptr;
}

}  // namespace tristate
