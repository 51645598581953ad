/*
 * Owns a row of tiles and does for them what needs the whole row: passing on contacts, fire sounds
 * and cooling. One pair of listeners hears all contacts, and onSensor turns the number on the
 * sensor shape into an index. The tiles call back through activeOneTile and deActiveOneTile for
 * the sounds, and through addToDownActive and removeDownActive for cooling. Cooling is kept per
 * droplet meter, with at most one timer each however many tiles the droplet covers.
 */
#include "game/tiles/TilesGroup.h"

#include <algorithm>
#include <tuple>

#include "Options.h"
#include "constants/EnumCbType.h"
#include "engine/audio/SoundInstance.h"
#include "engine/physics/Shape.h"
#include "engine/physics/World.h"
#include "engine/runtime/Log.h"
#include "game/hero/HeroLevel.h"
#include "game/tiles/Moss.h"
#include "game/tiles/TileOfSensor.h"
#include "game/tiles/WaterTermometr.h"
#include "managers/PauseManager.h"
#include "svgUtil/svgToPath/StrokeLayerGeometry.h"

namespace tristate {

using engine::tween::TweenManager;
namespace physics = engine::physics;

TilesGroup::TilesGroup(std::string layer, std::string type, SharedPWithRList tileVec, double width, double height,
                       bool startWithActive, const std::vector<int>& eternal, std::optional<std::string> destroy, bool needPhysic,
                       std::optional<std::string> tileState)
    : destroyId(std::move(destroy)),
      layerName(std::move(layer)),
      sensorType(std::move(type)),
      _tileVec(std::move(tileVec)),
      _needPhysic(needPhysic),
      _tileState(std::move(tileState)),
      _thisQuantity(++ALL_THIS_QUANTITY) {
    _countTiles = _tileVec ? int(_tileVec->size()) : 0;
    // Must be read just before the tiles are made, since each takes the next number. If the
    // counter stands at 40, the first tile is 41, and a contact carrying 44 belongs to index 3.
    _firstTileQuantity = TileOfSensor::ALL_THIS_QUANTITY + 1;
    initSensorListeners();
    for (int i = 0; i < _countTiles; ++i) {
        // The eternal list counts from 1: {1, 3} marks the tiles at indexes 0 and 2.
        const bool isEternal = std::find(eternal.begin(), eternal.end(), i + 1) != eternal.end();
        // The tile's constructor already reads layerName through this pointer to place its moss,
        // so the row's own fields must be set by now.
        _tilesOfSensorArr.push_back(std::make_unique<TileOfSensor>(sensorType, (*_tileVec)[std::size_t(i)], this, width, height,
                                                                   startWithActive, isEternal, _needPhysic, _tileState));
    }
    // Linked only once all tiles exist; the two ends of the row keep a null neighbour.
    for (std::size_t i = 1; i < _tilesOfSensorArr.size(); ++i) {
        _tilesOfSensorArr[i]->leftNeighbor = _tilesOfSensorArr[i - 1].get();
        _tilesOfSensorArr[i - 1]->rightNeighbor = _tilesOfSensorArr[i].get();
    }
    _pause = EventCallback([this] {
        for (auto& [k, t] : _downTermometrArr) t.pause();
    });
    _resume = EventCallback([this] {
        for (auto& [k, t] : _downTermometrArr) t.resume();
        _downTimerStopped.clear();
    });
    _pauseSub = PauseManager::listen(_pause, _resume);
}

TilesGroup::~TilesGroup() { dispose(); }

// One begin and one end listener for the droplets' balls against the row's kind of tile
// sensor; each contact goes to the tile whose number the sensor shape carries.
void TilesGroup::initSensorListeners() {
    physics::World* world = Options::space;
    // Relies on _countTiles, which the constructor sets before this call.
    if (!_needPhysic || !world || _countTiles == 0) return;
    std::tie(_sensorBeginListener, _sensorEndListener) = TileOfSensor::listenBallSensors(
        *world, sensorType == TileOfSensor::UP ? EnumCbType::GAS_TYPE : EnumCbType::ICE_TYPE, this,
        [this](const physics::InteractionCallback& cb, bool begin) { onSensor(cb, begin); });
}

void TilesGroup::onSensor(const physics::InteractionCallback& cb, bool begin) {
    if (!cb.shape2) return;
    const int* id = cb.shape2->userData().get<int>("thisQuantity");
    if (!id) return;
    const int i = *id - _firstTileQuantity;
    // A number from outside the row gives an index below 0 or past the end and is dropped; the
    // comparison below also catches numbers that do not run in step with the indexes.
    if (i < 0 || i >= int(_tilesOfSensorArr.size())) return;
    TileOfSensor& t = *_tilesOfSensorArr[std::size_t(i)];
    if (t.thisQuantity() == *id) t.onSensor(cb, begin);
}

std::unique_ptr<TilesGroup> TilesGroup::fromRow(const StrokeSensorRow& row) {
    if (row.kind != TileOfSensor::UP && row.kind != TileOfSensor::DOWN) return nullptr;
    const auto& p = row.params;
    // A look name the tiles do not know would show nothing at all: such a row shows and
    // changes its tiles' own states instead.
    std::optional<std::string> tileState = p.tileState;
    // The look is checked here and not in the constructor, so a row built directly takes its
    // tileState as given.
    if (tileState && !Moss::isFixedLook(*tileState)) {
        engine::logLine("[TilesGroup] unknown tileState \"" + *tileState + "\": the tiles show their own state");
        tileState.reset();
    }
    return std::make_unique<TilesGroup>(row.displayLayer, row.kind, row.tiles, row.width, row.height, p.startWithActive,
                                        p.eternal, p.destroyId, !p.noPhysic, tileState);
}

bool TilesGroup::coolingTimer(int k) const { return _downTermometrArr.count(k) != 0; }

int TilesGroup::tileQuantity(int k) const {
    auto it = _tileQuantityArr.find(k);
    return it == _tileQuantityArr.end() ? 0 : it->second;
}

// Counts for both kinds, but only fire has sounds: the first burning tile starts one loop and the
// fourth adds the second. The flags are set even when playLoop is empty, so the sound pointers can
// be null while a flag is true.
void TilesGroup::activeOneTile() {
    ++_countActiveTiles;
    if (sensorType != TileOfSensor::UP) return;
    if (_countActiveTiles > 0 && !_fire1Playing) {
        _fire1Playing = true;
        if (HeroLevel::playLoop) _fire1 = HeroLevel::playLoop("Fire Idle 1");
    }
    if (_countActiveTiles > 3 && !_fire2Playing) {
        _fire2Playing = true;
        if (HeroLevel::playLoop) _fire2 = HeroLevel::playLoop("Fire Idle 2");
    }
}

// Mirrors activeOneTile: going from 4 burning tiles to 3 ends the second loop, and from 1 to 0 the
// first.
void TilesGroup::deActiveOneTile() {
    --_countActiveTiles;
    if (sensorType != TileOfSensor::UP) return;
    if (_countActiveTiles <= 0 && _fire1Playing) {
        _fire1Playing = false;
        if (_fire1) _fire1->stop();
        _fire1.reset();
    }
    if (_countActiveTiles <= 3 && _fire2Playing) {
        _fire2Playing = false;
        if (_fire2) _fire2->stop();
        _fire2.reset();
    }
}

// Called with true when a droplet enters a tile, and with false by its own timer for each further
// cooling step. Entering a second tile cools once more and raises the counts, but the timer
// already running is kept. The steps go on until removeDownActive stops the timer or inIceTile is
// down to 0.
void TilesGroup::addToDownActive(WaterTermometr* t, bool isBeginTileActive) {
    if (!t) return;
    // Read before the ticks below, which may change the state; the timer check further down needs
    // the state on entry.
    const bool g = t->isToGas();
    const int k = t->thisQuantity();
    if (isBeginTileActive) {
        t->removeTick();
        if (g) t->removeTick();
        t->inIceTile += 1;
        _tileQuantityArr[k] += 1;
    } else {
        t->removeTick();
        // Clears the entry of the timer that has just fired; otherwise the check below would take
        // it for a running one and cooling would stop after one step.
        removeDownActive(k, true);
    }
    if (_downTermometrArr.count(k) || (isBeginTileActive && g) || t->inIceTile <= 0) return;
    const bool stopped = Options::inPause;
    // The callback holds the meter as a plain pointer, so the meter must live until the timer has
    // ended or removeDownActive has stopped it.
    auto timer = TweenManager::shared().delayedCall(
        &_timerKey, TileOfSensor::IN_ICE_TICK_TIME, [this, t] { addToDownActive(t, false); }, stopped);
    if (_spareTimerEntry) {
        // The key can be rewritten because the node is outside the map. The insert succeeds, as
        // the check above has shown that k is absent, and leaves the spare empty.
        _spareTimerEntry.key() = k;
        _spareTimerEntry.mapped() = std::move(timer);
        _downTermometrArr.insert(std::move(_spareTimerEntry));
    } else {
        _downTermometrArr[k] = std::move(timer);
    }
    if (stopped) _downTimerStopped[k] = true;
}

// Without repeat, a droplet has left one tile, and the timer stops only when its tile count
// reaches 0: leaving one of two tiles takes 2 to 1 and cooling goes on. With repeat, only the
// timer entry goes and the counts stay.
void TilesGroup::removeDownActive(int k, bool repeat, WaterTermometr* t) {
    auto count = _tileQuantityArr.find(k);
    if (!repeat && count != _tileQuantityArr.end() && count->second > 0) count->second -= 1;
    if (repeat || (count != _tileQuantityArr.end() && count->second == 0)) {
        auto it = _downTermometrArr.find(k);
        if (it != _downTermometrArr.end()) {
            it->second.stop();
            _spareTimerEntry = _downTermometrArr.extract(it);
        }
        _downTimerStopped.erase(k);
    }
    if (t && t->inIceTile > 0) t->inIceTile -= 1;
}

void TilesGroup::toLayer(const std::string& newLayer) {
    if (_tilesOfSensorArr.empty()) return;
    // Set before the loop, because each tile reads the name back from the row. An empty row
    // returns above and keeps its old name.
    layerName = newLayer;
    for (auto& tile : _tilesOfSensorArr) tile->updateLayer();
}

void TilesGroup::dispose() {
    if (_disposed) return;
    _disposed = true;
    // The row's listeners go before its tiles, whose leaving reports their contacts' ends.
    _sensorBeginListener.reset();
    _sensorEndListener.reset();
    _pauseSub.reset();
    if (_fire1) _fire1->stop();
    if (_fire2) _fire2->stop();
    _fire1.reset();
    _fire2.reset();
    _fire1Playing = _fire2Playing = false;
    // The tiles are disposed but stay allocated, as neighbours still point at each other. This
    // also drops their pointers into the position list, which must happen before the list is
    // released below.
    for (auto& tile : _tilesOfSensorArr) tile->dispose();
    for (auto& [k, timer] : _downTermometrArr) timer.stop();
    TweenManager::shared().killTweensOf(static_cast<const void*>(&_timerKey));
    _downTermometrArr.clear();
    _downTimerStopped.clear();
    _tileQuantityArr.clear();
    // The positions go back to their pool through the list the stroke layer shares.
    if (_tileVec) _tileVec->releaseAll();
    _tileVec.reset();
}

}  // namespace tristate
