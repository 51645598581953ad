/*
 * Decides when a geyser bursts and owns its bursts. Without automatic mode, the constructor sets
 * two sensor columns at the vent and init() listens to them: onContact() counts water balls and
 * dynamic objects in each, and a burst starts when water that is already in one column reaches the
 * other. In automatic mode init() starts a timer that renews itself with each burst.
 * addGeyserGas() takes a kept burst or makes a new one, and removeGeyseGas() puts a finished one
 * back among the spares. The hold count on the input is shared by all geysers.
 */
#include "game/Objects/geyser/GeyserObj.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Options.h"
#include "events/ControlScheme.h"
#include "constants/CollisionFilterType.h"
#include "constants/GeyserGasType.h"
#include "constants/EnumCbType.h"
#include "constants/MaterialType.h"
#include "engine/physics/Body.h"
#include "engine/physics/Shape.h"
#include "engine/physics/World.h"
#include "engine/runtime/Log.h"
#include "engine/skeleton/AnimationState.h"
#include "game/Game.h"
#include "game/Objects/geyser/GeyserGas.h"
#include "game/hero/WaterBoy.h"
#include "managers/PauseManager.h"
#include "storage/AssetsStorage.h"
#include "utils/NumberText.h"

namespace tristate {

using namespace engine::physics;

namespace {
double clampedAutoDelay(double autoDelay) {
    // Written as !(x > 0) so that NaN passes too: it, 0 and negative values come back unchanged
    // and mean no automatic mode. Only a positive delay under the minimum is raised, with a log
    // line.
    if (!(autoDelay > 0) || autoDelay >= GeyserObj::MIN_AUTO_DELAY) return autoDelay;
    const std::string least = numberToText(GeyserObj::MIN_AUTO_DELAY);
    engine::logLine("[GeyserObj] auto " + numberToText(autoDelay) + " s is below " + least + " s: the geyser bursts every " +
                    least + " s");
    return GeyserObj::MIN_AUTO_DELAY;
}
}  // namespace

GeyserObj::GeyserObj(Vent vent, double heightFly, double autoDelay)
    : _rectModel(vent),
      _heightFly(heightFly),
      _autoDelay(clampedAutoDelay(autoDelay)),
      _inert(!(heightFly > 0)),
      _isAutoSpawn(autoDelay > 0) {
    if (_inert) return;
    // The lists have room for the bursts a geyser runs and keeps, so that bursting allocates none.
    _geyserGasArr.reserve(kSpareBursts + 2);
    _spareGas.reserve(kSpareBursts);
    if (!_isAutoSpawn) {
        // Each column has its own number: the listeners match by type, so they also hear other
        // geysers' columns, and onContact() must pick out its own.
        _thisQuantityLeft = ++ALL_THIS_QUANTITY;
        _thisQuantityRight = ++ALL_THIS_QUANTITY;
        _leftCollider = makeColumn(-OFFSET_WIDTH, EnumCbType::GEYSER_LEFT_TYPE, _thisQuantityLeft);
        _rightCollider = makeColumn(OFFSET_WIDTH - COLLIDER_WIDTH, EnumCbType::GEYSER_RIGHT_TYPE, _thisQuantityRight);
    }
    _pause = EventCallback([this] { onPauseAnim(); });
    _resume = EventCallback([this] { onResumeAnim(); });
    _pauseSub = PauseManager::listen(_pause, _resume);
}

GeyserObj::~GeyserObj() { dispose(); }

void GeyserObj::takeInput() {
    // Only the first hold turns the joystick off and only the last release turns it on. With two
    // bursts the count goes 0, 1, 2, 1, 0, and the input stays off until the final step.
    if (INPUT_HOLDS++ == 0 && Options::mainJoystick) Options::mainJoystick->joystickOff();
}

void GeyserObj::releaseInput() {
    if (INPUT_HOLDS <= 0) return;
    if (--INPUT_HOLDS == 0 && Options::mainJoystick) Options::mainJoystick->joystickOn();
}

std::shared_ptr<Body> GeyserObj::makeColumn(double fromX, CbType type, int tag) {
    const double h = _rectModel.height;
    auto body = Body::make(BodyType::Kinematic, {_rectModel.x, _rectModel.y});
    body->setRotation(_rectModel.rotation);
    // The column reaches from the vent's bottom to OFFSET_HEIGHT above its top: with h = 100, from
    // 50 below the middle to 50 + OFFSET_HEIGHT above it.
    auto shape = Polygon::rect(fromX, -h / 2 - OFFSET_HEIGHT, COLLIDER_WIDTH, h + OFFSET_HEIGHT, MaterialType::FLOOR_MATERIAL,
                               CollisionFilterType::FLOOR_COLLISION_FILTER);
    if (shape) {
        shape->setSensorEnabled(true);
        body->addShape(shape);
    }
    body->cbTypes().add(type);
    body->userData().set("thisQuantity", tag);
    body->setOwner(this);
    if (Options::space) Options::space->add(body);
    return body;
}

void GeyserObj::init() {
    if (_inert || _disposed) return;
    if (_isAutoSpawn) {
        startAutoTimer();
        return;
    }
    // A second call adds no second set of listeners, which would count each contact twice.
    if (!Options::space || !_listeners.empty()) return;
    OptionType interactors;
    interactors.add(EnumCbType::WATER_TYPE);
    interactors.add(EnumCbType::DYNAMIC_OBJ_TYPE);
    for (bool left : {true, false}) {
        OptionType column;
        column.add(left ? EnumCbType::GEYSER_LEFT_TYPE : EnumCbType::GEYSER_RIGHT_TYPE);
        for (bool begin : {true, false}) {
            _listeners.push_back(Options::space->subscribe(InteractionListener::make(
                begin ? CbEvent::Begin : CbEvent::End, InteractionType::Sensor, interactors, column, {nullptr, this},
                [this, left, begin](const InteractionCallback& cb) { onContact(cb, left, begin); })));
        }
    }
}

void GeyserObj::onContact(const InteractionCallback& cb, bool left, bool begin) {
    const Body* column = cb.int2.body ? cb.int2.body : (cb.shape2 ? cb.shape2->body() : nullptr);
    const int* tag = column ? column->userData().get<int>("thisQuantity") : nullptr;
    if (!tag || *tag != (left ? _thisQuantityLeft : _thisQuantityRight)) return;
    int& water = left ? _bodyQuantityLeft : _bodyQuantityRight;
    const int otherWater = left ? _bodyQuantityRight : _bodyQuantityLeft;
    int& objects = left ? _bodyDynamicObjQuantityLeft : _bodyDynamicObjQuantityRight;
    const int otherObjects = left ? _bodyDynamicObjQuantityRight : _bodyDynamicObjQuantityLeft;
    // A water ball is a shape with the water type; a dynamic object carries its type on the body.
    const bool isWater = cb.int1.isShape() && cb.int1.shape->cbTypes().has(EnumCbType::WATER_TYPE);
    if (isWater) {
        if (begin) {
            // The counts are still those before this ball. A first ball in the left column finds 0
            // and 0 and is only counted; a ball then entering the empty right column finds 0 there
            // and 1 on the left and asks for a burst.
            if (_isReady && water == 0 && otherWater > 0) _needGeyserGasRun = true;
            // While dynamic objects block the vent the request stays set, and a later ball's begin
            // can answer it.
            if (_isCanGeyserGasRun && _needGeyserGasRun) {
                _needGeyserGasRun = false;
                if (WaterBoy* droplet = WaterBoy::fromUserData(cb.int1.shape->userData())) {
                    // Stopping must come before the burst: build() sets the launch speed on the
                    // same balls, and slowing them afterwards would leave a twentieth of it, 30
                    // out of 600.
                    stopWaterBoy(*droplet);
                    addGeyserGas(droplet);
                }
            }
            ++water;
        } else {
            water = std::max(0, water - 1);
            // Re-arms only when both columns are free of water, so a droplet that stays in the
            // vent gets one burst.
            if (!_isReady && _bodyQuantityLeft == 0 && _bodyQuantityRight == 0) {
                _isReady = true;
                _needGeyserGasRun = false;
            }
        }
        return;
    }
    if (begin) {
        // Objects in both columns block bursts until the last of them has left both.
        if (_isReadyDynamicObj && objects == 0 && otherObjects > 0) {
            _isCanGeyserGasRun = false;
            _isReadyDynamicObj = false;
        }
        ++objects;
    } else {
        objects = std::max(0, objects - 1);
        if (!_isReadyDynamicObj && _bodyDynamicObjQuantityLeft == 0 && _bodyDynamicObjQuantityRight == 0) {
            _isReadyDynamicObj = true;
            _isCanGeyserGasRun = true;
        }
    }
}

void GeyserObj::stopWaterBoy(WaterBoy& droplet) {
    if (Options::joystickID == "swipes" && droplet.isHero()) {
        Game::stopHeroMove(droplet, 0);
        return;
    }
    Game::waterBoyMove("none", droplet, droplet.speedCoef, false, droplet.isHero());
    auto slow = [](const std::shared_ptr<Body>& b) {
        if (b) b->setVelocity({b->velocity().x * 0.05, b->velocity().y * 0.05});
    };
    for (const auto& ball : droplet.ballBodyList) slow(ball);
    slow(droplet.ballSensor);
}

void GeyserObj::addGeyserGas(WaterBoy* waterBoy) {
    if (_inert || _disposed) return;
    if (_isAutoSpawn) startAutoTimer();
    _isReady = false;
    if (_spareGas.empty()) {
        _geyserGasArr.push_back(GeyserGas::make(*this, waterBoy));
        return;
    }
    auto gas = std::move(_spareGas.back());
    _spareGas.pop_back();
    gas->reuse(waterBoy);
    _geyserGasArr.push_back(gas);
    gas->build();
}

void GeyserObj::removeGeyseGas(GeyserGas* geyserGas) {
    auto it = std::find_if(_geyserGasArr.begin(), _geyserGasArr.end(), [&](const auto& g) { return g.get() == geyserGas; });
    if (it == _geyserGasArr.end()) return;
    // Holds the burst while it is retired or disposed, as the list no longer does.
    auto keep = std::move(*it);
    _geyserGasArr.erase(it);
    // Gives back the input it still held; kept for a next burst unless two are kept already.
    if (_disposed || _spareGas.size() >= kSpareBursts) {
        keep->dispose();
        return;
    }
    keep->retire();
    _spareGas.push_back(std::move(keep));
}

void GeyserObj::startAutoTimer() {
    _tween.stop();
    _timerPending = true;
    _tween = engine::tween::TweenManager::shared().delayedCall(
        this, _autoDelay,
        [this] {
            // Lowered before the burst, which starts the next timer and raises it again; the other
            // order would leave it false and onResumeAnim() would not resume that timer.
            _timerPending = false;
            addGeyserGas(nullptr);
        },
        Options::inPause || _timerPaused);
}

void GeyserObj::onPauseAnim() {
    _timerPaused = true;
    _tween.pause();
}

void GeyserObj::onResumeAnim() {
    _timerPaused = false;
    if (_timerPending) _tween.resume();
}

const GeyserObj::Steam& GeyserObj::steam() {
    if (_steamTaken || _disposed || !AssetsStorage::manager) return _steam;
    // Set before the lookup, so a missing skeleton is looked up and logged once.
    _steamTaken = true;
    auto data = AssetsStorage::getSkeletonData(STEAM_SKELETON, STEAM_ATLAS, "");
    if (!data) {
        engine::logLine("[GeyserGas] no skeleton GeyserSteam: the steam is not shown");
        return _steam;
    }
    _steam.data = data;
    _steam.stateData = std::make_shared<engine::skeleton::AnimationStateData>(data);
    // The column can end during the start or the idle animation, so both get a mix into the end.
    _steam.stateData->setMix(GeyserGasType::GEYSER_START, GeyserGasType::GEYSER_END, 0.1f);
    _steam.stateData->setMix(GeyserGasType::GEYSER_IDLE, GeyserGasType::GEYSER_END, 0.1f);
    _steam.atlas = AssetsStorage::manager->getTextureAtlas(STEAM_ATLAS);
    return _steam;
}

void GeyserObj::dispose() {
    if (_disposed) return;
    // Set first, so that init() and addGeyserGas() do nothing from here on and removeGeyseGas()
    // keeps no spare.
    _disposed = true;
    // The listeners go before the columns, whose leaving reports their contacts' ends.
    _listeners.clear();
    _pauseSub.reset();
    for (auto& gas : _geyserGasArr) gas->dispose();
    _geyserGasArr.clear();
    for (auto& gas : _spareGas) gas->dispose();
    _spareGas.clear();
    // The one reference of the steam's skeleton, taken (even when missing) at the first burst.
    if (_steamTaken) AssetsStorage::removeSkeletonJson(STEAM_SKELETON);
    _steamTaken = false;
    _steam = {};
    _tween.stop();
    _tween = {};
    for (auto* c : {&_leftCollider, &_rightCollider}) {
        if (!*c) continue;
        if (Options::space) Options::removeBody(c->get());
        else (*c)->setWorld(nullptr);
        c->reset();
    }
}

}  // namespace tristate
