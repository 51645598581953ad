/*
 * Drives an insect through a table of named animation states and turns contacts on its sensor into
 * either a one-time scare or a kick. A contact passes through sensorBeginHandler, which picks
 * scare or kick. Both go through changeState, which starts an animation and stores the follow-up
 * that the skeleton's Complete event later enters. A scare also starts a tween that writes
 * straight into _position, and its callbacks refresh the bodies and picture. The _out flag covers
 * the time from the scare to the end of the move and mutes contacts. Construction, graphics and
 * body setup come before afterConstruct, which subscribes to the world and to pauses.
 */
#include "game/Objects/npc/FirstNPC.h"

#include <cmath>

#include "Options.h"
#include "constants/EnumCbType.h"
#include "constants/MaterialType.h"
#include "engine/audio/SoundInstance.h"
#include "engine/physics/Shape.h"
#include "engine/runtime/Trace.h"
#include "game/Game.h"
#include "game/Objects/seed/SeedSkeleton.h"
#include "game/Objects/spiderweb/ObjectSkeleton.h"
#include "game/hero/HeroLevel.h"
#include "game/hero/WaterBoy.h"
#include "game/tiles/WaterTermometr.h"
#include "managers/EventStatisticManager.h"
#include "managers/PauseManager.h"

namespace tristate {

namespace physics = engine::physics;
using engine::tween::TweenManager;

namespace {

// Turns a speed and an angle into a velocity. With y pointing down, a negative angle goes up:
// polar(900, -130) gives about (-579, -689), which is left and up, and -50 degrees gives the
// mirror image (579, -689).
physics::Vec2 polar(double speed, double degrees) {
    const double a = degrees * M_PI / 180;
    return {speed * std::cos(a), speed * std::sin(a)};
}

// One state: the animation to play, whether it is drawn flipped, and the state to enter when it
// completes. Left and right variants share one animation, so mirrored is what tells them apart on
// screen.
struct StateRow {
    const char* state;
    const char* animation;
    bool mirrored;
    const char* followUp;  // "" for none, "idle" for a random idle
};

// Animations are started without looping, so a state that must last names itself as its follow-up:
// both runs and "fly" repeat until _nextState is replaced from outside. A kick plays "getout3",
// then the aggressive animation, then an idle.
const StateRow kStates[] = {
    {"idle0", "idle0", false, "idle"},
    {"idle1", "idle1", false, "idle"},
    {"idle2", "idle2", false, "idle"},
    {"getoutL", "getout3", false, "aggresive_left"},
    {"getoutR", "getout3", false, "aggresive_right"},
    {"aggresive_left", "aggresive_left", false, "idle"},
    {"aggresive_right", "aggresive_left", true, "idle"},
    {"scared_Left", "scared_Left", false, "run_Right"},
    {"scared_Right", "scared_Left", true, "run_Left"},
    {"run_Right", "run_Left", true, "run_Right"},
    {"run_Left", "run_Left", false, "run_Left"},
    {"fly", "fly", false, "fly"},
};

// Covers the kick and the aggressive animation after it. While either is current, further contacts
// do not kick again, which matters because the balls of one droplet enter the sensor one by one.
bool isKickState(const std::string& s) {
    return s == "getoutL" || s == "getoutR" || s == "aggresive_left" || s == "aggresive_right";
}

}  // namespace

const physics::Vec2 FirstNPC::GO_LEFT_OUT = polar(900, -130);
const physics::Vec2 FirstNPC::GO_LEFT_OUT_SENSOR = polar(700, -130);
const physics::Vec2 FirstNPC::GO_RIGHT_OUT = polar(900, -50);
const physics::Vec2 FirstNPC::GO_RIGHT_OUT_SENSOR = polar(700, -50);
const physics::Vec2 FirstNPC::GO_LEFT_BIG_OUT = polar(450, -130);
const physics::Vec2 FirstNPC::GO_LEFT_BIG_OUT_SENSOR = polar(350, -130);
const physics::Vec2 FirstNPC::GO_RIGHT_BIG_OUT = polar(450, -50);
const physics::Vec2 FirstNPC::GO_RIGHT_BIG_OUT_SENSOR = polar(350, -50);

std::string FirstNPC::idleFor(double r) { return r < 0.33 ? "idle0" : r < 0.66 ? "idle1" : "idle2"; }

std::string FirstNPC::newIdle() { return idleFor(Options::randomMinMaxNumber(0, 1)); }

FirstNPC::FirstNPC(std::string bodyName, double x, double y, double width, double height, Vec2 nextPosition, double nextTime)
    : ImageIsoObject("", {x, y}, false, {}, MaterialType::FLOOR_MATERIAL, physics::Compound::make()),
      _bodyName(std::move(bodyName)),
      _mainX(x),
      _mainY(y),
      _mainWidth(width),
      _mainHeight(height),
      _nextPosition(nextPosition),
      _nextTime(std::isfinite(nextTime) && nextTime > 0 ? nextTime : 0),
      _personalName("FirstNPC" + std::to_string(++ALL_THIS_QUANTITY)) {
    // The target holds the addresses of the _position fields, so a tween changes them without any
    // setter. That is why the move needs updatePosition in its onUpdate.
    _positionTarget.bind("x", &_position.x).bind("y", &_position.y);
}

// The call resolves to this class's own dispose, and the _disposed flag makes it do nothing if the
// insect was disposed earlier.
FirstNPC::~FirstNPC() { dispose(); }

void FirstNPC::initGraphics() {
    const std::vector<ObjectSkeleton::Mix> mixes = {{"run_Left", "idle0", 0.1f}, {"run_Left", "idle1", 0.1f},
                                                    {"run_Left", "idle2", 0.1f}, {"fly", "idle0", 0.1f},
                                                    {"fly", "idle1", 0.1f},      {"fly", "idle2", 0.1f}};
    visual = ObjectSkeleton::make(SKELETON, "SomeAll", "bug", mixes);
    if (!visual) return;
    // The mirrored scare uses the same animation, so one duration serves both sides. Without a
    // skeleton both delays stay 0 and the move starts with no wait.
    _delayScaredLeft = _delayScaredRight = visual->skeleton().data().animationDuration("scared_Left");
    visual->setMeshRendering(true);
    visual->setScale(static_cast<float>(SCALE));
    visual->state().addListener(engine::skeleton::TrackEventType::Complete,
                                [this](engine::skeleton::TrackEntry&, const engine::skeleton::Event*) { onSkeletonComplete(); });
}

void FirstNPC::initBody() {
    const double w = _mainWidth, h = _mainHeight;
    _body = physics::Body::make(physics::BodyType::Kinematic, _position);
    if (auto shape = physics::Polygon::rect(-w / 2, -h / 2, w, h, _material)) {
        shape->cbTypes().add(EnumCbType::FLOOR_TYPE);  // droplets stand on it as on ground
        _body->addShape(shape);
    }
    _body->userData().set("name", _bodyName);
    _sensorAround = physics::Body::make(physics::BodyType::Kinematic, _position);
    const double o = SENSOR_OFFSET;
    // The sensor ends level with the bottom of the box. For a 40 by 20 box it spans x from -30 to
    // 30 and y from -20 to 10 around the centre.
    if (auto sensor = physics::Polygon::rect(-w / 2 - o, -h / 2 - o, w + 2 * o, h + o)) {
        sensor->setSensorEnabled(true);
        sensor->cbTypes().add(EnumCbType::FIRST_NPC_TYPE);
        // All insects share one sensor type, so this name is what lets the handler tell its own
        // sensor from another insect's.
        sensor->userData().set("personalName", _personalName);
        sensor->setOwner(this);
        _sensorAround->addShape(sensor);
    }
    _compound->addBody(_body);
    _compound->addBody(_sensorAround);
}

void FirstNPC::afterConstruct() {
    changeState("idle0");
    updatePosition();
    if (Options::space) {
        _sensorBeginListener = Options::space->subscribe(
            physics::InteractionListener::make(physics::CbEvent::Begin, physics::InteractionType::Sensor,
                                               physics::OptionType{EnumCbType::WATER_TYPE, EnumCbType::ANGRY_WATER_TYPE},
                                               physics::OptionType{EnumCbType::FIRST_NPC_TYPE}, {nullptr, this},
                                               [this](const physics::InteractionCallback& cb) { sensorBeginHandler(cb); }));
    }
    _pause = EventCallback([this] { onPauseAnim(); });
    _resume = EventCallback([this] { onResumeAnim(); });
    _pauseSub = PauseManager::listen(_pause, _resume);
}

void FirstNPC::updateGraphicsPosition() {
    if (visual)
        visual->setPosition(static_cast<float>(_position.x), static_cast<float>(_position.y + _mainHeight / 2 + FEET_OFFSET));
}

bool FirstNPC::mirrored() const { return visual && visual->scaleX() < 0; }

// Enters a state by name; an unknown name changes nothing. The state and its follow-up are stored
// before the check for the picture, so the logic stays consistent without a skeleton, though
// nothing then completes to move it on. An "idle" follow-up is drawn at random here, at entry, not
// when the animation ends.
void FirstNPC::changeState(std::string stateType) {
    const StateRow* row = nullptr;
    for (const auto& r : kStates)
        if (stateType == r.state) row = &r;
    if (!row) return;
    nowState = stateType;
    if (engine::Trace::instance().enabled()) engine::trace("insectState", {{"insect", _personalName}, {"state", nowState}});
    _nextState = std::string(row->followUp) == "idle" ? newIdle() : row->followUp;
    if (!visual) return;
    const float s = static_cast<float>(SCALE);
    visual->setScaleX(row->mirrored ? -s : s);
    visual->state().setAnimation(0, row->animation, false);
}

void FirstNPC::onSkeletonComplete() {
    if (!_disposed && !_nextState.empty()) changeState(_nextState);
}

// ---- reaction ---------------------------------------------------------------------------

void FirstNPC::sensorBeginHandler(const physics::InteractionCallback& cb) {
    // During a scare and the move after it every contact is dropped.
    if (_out || !cb.shape1 || !cb.shape2) return;
    const auto* name = cb.shape2->userData().get<std::string>("personalName");
    if (!name || *name != _personalName) return;
    WaterBoy* droplet = WaterBoy::fromUserData(cb.shape1->userData());
    if (!droplet) return;
    // The side is where the droplet's centre lies relative to the insect's; equal x counts as
    // left.
    const std::string side = droplet->heroCenterPosition.x <= _position.x ? "left" : "right";
    // Tested before the gas check, so the first big droplet scares the insect even as a gas. Later
    // big droplets fall through to the kick.
    if (_isFirstOut && droplet->isBig()) {
        scare(side);
        return;
    }
    const bool gas = droplet->termometr && droplet->termometr->isGas();
    if (!gas && !isKickState(nowState)) kick(*droplet, side);
}

// Plays the scare and schedules what follows it. Only one axis is used, and x wins: from (100,
// 200) with a next position of (300, 150) the insect moves to x 300 and keeps y 200.
void FirstNPC::scare(const std::string& side) {
    _isFirstOut = false;
    changeState(side == "left" ? "scared_Left" : "scared_Right");
    HeroLevel::sound("Scared Bug");
    if (Options::eventStatisticManager) Options::eventStatisticManager->dispatchEventStatistic("scaredBug");
    _out = true;
    const double wait = side == "right" ? _delayScaredRight : _delayScaredLeft;
    TweenManager::shared().killTweensOf(&_positionTarget);
    _tween.stop();
    // A next point that is not a number counts as the insect's own place on that axis.
    const bool horizontal = std::isfinite(_nextPosition.x) && _nextPosition.x != _mainX;
    const bool vertical = std::isfinite(_nextPosition.y) && _nextPosition.y != _mainY;
    if (!horizontal && !vertical) {
        // Nowhere to go: after the scared animation it idles where it is and reacts again.
        _nextState = newIdle();
        // The call is kept in _tween so that pausing and dispose reach it like a real move. Until
        // it fires, _out stays set.
        _tween = TweenManager::shared().delayedCall(
            &_positionTarget, wait,
            [this] {
                if (!_disposed) _out = false;
            },
            Options::inPause);
        return;
    }
    engine::tween::TweenVars vars;
    vars.to = {{horizontal ? "x" : "y", horizontal ? _nextPosition.x : _nextPosition.y}};
    // The move waits for the scared animation to play out.
    vars.delay = wait;
    // A scare that happens during a pause starts held, and onResumeAnim releases it.
    vars.paused = Options::inPause;
    const std::string startSide = horizontal ? side : "up";
    vars.onStart = [this, startSide] {
        if (!_disposed) onStartPosition(startSide);
    };
    vars.onUpdate = [this] {
        if (!_disposed) updatePosition();
    };
    vars.onComplete = [this] {
        if (!_disposed) onCompletePosition();
    };
    _tween = TweenManager::shared().to(_positionTarget, _nextTime, std::move(vars));
}

// Halts the droplet's own movement first and sets the velocities last, so the kick is what
// remains. The ring balls and the centre body get the same direction but different speeds, 900 and
// 700 for a small droplet, 450 and 350 for a big one.
void FirstNPC::kick(WaterBoy& droplet, const std::string& side) {
    HeroLevel::sound("Angry Bug");
    if (droplet.isHero() && Options::joystickID == "swipes") Game::stopHeroMove(droplet);
    else Game::waterBoyMove("none", droplet, droplet.speedCoef, false, droplet.isHero());
    const bool big = droplet.isBig(), left = side == "left";
    const Vec2 balls = left ? (big ? GO_LEFT_BIG_OUT : GO_LEFT_OUT) : (big ? GO_RIGHT_BIG_OUT : GO_RIGHT_OUT);
    const Vec2 centre =
        left ? (big ? GO_LEFT_BIG_OUT_SENSOR : GO_LEFT_OUT_SENSOR) : (big ? GO_RIGHT_BIG_OUT_SENSOR : GO_RIGHT_OUT_SENSOR);
    changeState(left ? "getoutL" : "getoutR");
    for (const auto& ball : droplet.ballBodyList) ball->setVelocity(balls);
    if (droplet.ballSensor) droplet.ballSensor->setVelocity(centre);
}

// The side is where the droplet stood, so "left" gives run_Right. A vertical move passes "up",
// which matches neither side and gives "fly", without a step loop.
void FirstNPC::onStartPosition(const std::string& side) {
    changeState(side == "right" ? "run_Left" : side == "left" ? "run_Right" : "fly");
    HeroLevel::sound("Bug Grumbling");
    if (side == "left" || side == "right") {
        // Ends a loop that may still be playing before the handle is overwritten, since the handle
        // is the only way this class can stop it.
        stopStepLoop();
        if (HeroLevel::playLoop) bugStepLoopSound = HeroLevel::playLoop("Bug Step 1");
    }
}

void FirstNPC::onCompletePosition() {
    stopStepLoop();
    // Runs and flight follow themselves, so _nextState still tells which kind of move just ended;
    // only a run ends with the grunt.
    if (_nextState != "fly") HeroLevel::sound("Bug Grunt");
    // Only the follow-up is replaced: the current run or flight cycle plays to its end and then
    // goes over to the idle.
    _nextState = newIdle();
    _out = false;  // it reacts again, at its new place
}

void FirstNPC::stopStepLoop() {
    if (bugStepLoopSound) bugStepLoopSound->stop();
    bugStepLoopSound.reset();
}

// Freezes the animation and the tween together, because the move's delay is matched to the length
// of the scared animation.
void FirstNPC::onPauseAnim() {
    if (visual) visual->setPlaybackRate(0);
    _tween.pause();
}

void FirstNPC::onResumeAnim() {
    if (visual) visual->setPlaybackRate(1);
    _tween.resume();
}

// Contact and pause callbacks go first, then the tween, which writes into _position and whose
// callbacks capture this. Only after that are the sensor, the sound and the picture released, with
// the base class last.
void FirstNPC::dispose() {
    if (_disposed) return;
    _disposed = true;
    _sensorBeginListener.reset();
    _pauseSub.reset();
    TweenManager::shared().killTweensOf(&_positionTarget);
    _tween.stop();
    _tween = {};
    if (_sensorAround) Options::removeBody(_sensorAround.get());
    _sensorAround.reset();
    stopStepLoop();
    SeedSkeleton::dispose(visual);  // releases the hold of "Bug"
    ImageIsoObject::dispose();
}

}  // namespace tristate
