/*
 * An atom waits in an idle animation until a droplet overlaps its sensor circle, then flies into
 * the droplet and disposes itself. An idle pass is not looped: its completion event calls back
 * into changeState with the pending state, which either replays idle or, after a pick-up, leads to
 * disposal. Graphics and body are set up before afterConstruct, which starts the animation, the
 * contact listeners and the pause handling. An atom marked dead gets none of these and just lights
 * its slot on the panel.
 */
#include "game/Objects/collect/HOPoint.h"

#include <random>

#include "Options.h"
#include "constants/EnumCbType.h"
#include "constants/OneAtomType.h"
#include "engine/physics/Shape.h"
#include "engine/runtime/Log.h"
#include "game/Game.h"
#include "game/Objects/LevelPhysics.h"
#include "game/Objects/collect/AnimationManager.h"
#include "game/hero/WaterBoy.h"
#include "managers/EventStatisticManager.h"
#include "managers/GameModeManager.h"
#include "managers/PauseManager.h"

namespace tristate {

// Constant-initialised, so the panel's file may fill it during its own initialisation.
constinit HOPoint::AtomSlots HOPoint::atomSlots{};

namespace {
// The slot callback may be unset, in which case nothing is lit.
void lightAtomSlot(std::string_view type) {
    if (HOPoint::atomSlots.setAtom) HOPoint::atomSlots.setAtom(type);
}
}  // namespace

using engine::physics::Body;
using engine::physics::BodyType;
namespace physics = engine::physics;

void HOPoint::resetStatics() { ALL_THIS_QUANTITY = 0; }

// The numbered name identifies this atom in sensor callbacks, and the address of the member that
// holds it serves as the key for its delayed calls.
HOPoint::HOPoint(bool dead, std::string hoType, double x, double y, double width, double height)
    : ImageIsoObject("", {x, y}),
      isDie(dead),
      _hoType(std::move(hoType)),
      _mainX(x),
      _mainY(y),
      _mainWidth(width),
      _mainHeight(height),
      _personalName("HOPoint" + std::to_string(++ALL_THIS_QUANTITY)) {}

HOPoint::~HOPoint() { dispose(); }

void HOPoint::initGraphics() {
    if (isDie) return;
    // Either skeleton may come back null, so later code checks each one and the atom still works
    // without a picture.
    _bgEffectSkeleton = SeedSkeleton::make("AtomBg", 0.75, "animation", "seedMoleculasWindow/atomBg");
    if (_bgEffectSkeleton) {
        _bgEffectSkeleton->state().setAnimation(0, "animation", true);
        _bgEffectSkeleton->state().timeScale = 1;
        _bgEffectSkeleton->setPlaybackRate(0.5f);
        _bgEffectSkeleton->setPosition(static_cast<float>(_mainX + _mainWidth / 2 - 1),
                                       static_cast<float>(_mainY + _mainHeight / 2 - 1));
    }
    _skeleton = SeedSkeleton::make("Molecula" + _hoType, 0.75, IDLE, "seedMoleculasWindow/moleculas");
    if (_skeleton) {
        _skeleton->setPosition(static_cast<float>(_mainX + _mainWidth / 2), static_cast<float>(_mainY + _mainHeight / 2));
        // This event drives the state changes: without it idle would play once and a picked-up
        // atom with a molecule would not be disposed.
        _moleculeDone = _skeleton->state().subscribe(
            engine::skeleton::TrackEventType::Complete,
            [this](engine::skeleton::TrackEntry&, const engine::skeleton::Event*) { onMoleculeComplete(); });
    }
}

void HOPoint::initBody() {
    if (isDie) return;
    _body = Body::make(BodyType::Kinematic, {_mainX, _mainY});
    // The body stands at the atom's corner, so the circle is shifted by half the size: at x 200
    // with width 40 its centre is at 220.
    if (auto shape = physics::Circle::make(50, {_mainWidth / 2, _mainHeight / 2})) {
        shape->setSensorEnabled(true);
        shape->cbTypes().add(EnumCbType::HO_POINT_TYPE);
        shape->userData().set("personalName", _personalName);
        shape->setOwner(this);
        _body->addShape(shape);
    }
    if (auto* world = LevelPhysics::space()) world->add(_body);
}

void HOPoint::afterConstruct() {
    if (isDie) {
        if (auto type = OneAtomType::getTypeFromHOType(_hoType)) lightAtomSlot(*type);
        return;
    }
    updatePosition();
    // Must come before the random start below, because it creates the track entry whose time is
    // moved.
    changeState(IDLE);
    // The first pass starts at a random point, so the atoms of a level do not pulse together.
    if (_skeleton)
        if (auto entry = _skeleton->state().getCurrent(0); entry && entry->animation) {
            // Up to three quarters of the pass are skipped: with a duration of 2 s, a draw of 0.4
            // starts at 0.8 s.
            const double r = Options::randomMinMaxNumber(0, 0.75);
            entry->trackTime = static_cast<float>(r * double(entry->animation->duration));
        }
    if (auto* world = LevelPhysics::space()) {
        physics::OptionType water, angry, atom;
        water.add(EnumCbType::WATER_TYPE);
        angry.add(EnumCbType::ANGRY_WATER_TYPE);
        atom.add(EnumCbType::HO_POINT_TYPE);
        // Ongoing reports the overlap on each step it lasts, so a droplet refused at one step can
        // be accepted at a later one, and touchedBy must cope with repeated calls.
        _sensorBeginListener = world->subscribe(physics::InteractionListener::make(
            physics::CbEvent::Ongoing, physics::InteractionType::Sensor, water, atom, {nullptr, this},
            [this](const physics::InteractionCallback& cb) { onSensor(cb, false); }));
        _sensorAngryBeginListener = world->subscribe(physics::InteractionListener::make(
            physics::CbEvent::Ongoing, physics::InteractionType::Sensor, angry, atom, {nullptr, this},
            [this](const physics::InteractionCallback& cb) { onSensor(cb, true); }));
    }
    _pause = EventCallback([this] {
        SeedSkeleton::setPaused(_skeleton, true);
        SeedSkeleton::setPaused(_bgEffectSkeleton, true);
        _tween.pause();
    });
    _resume = EventCallback([this] {
        SeedSkeleton::setPaused(_skeleton, false);
        // Returns to the half rate set in initGraphics instead of the normal one.
        if (_bgEffectSkeleton) _bgEffectSkeleton->setPlaybackRate(0.5f);
        _tween.resume();
    });
    _pauseSub = PauseManager::listen(_pause, _resume);
}

void HOPoint::onSensor(const physics::InteractionCallback& cb, bool isEnemy) {
    if (!cb.shape1 || !cb.shape2) return;
    const auto* name = cb.shape2->userData().get<std::string>("personalName");
    // The listener matches by type and so hears contacts with other atoms too; the name singles
    // out this one.
    if (!name || *name != _personalName) return;
    touchedBy(WaterBoy::fromUserData(cb.shape1->userData()), isEnemy);
}

// An enemy takes the atom whether or not a droplet was found, while a normal touch needs a droplet
// that is not dead.
void HOPoint::touchedBy(WaterBoy* droplet, bool isEnemy) {
    if (isEnd()) return;
    if (isEnemy) {
        isAngryPick = true;
    } else if (!droplet || droplet->isDie()) {
        return;
    }
    changeState(PICKED_UP, droplet);
}

void HOPoint::changeState(const std::string& stateType, WaterBoy* droplet) {
    if (stateType == IDLE) {
        _nextState = IDLE;
        // Played without looping so that Complete ends each pass and onMoleculeComplete can choose
        // what follows.
        if (_skeleton) _skeleton->state().setAnimation(0, IDLE, false), _skeleton->state().timeScale = 1;
    } else if (stateType == PICKED_UP) {
        // Set before pickUp, so the new state already holds for whatever pickUp calls.
        nowState = stateType;
        pickUp(droplet);
        return;
    } else if (stateType == DISPOSE) {
        nowState = stateType;
        dispose();
        return;
    }
    nowState = stateType;
}

// Counts the atom, removes its body and starts the fly-in. Disposal is left to the end of the idle
// pass now playing, so the atom can outlive the 0.2 s flight, shrunk to nothing. An enemy's pick
// is counted as well but lights no slot and brings no hint.
void HOPoint::pickUp(WaterBoy* droplet) {
    if (Options::eventStatisticManager) Options::eventStatisticManager->dispatchEventStatistic("collectAnyAtom");
    if (!isAngryPick) {
        auto* modes = Game::gameModeManager().get();
        // A missing mode manager counts as normal mode.
        if (!modes || modes->isNormalType())
            if (auto type = OneAtomType::getTypeFromHOType(_hoType)) lightAtomSlot(*type);
        // Read after the slot is lit. Counts of 1 and 3 each have their hint; a count of 2, level
        // number 1 or a professor already talking gives none.
        const int n = atomSlots.atomCount ? atomSlots.atomCount() : 0;
        if (Options::levelID.number != 1 && n != 2 && !Game::professorIsTalking()) {
            if (n == 1) Game::professorSays("Drop Hints 21");
            else if (n == 3) Game::professorSays("Drop Hints 20");
        }
    }
    // With the body gone, the sensor reports no further contacts for this atom.
    if (_body) Options::removeBody(_body.get());
    _body.reset();
    if (_bgEffectSkeleton) _bgEffectSkeleton->setVisible(false);
    // Replaces the pending idle, so the next completion ends the atom instead of replaying the
    // pass.
    _nextState = DISPOSE;
    _tween = AnimationManager::toWater(_skeleton, droplet);
    // Without a molecule nothing completes: the atom goes when its fly-in would have ended.
    if (!_skeleton) {
        // The atom may be freed before the delay ends, so the call holds it weakly and checks
        // again.
        std::weak_ptr<engine::display::DisplayObject> self = weak_from_this();
        engine::tween::TweenManager::shared().delayedCall(
            &_personalName, AnimationManager::TO_WATER_TIME,
            [self] {
                if (auto atom = std::static_pointer_cast<HOPoint>(self.lock()); atom && !atom->_disposed)
                    atom->changeState(DISPOSE);
            },
            Options::inPause);
    }
}

void HOPoint::onMoleculeComplete() {
    // Empty means that disposal is already scheduled, so a further completion must not schedule it
    // twice.
    if (_nextState.empty()) return;
    if (_nextState != DISPOSE) {
        changeState(_nextState);
        return;
    }
    // The molecule is inside its own animation step here: dispose right after it.
    _nextState.clear();
    std::weak_ptr<engine::display::DisplayObject> self = weak_from_this();
    engine::tween::TweenManager::shared().delayedCall(&_personalName, 0, [self] {
        if (auto atom = std::static_pointer_cast<HOPoint>(self.lock()); atom && !atom->_disposed) atom->changeState(DISPOSE);
    });
}

// Flags first, because the destructor calls this again. The subscriptions go before the skeletons
// and the body, so no contact, pause or completion callback reaches an atom that is half taken
// down.
void HOPoint::dispose() {
    if (_disposed) return;
    _disposed = true;
    _sensorBeginListener.reset();
    _sensorAngryBeginListener.reset();
    _pauseSub.reset();
    _moleculeDone.reset();
    engine::logLine("[HOPoint] clearAtom");
    _tween.stop();
    _tween = {};
    // Cancels the delayed disposal calls, which were registered under this same address.
    engine::tween::TweenManager::shared().killTweensOf(static_cast<const void*>(&_personalName));
    SeedSkeleton::dispose(_skeleton);
    SeedSkeleton::dispose(_bgEffectSkeleton);
    if (_body) Options::removeBody(_body.get());
    _body.reset();
    engine::logLine("[HOPoint] disposeAtom");
    ImageIsoObject::dispose();
}

}  // namespace tristate
