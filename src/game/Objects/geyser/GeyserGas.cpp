/*
 * Runs one burst from build() to retire(). build() shows the steam and gives the droplet its
 * speed, and start(), at once or after a delay, throws the marker up and puts the burst on the
 * clock. From then on advanceTime() turns the marker's height into the column's length until the
 * marker is slow, and endColumn() gives the input back and asks for the end animation. The
 * animations advance by their own completions through changeState(), whose last state has the
 * geyser remove the burst. retire() detaches the burst but keeps skeleton and marker; reuse() and
 * then build() run it again.
 */
#include "game/Objects/geyser/GeyserGas.h"

#include <algorithm>
#include <cmath>

#include "Options.h"
#include "constants/CollisionFilterType.h"
#include "constants/GeyserGasType.h"
#include "engine/audio/SoundGroup.h"
#include "engine/display/Framework.h"
#include "engine/physics/Body.h"
#include "engine/physics/Shape.h"
#include "engine/physics/World.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Trace.h"
#include "events/ControlScheme.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeletondisplay/SkeletonDisplay.h"
#include "engine/tween/TweenManager.h"
#include "game/Game.h"
#include "game/Objects/floor/FloorSkeletons.h"
#include "game/Objects/geyser/GeyserObj.h"
#include "game/hero/WaterBoy.h"
#include "game/tiles/WaterTermometr.h"
#include "managers/PauseManager.h"
#include "managers/VolumeManager.h"
#include "storage/AssetsStorage.h"

namespace tristate {

using namespace engine::physics;

namespace {

engine::display::Juggler* clock() {
    auto* f = engine::display::Framework::current();
    return f ? &f->juggler() : nullptr;
}
}  // namespace

std::shared_ptr<GeyserGas> GeyserGas::make(GeyserObj& geyserObj, WaterBoy* waterBoy) {
    auto gas = std::make_shared<GeyserGas>(geyserObj, waterBoy);
    // build() takes weak_from_this() and start() takes shared_from_this(), which need an owning
    // shared pointer, so neither can run from the constructor.
    gas->build();
    return gas;
}

GeyserGas::GeyserGas(GeyserObj& geyserObj, WaterBoy* waterBoy)
    : _geyserObj(&geyserObj),
      _waterBoy(waterBoy),
      _heightFly(geyserObj.heightFly()),
      // Made with the burst and set when it ends, so that no burst's end allocates.
      _removeCall(std::make_shared<engine::display::DelayedCall>(std::function<void()>{}, 0)) {}

GeyserGas::~GeyserGas() { dispose(); }

// The lower the droplet sits, the longer the steam waits: 29 or less gives the full 0.2 s, 120 or
// more gives 0, and 74.5, halfway, gives 0.2 * (1 - 45.5 / 91) = 0.1 s. NaN is caught first
// because clamp would let it through.
double GeyserGas::startDelay(double dy) {
    if (std::isnan(dy)) return 0;
    const double d = std::clamp(dy, LOW_IN_VENT, HIGH_IN_VENT);
    return MAX_DELAY * (1 - (d - LOW_IN_VENT) / (HIGH_IN_VENT - LOW_IN_VENT));
}

void GeyserGas::build() {
    const auto& vent = _geyserObj->rectModel();
    const double x = vent.x, y = vent.y - vent.height / 2;  // the middle of the vent's top edge
    _skeletonY = y;
    // The steam, on the skeleton its geyser read once for all its bursts (kept by a burst run
    // again, back in its setup pose).
    if (_skeleton) {
        _skeleton->skeleton().setToSetupPose();
    } else if (const auto& steam = _geyserObj->steam(); steam.data) {
        _skeleton = std::make_shared<engine::skeletondisplay::SkeletonDisplay>(steam.data, steam.atlas, nullptr, steam.stateData);
        _skeleton->setScale(float(SCALE));
        _skeleton->setPosition(float(x), float(y));
        _skeleton->skeleton().setSlotsToSetupPose();
        std::weak_ptr<GeyserGas> self = weak_from_this();
        _skeleton->state().addListener(engine::skeleton::TrackEventType::Complete,
                                       [self](engine::skeleton::TrackEntry&, const engine::skeleton::Event*) {
                                           if (auto gas = self.lock()) gas->onComplete();
                                       });
    }
    changeState(GeyserGasType::GEYSER_START);
    if (_skeleton) {
        _heightBone = _skeleton->skeleton().findBone("geyser_steam");
        // Set after the start animation is asked for and, on a burst run again, after the setup
        // pose has restored the bone; the column begins with no length.
        if (_heightBone) _heightBone->scaleX = 0;
        _skeleton->advanceTime(0);
        if (auto* juggler = clock()) juggler->add(_skeleton);
        if (auto* top = Game::someAll()) top->addChild(_skeleton);
    }
    // The marker: at rest at the vent's top, falling under gravity from now on.
    if (_marker) {
        _marker->setPosition({x, y});
        // A marker run again still carries the motion of its last flight.
        _marker->setVelocity({0, 0});
        _marker->setAngularVel(0);
        _marker->setRotation(0);
    } else {
        _marker = Body::make(BodyType::Dynamic, {x, y});
        _marker->addShape(Circle::make(5.5, {}, nullptr, CollisionFilterType::CANNON_GUN_FILTER));
    }
    if (Options::space) {
        Options::space->add(_marker);
        _markerInWorld = true;
    }
    // The launch: only with a droplet. The input is held off until the column ends.
    if (_waterBoy) {
        // Negative y is up. A big droplet gets the fixed speed and any other the geyser's own;
        // start() later throws the marker at this same speed.
        _coefY = _waterBoy->isBig() ? -BIG_LAUNCH_SPEED : -_heightFly;
        if (_waterBoy->ballSensor) _waterBoy->ballSensor->setVelocity({0, _coefY});
        for (const auto& ball : _waterBoy->ballBodyList) ball->setVelocity({0, _coefY});
        // Without a sensor ball dy is 0, which startDelay() raises to 29, so the delay is the full
        // 0.2 s.
        const double dy = vent.y - (_waterBoy->ballSensor ? _waterBoy->ballSensor->position().y : vent.y);
        _delay = startDelay(dy);
        GeyserObj::takeInput();
        _holdsInput = true;
    } else {
        _coefY = -_heightFly;
        _delay = 0;
    }
    if (engine::Trace::instance().enabled())
        engine::trace("geyserBurst", {{"launch", _waterBoy != nullptr}, {"speed", -_coefY}, {"delay", _delay}});
    if (!_pause) {
        _pause = EventCallback([this] {
            _paused = true;
            if (_skeleton) _skeleton->setPlaybackRate(0);
        });
        _resume = EventCallback([this] {
            _paused = false;
            if (_skeleton) _skeleton->setPlaybackRate(1);
        });
    }
    PauseManager::add(_pause, _resume);
    // Without a clock nothing could count the delay down, so the burst starts at once.
    if (_delay > 0 && clock()) {
        _delayCallObj = clock()->subscribeDelayCall([this] { start(); }, _delay);
    } else {
        start();
    }
}

void GeyserGas::start() {
    if (_started) return;
    _started = true;
    _delayCallObj.reset();
    if (_marker) _marker->setVelocity({0, _coefY});
    if (auto* juggler = clock()) {
        juggler->add(shared_from_this());
        _onClock = true;
    }
    if (AssetsStorage::soundsManager) {
        const int index = engine::runtime::Runtime::hasCurrent() ? int(Options::randomMinMax(0, 3)) : 0;
        const char* name = GEYSER_NAME[std::clamp(index, 0, 3)];
        double volume = 1;
        // A failed volume lookup is logged and the sound still plays, at volume 1.
        try {
            volume = VolumeManager::getVolume(name);
        } catch (const std::exception& e) {
            engine::logLine(std::string("[GeyserGas] ") + e.what());
        }
        AssetsStorage::soundsManager->playFx(name, float(volume));
    }
}

void GeyserGas::advanceTime(double) {
    if (_leftClock || !_marker || !_markerInWorld || _paused) return;
    // Upward speed is negative: at -900 the column goes on, at -400 or slower it ends. A burst
    // launched at 400 or less, such as a big droplet's 111.375, meets this at its first unpaused
    // step.
    if (_marker->velocity().y >= -END_SPEED) {
        endColumn();
        return;
    }
    // 360 * 0.75 = 270 units of height make a scale of 1, so a marker 135 above the vent's top
    // gives 0.5.
    _columnScale = (_skeletonY - _marker->position().y) / (OFFSET_Y * SCALE);
    if (_heightBone) _heightBone->scaleX = float(_columnScale);
}

void GeyserGas::endColumn() {
    _leftClock = true;  // the clock drops the burst after this step
    if (_marker && _markerInWorld) {
        _marker->setWorld(nullptr);
        _markerInWorld = false;
    }
    changeState(GeyserGasType::GEYSER_END);
    // Read before releaseInput(), which clears the flag.
    const bool launched = _holdsInput;
    releaseInput();
    if (engine::Trace::instance().enabled())
        engine::trace(
            "geyserColumnEnd",
            {{"launch", launched},
             {"input", Options::mainJoystick ? engine::formats::Value(Options::mainJoystick->isJoystickOn()) : nullptr}});
    if (!_skeleton) changeState(GeyserGasType::GEYSER_DISPOSE);  // nothing left to run out
}

void GeyserGas::releaseInput() {
    // endColumn() and retire() both come here. The flag lets a burst give back its hold once; a
    // second release would take away the hold of another burst.
    if (!_holdsInput) return;
    _holdsInput = false;
    GeyserObj::releaseInput();
}

// _nextState is what the completion of the animation asked for here leads to: start to idle, idle
// to idle again, end to dispose. Each is played without looping, so idle repeats through
// onComplete(), and endColumn() breaks the cycle by asking for the end.
void GeyserGas::changeState(std::string_view state) {
    _nowState = std::string(state);
    if (state == GeyserGasType::GEYSER_START) {
        _nextState = std::string(GeyserGasType::GEYSER_IDLE);
        if (_skeleton) {
            _skeleton->state().setAnimation(0, state, false);
            _skeleton->state().timeScale = 1;
            // A burst built during a pause begins frozen and waits for the resume hook.
            _skeleton->setPlaybackRate(Options::inPause ? 0.0f : 1.0f);
            _paused = Options::inPause;
        }
    } else if (state == GeyserGasType::GEYSER_IDLE) {
        _nextState = std::string(GeyserGasType::GEYSER_IDLE);
        if (_skeleton) _skeleton->state().setAnimation(0, state, false);
    } else if (state == GeyserGasType::GEYSER_END) {
        _nextState = std::string(GeyserGasType::GEYSER_DISPOSE);
        if (_skeleton) _skeleton->state().setAnimation(0, state, false);
    } else if (state == GeyserGasType::GEYSER_DISPOSE) {
        _nextState.clear();
        // The geyser disposes the burst: not from inside the skeleton's own step. The call's
        // handle goes when the burst is retired or disposed, so it never outlives it; a burst
        // run again reuses the call.
        auto remove = [this] { _geyserObj->removeGeyseGas(this); };
        if (auto* juggler = clock()) {
            _removeOnClock.reset();
            if (_removeCall) _removeCall->reset(remove, 0);
            else _removeCall = std::make_shared<engine::display::DelayedCall>(remove, 0);
            _removeOnClock = juggler->subscribeCall(_removeCall);
        } else {
            remove();
        }
    }
}

void GeyserGas::onComplete() {
    // Empty once the dispose state is reached or the burst is retired.
    if (_nextState.empty()) return;
    changeState(_nextState);
}

void GeyserGas::retire() {
    if (_retired) return;
    // The pending start and removal calls capture this burst, so they go first.
    _delayCallObj.reset();
    _removeOnClock.reset();
    releaseInput();
    _nextState.clear();  // nothing follows now, whatever the cleared tracks report
    PauseManager::remove(_pause, _resume);
    if (auto* juggler = clock()) {
        if (_onClock) juggler->remove(this);
    }
    _onClock = false;
    if (_skeleton) {
        engine::tween::TweenManager::shared().killTweensOf(static_cast<const engine::tween::PropertyTarget*>(_skeleton.get()));
        if (auto* juggler = clock()) juggler->remove(_skeleton.get());
        _skeleton->state().clearTracks();  // its completion listener stays: the same burst comes back
        _skeleton->removeFromParent(false);
    }
    if (_marker) _marker->setWorld(nullptr);
    _markerInWorld = false;
    // A kept burst may outlast the droplet, so it holds no pointer to it.
    _waterBoy = nullptr;
    _retired = true;
}

// Resets only the state of one run; retire() has already cleared _onClock and _markerInWorld.
// build() must follow to start the burst.
void GeyserGas::reuse(WaterBoy* waterBoy) {
    if (_disposed || !_retired) return;  // a disposed burst stays retired: its geyser makes a new one
    _retired = false;
    _waterBoy = waterBoy;
    _heightFly = _geyserObj->heightFly();
    _coefY = _delay = _columnScale = 0;
    _started = _leftClock = _holdsInput = _paused = false;
    _nowState.clear();
    _nextState.clear();
}

void GeyserGas::dispose() {
    if (_disposed) return;
    retire();  // off the clock, the layer, the world and the pause registry; the input given back
    _disposed = true;
    if (_skeleton) {
        _skeleton->state().clearAllListeners();
        _skeleton->dispose();  // the skeleton's data stays with the geyser
        _skeleton.reset();
    }
    // The pointer led into the skeleton released above.
    _heightBone = nullptr;
    _removeCall.reset();
    if (_marker) {
        _marker->setWorld(nullptr);
        _marker.reset();
    }
}

}  // namespace tristate
