/*
 * Builds a soft droplet from a ring of balls jointed to a centre body, and draws it as a skeleton
 * whose bones follow those balls. Its thermometer's change event leads through
 * changeStateTemperature to updateAggregate, which retunes joints, materials, skins and the gas
 * rise for water, ice or gas. Contact listeners feed landing sounds, knocks and death, while
 * updateWaterBoy copies the physics result to the display and needs updateHeroCenterPosition to
 * have run first. Construction follows a fixed order, and dispose takes everything down once,
 * callbacks before the objects they use.
 */
#include "game/hero/WaterBoy.h"

#include <cmath>

#include "Options.h"
#include "events/ControlScheme.h"
#include "constants/CollisionFilterType.h"
#include "constants/EnumCbType.h"
#include "constants/JoystickID.h"
#include "constants/TermometrState.h"
#include "engine/audio/SoundInstance.h"
#include "engine/display/AssetQueue.h"
#include "engine/display/Framework.h"
#include "engine/display/Quad.h"
#include "engine/particledisplay/ParticleDisplay.h"
#include "engine/physics/Shape.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Trace.h"
#include "events/CollisionWaterEvent.h"
#include "events/InGameEvent.h"
#include "game/Objects/floor/Floor.h"
#include "game/Objects/floor/InGameObject.h"
#include "game/collisions/CollisionObject.h"
#include "game/Game.h"
#include "game/collisions/CollisionWaterVs.h"
#include "game/hero/FaceHero.h"
#include "game/hero/HeroLevel.h"
#include "game/hero/LensFlare.h"
#include "game/hero/Trajectory.h"
#include "game/tiles/WaterTermometr.h"
#include "managers/EventStatisticManager.h"
#include "storage/AssetsStorage.h"
#include "utils/P.h"
#include "utils/SkeletonTintFilter.h"

namespace tristate {

using engine::physics::Body;
using engine::physics::BodyType;
using engine::physics::CbEvent;
using engine::physics::Circle;
using engine::physics::DistanceJoint;
using engine::physics::InteractionCallback;
using engine::physics::InteractionListener;
using engine::physics::InteractionType;
using engine::physics::PivotJoint;
using engine::physics::Polygon;
using engine::tween::TweenManager;
using engine::tween::TweenVars;

namespace {
constexpr double kPi = 3.14159265358979323846;

bool swipeScheme() { return Options::joystickID == JoystickID::SWIPES; }

// Angles are in degrees and y points down, so negative angles point up: polar(450, -30) is about
// (390, -225), up and to the right.
engine::physics::Vec2 polar(double length, double degrees) {
    const double r = degrees * kPi / 180;
    return {length * std::cos(r), length * std::sin(r)};
}

// Without a current runtime the answer is a fixed 0.5, so playLandingSound then picks "Bounce
// 1.3".
double randomUnit() { return engine::runtime::Runtime::hasCurrent() ? engine::runtime::randomUnit() : 0.5; }

// Null when no framework is current; callers test it before adding anything to the clock.
engine::display::Juggler* frameworkClock() {
    auto* f = engine::display::Framework::current();
    return f ? &f->juggler() : nullptr;
}
}  // namespace

// A chord of the ring is 2 R sin(half the angle it spans). Balls 1, 2 and 4 steps apart span 30,
// 60 and 120 degrees, hence the 15, 30 and 60. A radius of 25.25 gives about 13.07, 25.25 and
// 43.73. The ring is at rest only when these lengths agree with the pivot offsets, so the radius
// and the chords must change together.
const double WaterBoy::JOINT_DISTANCE = 2 * JOINT_OFFSET * std::sin(15 * kPi / 180);
const double WaterBoy::JOINT_DISTANCE_2 = 2 * JOINT_OFFSET * std::sin(30 * kPi / 180);
const double WaterBoy::JOINT_DISTANCE_4 = 2 * JOINT_OFFSET * std::sin(60 * kPi / 180);
const double WaterBoy::JOINT_DISTANCE_BIG = 2 * JOINT_OFFSET_BIG * std::sin(15 * kPi / 180);
const double WaterBoy::JOINT_DISTANCE_2_BIG = 2 * JOINT_OFFSET_BIG * std::sin(30 * kPi / 180);
const double WaterBoy::JOINT_DISTANCE_4_BIG = 2 * JOINT_OFFSET_BIG * std::sin(60 * kPi / 180);
const engine::physics::Vec2 WaterBoy::GO_RIGHT_OUT = polar(450, -30);
const engine::physics::Vec2 WaterBoy::GO_LEFT_OUT = polar(450, -150);
const engine::physics::Vec2 WaterBoy::GO_RIGHT_OUT_MIN = polar(300, -30);
const engine::physics::Vec2 WaterBoy::GO_LEFT_OUT_MIN = polar(300, -150);

// The angle is summed step by step instead of multiplied because it serves as a key into
// ANGLE_SIN_COS, which the constructor fills with the same additions. A product could round
// differently in the last bit, and the exact lookup would then miss.
double WaterBoy::ringAngle(int j) {
    double a = startNowAngle;
    for (int i = 0; i < j; ++i) a += ONE_ANGLE;
    return a;
}

// Ids start again from 1 after this, and contacts are matched to droplets by id, so it belongs
// between levels, when no droplet is alive. The next constructor refills the angle table.
void WaterBoy::resetStatics() {
    ALL_THIS_QUANTITY = 0;
    ANGLE_SIN_COS.clear();
}

// The user data holds a PushingDroplet pointer, and get must ask for exactly that type; this is
// why the writers cast before storing. The dynamic cast then yields null for a droplet that is not
// a WaterBoy, as does a missing entry.
WaterBoy* WaterBoy::fromUserData(const engine::physics::UserData& data) {
    auto* const* p = data.get<PushingDroplet*>("waterBoy");
    return p ? dynamic_cast<WaterBoy*>(*p) : nullptr;
}

// ---- construction -----------------------------------------------------------------

WaterBoy::WaterBoy() : _thisQuantity(++ALL_THIS_QUANTITY) {
    // Hidden until show or placeAtStart, since the position and the pictures come later, in
    // construct.
    setVisible(false);
    if (ANGLE_SIN_COS.empty()) {
        double angle = startNowAngle;
        for (int j = 0; j < BALL_COUNT; ++j) {
            ANGLE_SIN_COS[angle] = {std::cos(angle), std::sin(angle)};
            angle += ONE_ANGLE;
        }
    }
    // Binds the plain field to a tween target: tweens write _skeletonScale directly, and their
    // onUpdate hands the value on to the skeleton. The target therefore has to be cleared of
    // tweens before the droplet goes, which dispose does.
    _skeletonScaleTarget.bind("scale", &_skeletonScale);
    _toBigWaterParam.set("toBigCoeff", 0);
}

// Creation has two stages because construct calls virtual methods such as typeId. From the base
// constructor they would not reach a subclass's overrides.
std::shared_ptr<WaterBoy> WaterBoy::make() {
    std::shared_ptr<WaterBoy> w(new WaterBoy());
    w->construct(std::nullopt);
    return w;
}

std::shared_ptr<WaterBoy> WaterBoy::make(engine::physics::Vec2 start) {
    std::shared_ptr<WaterBoy> w(new WaterBoy());
    w->construct(start);
    return w;
}

// By this point the subclass part is already destroyed, so the virtual calls inside dispose end in
// this class's versions. A subclass that relies on its own overrides during disposal must be
// disposed before its last reference goes; the _disposed flag then makes this call do nothing.
WaterBoy::~WaterBoy() { dispose(); }

void WaterBoy::construct(std::optional<engine::physics::Vec2> start) {
    // Typed here rather than in the constructor, where the virtual typeId could not yet give a
    // subclass's answer. The flag limits statistics, joystick changes and idle loops to the
    // player's droplet.
    _isHero = std::string_view(typeId()) == WATER_BOY;
    initSkeletonName();
    initPosition(start);
    // The order matters. The face takes the thermometer pointer, so initTermometr precedes
    // initGraphic; addBallSensor installs the flare callback only if the flare exists, so graphics
    // precede physics; and initPhysic reads the thermometer's state to tune the joints. Without a
    // start point none of this is built, and the methods called later test for the absent members.
    if (_start) {
        initTermometr();
        initGraphic();
        initPhysic();
        initCollisions();
        initCollisionsListener();
        initMovingManager();
        initSensorListener();
        initOther();
    }
    HeroLevel::pauseAdd(
        this, [this] { onPauseAnim(); }, [this] { onResumeAnim(); });
}

void WaterBoy::initPosition(std::optional<engine::physics::Vec2> start) {
    ballBodyList.clear();
    waterPivotJoint.clear();
    waterDistanceJoint.clear();
    if (start) {
        _start = start;
    } else {
        // The start layer always holds a rectangle (a default at (200, 200) when the level has none).
        engine::physics::Vec2 corner{200, 200};
        if (HeroLevel::heroStartPoint)
            if (auto p = HeroLevel::heroStartPoint()) corner = *p;
        // The droplet starts 20 units above the layer's point: the default (200, 200) gives (200,
        // 180).
        _start = engine::physics::Vec2{corner.x, corner.y - 20};
    }
    _heroStartPosition = *_start;
    heroCenterPosition = *_start;
}

// For droplets that stand in the level from the beginning, without the growth of show. The call
// names WaterBoy explicitly because a subclass's initPosition may itself call placeAtStart; a
// virtual call would then recurse without end.
void WaterBoy::placeAtStart(std::optional<engine::physics::Vec2> start) {
    WaterBoy::initPosition(start);
    setPosition(static_cast<float>(_start->x), static_cast<float>(_start->y));
    setVisible(true);
    _afterShowDone = true;  // in the world from construction: no grow-in
}

void WaterBoy::initTermometr() {
    // The recovery constants are divided by health, so health must hold its final, nonzero value
    // before construct runs.
    termometr = std::make_unique<WaterTermometr>(
        health, BaseTermometr::TO_WATER_AFTER_GAS / health, BaseTermometr::TO_WATER_AFTER_ICE / health,
        BaseTermometr::TO_WATER_AFTER_GAS_MAX / health, BaseTermometr::TO_WATER_AFTER_ICE_MAX / health);
    termometr->debugTrace = true;
    // The subscription handle is kept so that dispose can drop it before the objects used by the
    // callback are torn down.
    _stateChange = termometr->subscribe(WaterTermometr::CHANGE_STATE, [this](auto&) { changeStateTemperature(); });
    // Counts the ticks towards growth. tickBigWater compares against the same 5, so the two
    // numbers must change together.
    bigWaterTermometr = std::make_unique<BaseTermometr>(5);
    _bigWaterTick = bigWaterTermometr->subscribe(BaseTermometr::TICK, [this](auto&) { onBigWaterTick(); });
}

void WaterBoy::initGraphic() {
    initSkeleton();
    // A second, black skeleton is kept in the same pose as the visible one through state changes,
    // web animations and bone updates. It starts at alpha 0 and joins the display only in doDie,
    // so the fade to black can begin from whatever shape the droplet has at that moment.
    _dieSkeleton.build(_nameSkeleton, nullptr);
    _dieSkeleton.setScale(WATER_SCALE);
    _dieSkeleton.setSkin("WATER_BLACK");
    _dieSkeleton.slotsToSetupPose();
    if (_dieSkeleton.hasPicture()) _dieSkeleton.display()->setAlpha(0);
    _dieSprite = std::make_shared<engine::display::DisplayObjectContainer>();
    addChild(_dieSprite);
    initFace();
    _trajectory = std::make_shared<Trajectory>();
    _trajectory->setVisible(false);
    initLensFlare();
    // The sun beams' cone: height and alpha 0 until a beam uses it.
    if (Options::rayIsConus)
        if (auto texture = AssetsStorage::getTextureFromAtlasOfManager("conus", "MainMenu")) {
            auto image = std::make_shared<engine::display::Image>(texture);
            image->setPivot(texture->width() / 2, 0);  // top centre
            image->setWidth(90);
            image->setHeight(0);
            image->setAlpha(0);
            if (HeroLevel::rayImageLayer) HeroLevel::rayImageLayer->addChildAt(image, 0);
            _rayParam.rayImage = image;
        }
    // Cloud particles: made here, started and stopped by the state reactions.
    if (AssetsStorage::manager)
        if (auto xml = AssetsStorage::manager->getXml("cloud"))
            if (auto texture = AssetsStorage::getTextureFromAtlasOfManager("dropGraphics/cloudbody", "SomeAll")) {
                auto config = engine::particledisplay::configFromXml(xml, "cloud");
                if (config.ok()) {
                    _particleSystemCloud = std::make_shared<engine::particledisplay::ParticleDisplay>(
                        config.config, texture, static_cast<std::uint64_t>(_thisQuantity));
                    if (HeroLevel::particleLayer) HeroLevel::particleLayer->addChild(_particleSystemCloud);
                    if (auto* clock = frameworkClock()) clock->add(_particleSystemCloud);
                }
            }
    // Added after the death sprite so that the face is drawn above it and stays visible while the
    // body turns black.
    if (_faceHero) addChild(_faceHero);
    // The flare lies in a level layer, not under the droplet, so updateWaterBoy has to move it
    // separately and dispose has to take it out by hand.
    if (_lensFlare && HeroLevel::someAll) HeroLevel::someAll->addChild(_lensFlare);
}

void WaterBoy::initSkeleton() {
    _tintFilter = std::make_unique<SkeletonTintFilter>(0x8EFEFF, 0.5);
    _nowSkeleton.build(_nameSkeleton, _tintFilter.get());
    _nowSkeleton.setScale(WATER_SCALE);
    _nowSkeleton.setSkin("WATER");
    _nowSkeleton.slotsToSetupPose();
    if (_nowSkeleton.hasPicture()) {
        if (auto* clock = frameworkClock()) clock->add(_nowSkeleton.display());
        // Index 0 puts the body beneath the other children.
        addChildAt(_nowSkeleton.display(), 0);
    }
}

void WaterBoy::initFace() {
    _faceHero = std::make_shared<FaceHero>(this, termometr.get(), isAngry(),
                                           isAngry() ? std::optional<std::string>("WATER_ANGRY") : std::nullopt);
    _faceHero->init();
}

void WaterBoy::initLensFlare() { _lensFlare = std::make_shared<LensFlare>(); }

// Makes the centre body that the ring hangs on. Its one shape is a sensor, so it reports overlaps
// without being pushed by them. ballCompound must already exist, and this must run before any
// pivot is made, since the pivots anchor here.
void WaterBoy::addBallSensor(engine::physics::Vec2 s) {
    ballSensor = Body::make(BodyType::Dynamic, s);
    auto circle =
        Circle::make(MAIN_BALL_RADIUS, {}, engine::physics::Material::make(0, 1, 2, 1, 0.001), CollisionFilterType::WATER_FILTER);
    circle->setSensorEnabled(true);
    circle->cbTypes().add(EnumCbType::LIGHT_TYPE);
    circle->cbTypes().add(EnumCbType::WATER_TYPE);
    circle->userData().set("thisQuantity", _thisQuantity);
    circle->setOwner(this);
    // Stored as the base pointer because fromUserData looks it up under that type.
    circle->userData().set("waterBoy", static_cast<PushingDroplet*>(this));
    ballSensor->addShape(circle);
    ballSensor->userData().set("type", std::string(typeId()));
    // The callback holds a bare this pointer, so it is valid only while the droplet lives.
    // Droplets without a flare do not carry the entry at all.
    if (_lensFlare)
        ballSensor->userData().set("lensFlare", std::function<void(double)>([this](double v) { updateLensFlare(v); }));
    _angleWater = ballSensor->rotation();
    ballCompound->addBody(ballSensor);
    // Kept as the base for growth: onCompleteBigWater multiplies this value, and toNormalWater
    // puts it back.
    ballSensorGravMass = ballSensor->gravMass();
}

void WaterBoy::addCollisionGasSensor(engine::physics::Vec2 s) {
    // A kinematic probe above the droplet that tells a rising cloud it has reached a floor piece
    // overhead. Forces do not move it; updateHeroCenterPosition sets its place.
    collisionGasSensor = Body::make(BodyType::Kinematic, {s.x, s.y - COLLISION_GAS_SENSOR_OFFSET_Y});
    collisionGasSensor->setAllowRotation(false);
    auto c = Circle::make(COLLISION_GAS_SENSOR_BALL_RADIUS);
    c->setSensorEnabled(true);
    c->cbTypes().add(EnumCbType::COLLISION_GAS_SENSOR_TYPE);
    c->userData().set("thisQuantity", _thisQuantity);
    c->setOwner(this);
    collisionGasSensor->addShape(c);
    ballCompound->addBody(collisionGasSensor);
}

void WaterBoy::initPhysic() {
    const engine::physics::Vec2 s = *_start;
    ballCompound = engine::physics::Compound::make();
    addBallSensor(s);

    // The ground probe is kinematic and does not rotate, so its box stays upright under a rolling
    // droplet. It is carried along by updateHeroCenterPosition.
    collisionSensor = Body::make(BodyType::Kinematic, s);
    collisionSensor->setAllowRotation(false);
    auto box = Polygon::rect(-COLLISION_SENSOR_WIDTH / 2, -7.5, COLLISION_SENSOR_WIDTH, COLLISION_SENSOR_HEIGHT);
    auto dot = Circle::make(4, {0, -7.5});
    for (engine::physics::Shape* shape :
         {static_cast<engine::physics::Shape*>(box.get()), static_cast<engine::physics::Shape*>(dot.get())}) {
        shape->setSensorEnabled(true);
        shape->cbTypes().add(EnumCbType::COLLISION_SENSOR_TYPE);
        shape->userData().set("thisQuantity", _thisQuantity);
        shape->setOwner(this);
    }
    // setGroundBoxHeight resizes the front shape and gives up if that is not a polygon, so the
    // arrangement of these two shapes matters to the growth code.
    collisionSensor->addShape(box);
    collisionSensor->addShape(dot);
    ballCompound->addBody(collisionSensor);

    addCollisionGasSensor(s);

    waterPivotJoint.resize(BALL_COUNT);
    std::vector<BodyPtr> ring;
    ring.reserve(BALL_COUNT);
    double angle = startNowAngle;
    for (int j = 0; j < BALL_COUNT; ++j) {
        // An exact lookup by the summed angle; the additions here must match those that filled the
        // table.
        const SinCos& sc = ANGLE_SIN_COS.at(angle);
        const engine::physics::Vec2 p{s.x + JOINT_OFFSET * sc.cos, s.y + JOINT_OFFSET * sc.sin};
        auto ball = Body::make(BodyType::Dynamic, p);
        auto c = Circle::make(BASE_BALL_RADIUS, {}, HeroLevel::WATER_MATERIAL(), CollisionFilterType::WATER_BALLS_FILTER);
        c->cbTypes().add(EnumCbType::WATER_TYPE);
        c->setOwner(this);
        auto& ud = c->userData();
        ud.set("thisQuantity", _thisQuantity);
        ud.set("waterBoy", static_cast<PushingDroplet*>(this));
        ud.set("type", std::string(typeId()));
        // Both sets of anchor offsets travel with the ball: updateFrequency moves the pivot's
        // anchor to the "next" pair for gas and back to the "start" pair for water and ice.
        ud.set("startOffsetX", JOINT_OFFSET * sc.cos);
        ud.set("startOffsetY", JOINT_OFFSET * sc.sin);
        ud.set("nextOffsetX", JOINT_GAS_OFFSET * sc.cos);
        ud.set("nextOffsetY", JOINT_GAS_OFFSET * sc.sin);
        ud.set("webJump", 0);
        // Marks the ball for retuning. updateFrequency passes over the pivots of balls without
        // this entry.
        ud.set("canUse", true);
        ball->addShape(c);
        // One sample serves for the whole ring, as the balls share radius and material. doStopBody
        // scales this value and updateStopBody restores it.
        if (j == 0) _defaultGravMass = ball->gravMass();
        ballCompound->addBody(ball);
        ring.push_back(ball);
        waterPivotJoint[static_cast<std::size_t>(j)] = getPivotJoint(ballSensor, ball, p);
        angle += ONE_ANGLE;
    }
    // The pivots stay in ring order while this list is reversed, so pivot j belongs to
    // ballBodyList[BALL_COUNT - 1 - j]. Pivot 0, for example, holds the last entry. Code that
    // pairs the two must turn the index round.
    ballBodyList.assign(ring.rbegin(), ring.rend());  // newest first
    const std::pair<int, std::pair<double, double>> sets[] = {{1, {JOINT_FREQUENCY, JOINT_DISTANCE}},
                                                              {2, {JOINT_FREQUENCY_2, JOINT_DISTANCE_2}},
                                                              {4, {JOINT_FREQUENCY_4, JOINT_DISTANCE_4}}};
    // The joints are appended ring by ring, BALL_COUNT at a time. onUpdateBigWater finds a joint's
    // rest length by dividing its index by BALL_COUNT, so neither the order of the sets nor the
    // block size can change alone.
    for (const auto& [step, fd] : sets)
        for (int i = 0; i < BALL_COUNT; ++i)
            waterDistanceJoint.push_back(getDistanceJoint(ballBodyList[static_cast<std::size_t>(i)],
                                                          ballBodyList[static_cast<std::size_t>((i + step) % BALL_COUNT)],
                                                          fd.first, fd.second));
    // Comes after the ring is listed and both _angleWater and _defaultGravMass are known, as the
    // weighting uses all three.
    doStopBody();
    updateFrequency(termometr ? termometr->currentState() : TermometrState::WATER);
}

std::shared_ptr<PivotJoint> WaterBoy::getPivotJoint(const BodyPtr& b1, const BodyPtr& b2, engine::physics::Vec2 ballPosition) {
    // The first anchor is the ball's place on the ring in the centre body's own coordinates, the
    // second the ball's centre. The soft joint thus pulls the ball back to its place while the
    // ring turns with the centre body.
    auto j = PivotJoint::make(b1, b2, b1->worldPointToLocal(ballPosition), {0, 0});
    j->setIgnore(true);
    j->setDamping(0.3);
    j->setStiff(false);
    j->setFrequency(5.5);
    ballCompound->addJoint(j);
    return j;
}

void WaterBoy::addLineJoint(const BodyPtr& ball, engine::physics::Vec2 ballPosition, const SinCos& direction) {
    // Gives the ball a slot along its own spoke: from its rest place it may go 16.5 towards the
    // centre and 5.5 outwards. The direction must be a unit vector for these limits to be true
    // distances; the cosine and sine pair is one.
    auto j = engine::physics::LineJoint::make(ballSensor, ball, ballSensor->worldPointToLocal(ballPosition), {0, 0},
                                              {direction.cos, direction.sin}, -16.5, 5.5);
    j->setIgnore(true);
    j->setStiff(false);
    ballCompound->addJoint(j);
}

std::shared_ptr<DistanceJoint> WaterBoy::getDistanceJoint(const BodyPtr& b1, const BodyPtr& b2, double frequency,
                                                          double distance) {
    // The same value as minimum and maximum makes the spring act both when the balls are too close
    // and when they are too far apart.
    auto j = DistanceJoint::make(b1, b2, {0, 0}, {0, 0}, distance, distance);
    j->setIgnore(true);
    j->setDamping(0.3);
    j->setStiff(false);
    j->setFrequency(frequency);
    ballCompound->addJoint(j);
    return j;
}

// Loads a group of neighbouring balls so that a resting droplet settles instead of rolling. The
// rotation is cut into sectors of 30 degrees to find which ball is the middle of the group now. At
// rotation 0, n is 6: ball 6 gets 4.5 times the base mass, 5 and 7 get 12, 4 and 8 get 7.5, and
// the others keep 1.
void WaterBoy::doStopBody() {
    _needStopBody = false;
    _isStopBody = true;
    int n = static_cast<int>(std::trunc((_angleWater + kPi) / (kPi / 6)));
    // The remainder of a negative number is negative in C++, so BALL_COUNT is added and the
    // remainder taken again to get a valid index after turns in either direction.
    n = ((n % BALL_COUNT) + BALL_COUNT) % BALL_COUNT;
    for (int i = 0; i < static_cast<int>(ballBodyList.size()); ++i) {
        // Distance is taken the shorter way round the ring: with n = 0 the last ball is 1 step
        // away, not BALL_COUNT - 1.
        const int d = std::min((i - n + BALL_COUNT) % BALL_COUNT, (n - i + BALL_COUNT) % BALL_COUNT);
        const double k = d == 0 ? 4.5 : d == 1 ? 12 : d == 2 ? 7.5 : 1;
        ballBodyList[static_cast<std::size_t>(i)]->setGravMass(_defaultGravMass * k);
    }
}

// ---- appearance --------------------------------------------------------------------

void WaterBoy::show() {
    if (!_start) return;
    if (_faceHero) _faceHero->setAlpha(0);
    _skeletonScale = 0;
    _nowSkeleton.setScale(0);
    setVisible(true);
    if (_trajectory) _trajectory->setAlpha(1);
    if (_lensFlare) _lensFlare->setVisible(true);
    // A repeated show starts the growth again from 0, so the earlier tween must not go on writing
    // the same scale.
    _showTween.stop();
    TweenVars grow;
    grow.to = {{"scale", WATER_SCALE}};
    grow.onUpdate = [this] { _nowSkeleton.setScale(_skeletonScale); };
    grow.onComplete = [this] { afterShow(); };
    _showTween = TweenManager::shared().to(_skeletonScaleTarget, 0.5, std::move(grow));
    if (_faceHero) {
        _faceShowTween.stop();
        // The face appears at 0.4 s of the 0.5 s growth, when the body is nearly full size and can
        // hold it.
        _faceShowTween = TweenManager::shared().delayedCall(this, 0.4, [this] {
            if (_faceHero) _faceHero->setAlpha(1);
        });
    }
}

void WaterBoy::afterShow() {
    // A second "complete" of the start seed replays the growth only: the droplet
    // enters the world, and the level's input and steps start, once.
    if (_afterShowDone || _disposed) return;
    _afterShowDone = true;
    // Until now the compound was outside the world, so the droplet could not fall or touch
    // anything while it grew.
    if (Options::space) ballCompound->setWorld(Options::space);
    if (HeroLevel::startFirstSteps) HeroLevel::startFirstSteps();
    const std::string mode = HeroLevel::gameModeType ? HeroLevel::gameModeType() : "NormalGameMode";
    if (mode != "SmallLightGameMode" && HeroLevel::endInit) HeroLevel::endInit();
    if (HeroLevel::initAllBigWaterItem) HeroLevel::initAllBigWaterItem();
}

void WaterBoy::onPauseAnim() {
    if (_particleSystemCloud) _particleSystemCloud->pause();
}

void WaterBoy::onResumeAnim() {
    if (_particleSystemCloud) _particleSystemCloud->resume();
}

bool WaterBoy::isBig() const { return termometr && termometr->isBig; }

// ---- states --------------------------------------------------------------------------

void WaterBoy::setBallFilter(const std::shared_ptr<engine::physics::InteractionFilter>& filter) {
    // Replaces the filter on the ring only; the centre body and the probes keep theirs, so ground
    // and light sensing do not depend on the state.
    for (const auto& ball : ballBodyList)
        for (const auto& shape : ball->shapes()) shape->setFilter(filter);
}

void WaterBoy::changeStateTemperature() {
    if (!termometr) return;
    const int state = termometr->currentState();
    // The event also comes for changes that leave the main state as it was. Those skip the costly
    // retuning and the statistics, but still reach the boiling sound and the face below.
    if (termometr->isChangeMainCurrentState()) {
        if (_isHero) {
            const std::string_view event = state == TermometrState::ICE   ? InGameEvent::IS_ICE
                                           : state == TermometrState::GAS ? InGameEvent::IS_GAS
                                                                          : InGameEvent::IS_WATER;
            if (Options::eventStatisticManager) Options::eventStatisticManager->dispatchEventStatistic(event);
            if (auto* j = Options::mainJoystick) {
                if (state == TermometrState::WATER) j->toJump();
                else j->toWater();
                j->setSwipeListenerEndLength(state == TermometrState::ICE ? ControlScheme::END_LENGTH_FROM_ICE
                                                                          : ControlScheme::END_LENGTH);
            }
        }
        // Applies to enemies as well as to the player, unlike the joystick part above.
        setBallFilter(state == TermometrState::WATER ? CollisionFilterType::WATER_BALLS_FILTER
                                                     : CollisionFilterType::WATER_BALLS_FILTER_NO_WATER);
        updateAggregate();
    }
    if (termometr->isToGas()) {
        // The remembered name keeps a further change event during heating from starting a second
        // loop over the first.
        if (_stateLoopSoundName != "Boiling") {
            _stateLoopSoundName = "Boiling";
            if (HeroLevel::playLoop) _stateLoopSound = HeroLevel::playLoop("Boiling");
        }
    } else {
        _stateLoopSoundName.clear();
        if (_stateLoopSound) _stateLoopSound->stop();
        _stateLoopSound.reset();
    }
    if (_faceHero) _faceHero->update();
}

void WaterBoy::updateAggregate() {
    // Without a world, a ring or a thermometer there is nothing to retune. Passes the state on in
    // order: gas rise first, then joints and materials, then pictures.
    if (!Options::space || ballBodyList.empty() || !termometr) return;
    const int state = termometr->currentState();
    if (state == TermometrState::WATER) {
        if (collisionGasVsFloor) collisionGasVsFloor->offListener();
        endVelocity();
        if (_particleSystemCloud) _particleSystemCloud->stop();
    } else if (state == TermometrState::GAS) {
        // The overhead probe is of use only to a cloud, so its listener is switched on here and
        // off again when the droplet becomes water.
        if (collisionGasVsFloor) collisionGasVsFloor->onListener();
        startVelocity();
        if (_particleSystemCloud) _particleSystemCloud->start(-1);
    }
    updateFrequency(state);
    updateSkeletonAnimation();
}

void WaterBoy::updateFrequency(int state) {
    const bool ice = state == TermometrState::ICE, gas = state == TermometrState::GAS;
    const double damping = ice || gas ? 1 : 0.3;
    // A grown droplet returns to normal size before it freezes or turns to gas. This comes before
    // the tweens below because the shrinking sets every pivot's damping to 0.9, and the tweens
    // then start from there.
    if (ice || gas) toNormalWater();
    const double frequency = ice ? HeroLevel::FREQUENCY_ICE : gas ? HeroLevel::FREQUENCY_GAS : HeroLevel::FREQUENCY_WATER;
    auto& tweens = TweenManager::shared();
    for (int j = 0; j < static_cast<int>(waterPivotJoint.size()); ++j) {
        const auto& joint = waterPivotJoint[static_cast<std::size_t>(j)];
        // Turns the index round, as the ball list is the reverse of the pivot list.
        const auto& ball = ballBodyList[static_cast<std::size_t>(BALL_COUNT - 1 - j)];
        if (!joint || ball->shapes().empty()) continue;
        const auto& ud = ball->shapes().front()->userData();
        if (!ud.value<bool>("canUse", false)) continue;
        auto& jointTarget = Options::jointTweenTarget(joint);
        auto& anchorTarget = Options::anchorTweenTarget(joint, 1);
        // Ends a change still in progress, whose values and completion callback belong to the
        // former state.
        tweens.killTweensOf(&jointTarget);
        TweenVars vars;
        const bool stiff = ice && j % 2 == 1;
        // The callback holds the joint weakly, so a pending tween does not keep a removed joint
        // alive.
        std::weak_ptr<PivotJoint> weak = joint;
        vars.onComplete = [weak, stiff] {
            if (auto jp = weak.lock()) jp->setStiff(stiff);
        };
        // Tuning eases over 0.4 s instead of jumping, which would jerk the ring.
        tweens.toProperties(jointTarget, 0.4, {{"frequency", frequency}, {"damping", damping}}, std::move(vars));
        joint->setActive(!ice || j % 2 == 0);
        // Water and ice share the original ring offsets; gas has its own set.
        const engine::physics::Vec2 target =
            gas ? engine::physics::Vec2{ud.value<double>("nextOffsetX", 0), ud.value<double>("nextOffsetY", 0)}
                : engine::physics::Vec2{ud.value<double>("startOffsetX", 0), ud.value<double>("startOffsetY", 0)};
        const engine::physics::Vec2 anchor = joint->anchor1();
        if (anchor.x != target.x && anchor.y != target.y) {
            tweens.killTweensOf(&anchorTarget);
            tweens.toProperties(anchorTarget, 0.3, {{"x", target.x}, {"y", target.y}});
        }
    }
    // In ice the stiff pivots hold the ring's shape and the distance springs only follow it;
    // carried from step to step, their impulses fought the pivots and kept a frozen droplet
    // rocking on the spot for ever. Solved afresh each step, they let it come to rest.
    for (const auto& joint : waterDistanceJoint)
        if (joint) joint->setWarmStarting(!ice);
    const auto& material = ice ? HeroLevel::ICE_MATERIAL() : gas ? HeroLevel::GAS_MATERIAL() : HeroLevel::WATER_MATERIAL();
    // Goes over the whole ring, including balls that the loop above passed over for lack of
    // "canUse".
    for (const auto& ball : ballBodyList)
        for (const auto& shape : ball->shapes()) shape->setMaterial(material);
}

void WaterBoy::updateSkeletonAnimation() {
    if (!termometr) return;
    const bool angry = isAngry();
    const std::string suffix = angry ? "_BLACK" : "";
    _nowSkeleton.clearTracks();  // also drops the end-of-web listener
    std::string loopName;
    const int state = termometr->currentState();
    std::string skin = "WATER", anim = "animation";
    bool loop = false;
    if (state == TermometrState::ICE) {
        HeroLevel::sound("Into Ice");
        // Only the living player has an idle loop; an enemy's change of state leaves the name
        // blank.
        if (_isHero && !_isDie) loopName = "Ice Idle";
        skin = "ICE";
    } else if (state == TermometrState::GAS) {
        HeroLevel::sound("Into Cloud");
        if (_isHero && !_isDie) loopName = "Cloud Idle";
        skin = "GAS";
        anim = "animation_GAS";
        loop = true;
    }
    if (!angry) _nowSkeleton.setTint(state == TermometrState::WATER);
    // A growth pulse may be stopped half-way at an odd size, so the scale is put back explicitly
    // in the field and on both skeletons.
    _impulseTween.stop();
    _skeletonScale = WATER_SCALE;
    _nowSkeleton.setSkin(skin + suffix);
    _nowSkeleton.play(anim, loop);
    _nowSkeleton.setScale(WATER_SCALE);
    // The hidden skeleton takes the black skin of the same state, so that a death in ice or gas
    // fades to the matching shape.
    _dieSkeleton.setSkin(skin + "_BLACK");
    _dieSkeleton.play(anim, loop);
    _dieSkeleton.setScale(WATER_SCALE);
    _nowSkeleton.slotsToSetupPose();
    _dieSkeleton.slotsToSetupPose();
    if (HeroLevel::changeLoop) HeroLevel::changeLoop(loopName);
}

void WaterBoy::startVelocity(bool slow) {
    // The record's existence is the sign that the droplet is rising, so a second call neither
    // restarts nor speeds up the ramp. endVelocity must clear it before a new rise can begin.
    if (_gasRise) return;
    _gasRise = std::make_unique<engine::tween::Record>();
    // The slow start ramps from 0 to -250 in one second and is used when a cloud leaves a ceiling.
    // On turning into gas the full speed is set at once. Negative is upwards.
    if (slow) {
        _gasRise->set("v", 0);
        TweenVars vars;
        vars.to = {{"v", -250}};
        _gasRiseTween = TweenManager::shared().to(*_gasRise, 1, std::move(vars));
    } else {
        _gasRise->set("v", -250);
    }
}

void WaterBoy::endVelocity() {
    // The tween stops before the record it writes to is destroyed. Afterwards only the vertical
    // speed is cleared, so sideways drift goes on.
    _gasRiseTween.stop();
    _gasRiseTween = {};
    _gasRise.reset();
    if (ballSensor) ballSensor->setVelocity({ballSensor->velocity().x, 0});
}

// ---- growth --------------------------------------------------------------------------------

void WaterBoy::tickBigWater() {
    if (!termometr || !termometr->isWater() || termometr->isBig || _disposed) return;
    bigWaterTermometr->addTick();
    _impulseTween.stop(true);
    _impulseTween = {};
    // The fifth tick grows the droplet inside addTick and also resets the counter, so the count
    // alone could look like an unfinished one. The isBig test keeps the pulse from running over
    // the growth. Otherwise the body swells to 1.2 times its scale in 0.1 s and returns in 0.2 s.
    if (bigWaterTermometr->nowHealth < 5 && !termometr->isBig) {
        _impulseTween = TweenManager::shared()
                            .chain()
                            .to(_skeletonScaleTarget, 0.1, {{"scale", WATER_SCALE * 1.2}})
                            .to(_skeletonScaleTarget, 0.2, {{"scale", WATER_SCALE}})
                            .start({.onUpdate = [this] { _nowSkeleton.setScale(_skeletonScale); }});
    }
}

void WaterBoy::onBigWaterTick() {
    if (bigWaterTermometr && bigWaterTermometr->nowHealth == bigWaterTermometr->maxHealth()) {
        // The counter is cleared before the growth starts, so a droplet that later shrinks has to
        // collect all its ticks again.
        bigWaterTermometr->toDefault();
        toBigWater();
    }
}

void WaterBoy::toBigWater() {
    if (!termometr || !termometr->isWater() || termometr->isBig) return;
    // Set at the start of the growth, not at its end: further calls and ticks during the 0.4 s are
    // refused, and toNormalWater can undo a growth that is only half done.
    termometr->isBig = true;
    if (_faceHero) _faceHero->update();
    _toBigWaterParam.set("toBigCoeff", 0);
    TweenVars vars;
    vars.to = {{"toBigCoeff", 1}};
    vars.onUpdate = [this] { onUpdateBigWater(); };
    vars.onComplete = [this] { onCompleteBigWater(); };
    _toBigWaterTween = TweenManager::shared().to(_toBigWaterParam, 0.4, std::move(vars));
}

void WaterBoy::onUpdateBigWater() {
    // Mixes each rest length between its normal and big value: k = 0 is normal, 0.5 half-way, 1
    // big. toNormalWater sets k to 0 and calls this to bring the ring back in one step.
    const double k = _toBigWaterParam.get("toBigCoeff");
    const double lengths[3] = {JOINT_DISTANCE + (JOINT_DISTANCE_BIG - JOINT_DISTANCE) * k,
                               JOINT_DISTANCE_2 + (JOINT_DISTANCE_2_BIG - JOINT_DISTANCE_2) * k,
                               JOINT_DISTANCE_4 + (JOINT_DISTANCE_4_BIG - JOINT_DISTANCE_4) * k};
    for (std::size_t i = 0; i < waterDistanceJoint.size(); ++i) {
        // Integer division gives the set the joint belongs to: the first BALL_COUNT joints use
        // lengths[0], the next lengths[1], the last lengths[2].
        const double l = lengths[i / BALL_COUNT];
        waterDistanceJoint[i]->setJointMin(l);
        waterDistanceJoint[i]->setJointMax(l);
    }
    for (const auto& j : waterPivotJoint) j->setDamping(0.9);
}

// Only the sum of the two extents is used. Both sides grow by one factor about the origin, so
// callers must keep the box's own proportion of top to bottom. A box 40 high asked for 11.25 and
// 48.75 is scaled by 60 / 40 = 1.5.
void WaterBoy::setGroundBoxHeight(double top, double bottom) {
    if (!collisionSensor || collisionSensor->shapes().empty()) return;
    auto* box = collisionSensor->shapes().front()->asPolygon();
    if (!box) return;
    double minY = 0, maxY = 0;
    bool first = true;
    for (const auto& v : box->localVerts()) {
        minY = first ? v.y : std::min(minY, v.y);
        maxY = first ? v.y : std::max(maxY, v.y);
        first = false;
    }
    const double height = maxY - minY;
    // Guards the division below against a flat box.
    if (height <= 0) return;
    // Absolute: the box is scaled about the sensor's origin to the wanted extent,
    // whatever size it had, so a growth left half-way never shrinks it.
    box->scale(1, (top + bottom) / height);
}

void WaterBoy::onCompleteBigWater() {
    // The probe and the centre body change only when the ring has reached its full size. Each
    // value comes from a fixed base, not from the present one, so repeating the step does not add
    // up.
    setGroundBoxHeight(7.5 * 1.5, 32.5 * 1.5);
    if (auto* c = ballSensor->shapes().front()->asCircle()) c->setRadius(MAIN_BALL_RADIUS * 1.75);
    ballSensor->setGravMass(ballSensorGravMass * 2.5);
    _toBigWaterTween.stop();
    _toBigWaterTween = {};
}

void WaterBoy::toNormalWater() {
    if (!termometr || !termometr->isBig) return;
    termometr->isBig = false;
    // The tween must stop first, or its next update would stretch the ring again after it was set
    // back.
    _toBigWaterTween.stop();
    _toBigWaterTween = {};
    _toBigWaterParam.set("toBigCoeff", 0);
    onUpdateBigWater();
    setGroundBoxHeight(7.5, 32.5);
    if (auto* c = ballSensor->shapes().front()->asCircle()) c->setRadius(MAIN_BALL_RADIUS);
    ballSensor->setGravMass(ballSensorGravMass);
}

// ---- death -------------------------------------------------------------------------------------

void WaterBoy::doDie() {
    // Contacts report this on every step, so only the first call counts. A level already ended, by
    // a win for example, cannot be lost afterwards.
    if (_isDie || Options::isEnd || _disposed) return;
    if (HeroLevel::talkSound) HeroLevel::talkSound("Drop Level Fail 1.1");
    _isDie = true;
    if (_faceHero) _faceHero->doDie();
    Options::isEnd = true;
    // The window waits for the face's death animation plus half a second; without a face that
    // makes 1.5 s.
    const double t = (_faceHero ? _faceHero->timeToDie : 1) + 0.5;
    if (_dieSkeleton.hasPicture()) {
        if (auto* clock = frameworkClock()) clock->add(_dieSkeleton.display());
        _dieSprite->addChild(_dieSkeleton.display());
        // The callback owns the display and the record rather than using the droplet's members, so
        // each fade step works without touching this.
        auto display = _dieSkeleton.display();
        auto fade = std::make_shared<engine::tween::Record>(0);
        TweenVars vars;
        vars.to = {{"value", 1}};
        vars.onUpdate = [display, fade] { display->setAlpha(static_cast<float>(fade->value())); };
        // The record lives in the callback; the tween holds its target weakly.
        vars.onComplete = [fade] {};
        _dieTween = TweenManager::shared().to(*fade, t, std::move(vars));
    }
    // Cancelled by dispose: a disposed or restarted level never gets this window.
    _dieDelay = TweenManager::shared().delayedCall(this, t, [this] {
        _dieDelay = {};
        if (!_disposed && HeroLevel::initWinLoseWindow) HeroLevel::initWinLoseWindow(false, std::nullopt, true);
    });
}

// ---- contacts ------------------------------------------------------------------------------

bool WaterBoy::mine(const engine::physics::Interactor& interactor) const { return ownerIdOf(interactor) == _thisQuantity; }

void WaterBoy::initCollisions() { buildTrackers(EnumCbType::COLLISION_SENSOR_TYPE, EnumCbType::WATER_TYPE); }

void WaterBoy::buildTrackers(engine::physics::CbType groundType, engine::physics::CbType borderType) {
    const int id = _thisQuantity;
    collisionWaterVsFloor = std::make_unique<CollisionWaterVs>(id, this, groundType, EnumCbType::FLOOR_TYPE,
                                                               std::string(CollisionWaterEvent::BEGIN_WATER_VS_FLOOR),
                                                               std::string(CollisionWaterEvent::END_WATER_VS_FLOOR));
    collisionWaterVsSpiderNet = std::make_unique<CollisionWaterVs>(id, this, groundType, EnumCbType::TRAMPOLINE_TYPE,
                                                                   std::string(CollisionWaterEvent::BEGIN_WATER_VS_WEB),
                                                                   std::string(CollisionWaterEvent::END_WATER_VS_WEB));
    collisionWaterVsSponge = std::make_unique<CollisionWaterVs>(id, this, groundType, EnumCbType::SPONGE_TYPE,
                                                                std::string(CollisionWaterEvent::BEGIN_WATER_VS_SPONGE),
                                                                std::string(CollisionWaterEvent::END_WATER_VS_SPONGE));
    // Borders are tested against the droplet's body type with any kind of interaction, while the
    // three trackers above use the ground probe.
    collisionWaterVsBorder = std::make_unique<CollisionWaterVs>(
        id, this, borderType, EnumCbType::LEVEL_BORDER_TYPE, std::string(CollisionWaterEvent::BEGIN_WATER_VS_BORDER),
        std::string(CollisionWaterEvent::END_WATER_VS_BORDER), -1, InteractionType::Any);
    // Floor and web count as the same kind of ground: both report to one pair of handlers, and
    // onCollisionWaterBoyEnd sorts out the case where just one of them was left.
    for (auto* t : {collisionWaterVsFloor.get(), collisionWaterVsSpiderNet.get()}) {
        t->addEventListener(t == collisionWaterVsFloor.get() ? CollisionWaterEvent::BEGIN_WATER_VS_FLOOR
                                                             : CollisionWaterEvent::BEGIN_WATER_VS_WEB,
                            [this](auto&) { onCollisionWaterBoyBegin(); });
        t->addEventListener(
            t == collisionWaterVsFloor.get() ? CollisionWaterEvent::END_WATER_VS_FLOOR : CollisionWaterEvent::END_WATER_VS_WEB,
            [this](auto&) { onCollisionWaterBoyEnd(); });
    }
    collisionWaterVsBorder->addEventListener(CollisionWaterEvent::BEGIN_WATER_VS_BORDER, [this](auto&) { onBorderBegin(); });
    collisionGasVsFloor = std::make_unique<CollisionObject>(
        id, this, InteractionType::Sensor, engine::physics::OptionType{EnumCbType::COLLISION_GAS_SENSOR_TYPE},
        engine::physics::OptionType{EnumCbType::FLOOR_TYPE},
        [this](const InteractionCallback&) {
            // A cloud stops rising when its overhead probe meets a floor piece and starts again
            // slowly once it is clear, so it does not bang against the ceiling.
            if (termometr && termometr->isGas()) endVelocity();
        },
        [this](const InteractionCallback&) {
            if (termometr && termometr->isGas()) startVelocity(true);
        });
    // Off at first, because the droplet starts as water; updateAggregate turns it on with gas.
    collisionGasVsFloor->offListener();
}

void WaterBoy::initCollisionsListener() {
    auto add = [this](CbEvent event, InteractionType type, engine::physics::CbType other,
                      void (WaterBoy::*handler)(const InteractionCallback&)) {
        auto l = InteractionListener::make(event, type, {EnumCbType::WATER_TYPE}, {other}, {this, nullptr},
                                           [this, handler](const InteractionCallback& cb) { (this->*handler)(cb); });
        // Kept even when there is no world to add it to; removeAllListeners checks each one's
        // world before removing it.
        _listeners.push_back(l);
        if (Options::space) Options::space->addListener(l);
    };
    add(CbEvent::Ongoing, InteractionType::Sensor, EnumCbType::IN_GAME_OBJECT_TYPE, &WaterBoy::inGameObjectSensorOngoing);
    add(CbEvent::Begin, InteractionType::Collision, EnumCbType::ANGRY_WATER_TYPE, &WaterBoy::withAngryBegin);
    add(CbEvent::Ongoing, InteractionType::Collision, EnumCbType::ANGRY_WATER_TYPE, &WaterBoy::withAngryOngoing);
    add(CbEvent::End, InteractionType::Collision, EnumCbType::ANGRY_WATER_TYPE, &WaterBoy::withAngryEnd);
}

void WaterBoy::initSensorListener() {
    const engine::physics::OptionType ground{EnumCbType::FLOOR_TYPE, EnumCbType::TRAMPOLINE_TYPE};
    auto begin = InteractionListener::make(CbEvent::Begin, InteractionType::Sensor, {EnumCbType::COLLISION_SENSOR_TYPE}, ground,
                                           {this, nullptr}, [this](const InteractionCallback& cb) {
                                               if (!mine(cb.int1)) return;
                                               // Counts the floor and web pieces under the probe,
                                               // so only the first and the last contact change the
                                               // flag. Over the seam of two tiles the count is 2,
                                               // and leaving one tile leaves 1, which is still
                                               // grounded.
                                               if (++_aroundQuantity == 1) setIsCollision(true);
                                           });
    auto end = InteractionListener::make(CbEvent::End, InteractionType::Sensor, {EnumCbType::COLLISION_SENSOR_TYPE}, ground,
                                         {this, nullptr}, [this](const InteractionCallback& cb) {
                                             if (!mine(cb.int1)) return;
                                             if (--_aroundQuantity <= 0) setIsCollision(false);
                                         });
    for (auto& l : {begin, end}) {
        _listeners.push_back(l);
        if (Options::space) Options::space->addListener(l);
    }
}

void WaterBoy::playLandingSound() {
    const double r = randomUnit();
    HeroLevel::sound(r <= 0.33 ? "Bounce 1.2" : r <= 0.66 ? "Bounce 1.3" : "Bounce 1.1");
}

void WaterBoy::onCollisionWaterBoyBegin() {
    // Landing cancels the delayed call that would allow the next sound. A sound therefore needs
    // more than 0.2 s off the ground, and small hops or tile seams stay silent.
    _tweenSound.stop();
    _tweenSound = {};
    if (canPlaySound) {
        canPlaySound = false;
        playLandingSound();
    }
    setWebBounceMe(false);
    if (_faceHero && _faceHero->needJoy()) _faceHero->setNeedJoy(false);
    // Outside "swipes" a run pressed in the air applied no force (the level runs a droplet only
    // on the ground); the held direction is re-applied on landing, without an impulse.
    if (auto* joystick = Options::mainJoystick; joystick && !swipeScheme() && isMove())
        Game::waterBoyMove(joystick->state, *this, speedCoef, false, true);
}

void WaterBoy::onCollisionWaterBoyEnd() {
    // Leaving the floor while still on a web, or the reverse, is not yet leaving the ground.
    if (collisionWaterVsFloor->isCollision || collisionWaterVsSpiderNet->isCollision) return;
    _tweenSound.stop();
    _tweenSound = TweenManager::shared().delayedCall(this, 0.2, [this] {
        _tweenSound = {};
        canPlaySound = true;
    });
    // Outside "swipes" the run force goes when the ground does; landing brings it back.
    if (Options::mainJoystick && !swipeScheme()) Game::waterBoyMove(ControlScheme::NONE, *this, speedCoef, false, true);
}

void WaterBoy::onBorderBegin() {
    engine::logLine("toDefaultBorder");
    // Touching the border brings a droplet that is frozen, gaseous or about to boil back to its
    // default; ordinary water is left alone.
    if (termometr && (!termometr->isWater() || termometr->isToGas())) termometr->toDefault();
}

void WaterBoy::inGameObjectSensorOngoing(const InteractionCallback& cb) {
    if (!mine(cb.int1) || !termometr || !cb.shape2) return;
    auto* const* found = cb.shape2->userData().get<InGameObject*>("inGameObject");
    InGameObject* object = found ? *found : nullptr;
    // An object is collected only by freezing around it. While the droplet is not ice, the branch
    // below remembers the object it overlaps; once it is ice, the id is fixed and only that
    // object, if still more than half opaque, is taken.
    if (termometr->isIce()) {
        if (object && !object->isDisposed() && object->image && _inGameObjectID && object->i == *_inGameObjectID &&
            object->image->alpha() > 0.5f) {
            // The object is disposed last because the floor and the bulb hook still need its data.
            // The isDisposed test above covers the contact steps that follow.
            if (Options::floor) Options::floor->removeInGameObject(object->i);
            if (HeroLevel::addBulb) HeroLevel::addBulb(*object);
            object->dispose();
        }
    } else {
        _inGameObjectID = object ? std::optional<int>(object->i) : std::nullopt;
    }
}

void WaterBoy::withAngryBegin(const InteractionCallback& cb) {
    if (!mine(cb.int1) || !cb.shape2) return;
    WaterBoy* enemy = fromUserData(cb.shape2->userData());
    if (!enemy) return;
    // Counts the touching ball pairs for each enemy; a new enemy starts at 0. The knock happens
    // only at the first pair. As the count rises in every state, a droplet that freezes during a
    // contact knocks nobody until the two have parted.
    int& c = _collisionWithAngry[enemy->thisQuantity()];
    if (Options::inGame && termometr && termometr->isIce() && c == 0) {
        const engine::physics::Vec2 d = enemy->heroCenterPosition - heroCenterPosition;
        double phi = std::atan2(d.y, d.x) * 180 / kPi;
        // Brings the angle into 0 to 360. An enemy 10 to the right and 2 above gives -11.3, so
        // 348.7, which is in the right sector; 10 to the left and 2 below gives 168.7, in the left
        // one. Enemies more than 30 degrees off the horizontal are not knocked.
        if (phi < 0) phi += 360;
        const char* side = nullptr;
        if (phi <= 30 || phi >= 330) {
            // The two are thrown apart, the enemy at 450 and this droplet at 300, both slightly
            // upwards.
            Options::applyVelocityToWaterBoy(enemy, GO_RIGHT_OUT);
            Options::applyVelocityToWaterBoy(this, GO_LEFT_OUT_MIN);
            side = "right";
        } else if (phi >= 150 && phi <= 210) {
            Options::applyVelocityToWaterBoy(enemy, GO_LEFT_OUT);
            Options::applyVelocityToWaterBoy(this, GO_RIGHT_OUT_MIN);
            side = "left";
        }
        // Once per contact spell: what a play-through sees of the knock.
        if (side) engine::trace("enemyPushed", {{"enemy", enemy->thisQuantity()}, {"side", side}, {"angle", std::round(phi)}});
    }
    c += 1;
}

void WaterBoy::withAngryOngoing(const InteractionCallback& cb) {
    if (!mine(cb.int1)) return;
    // Tested on every step of the contact, not just at its start, so a frozen droplet that melts
    // while touching an enemy dies as well.
    if (Options::inGame && termometr && termometr->isWater()) {
        Options::isShowWindow = true;
        if (Options::mainJoystick) Options::mainJoystick->maybeHideSlider();
        doDie();
    }
}

void WaterBoy::withAngryEnd(const InteractionCallback& cb) {
    if (!mine(cb.int1) || !cb.shape2) return;
    if (WaterBoy* enemy = fromUserData(cb.shape2->userData())) _collisionWithAngry[enemy->thisQuantity()] -= 1;
}

void WaterBoy::inWeb() {
    // The entry animation must start once, as replaying it on each call would hold it at its first
    // frame.
    if (isInWeb) return;
    isInWeb = true;
    _nowSkeleton.play("cloud_start_divide", false);
    _nowSkeleton.queue("cloud_divided", true);
    _dieSkeleton.play("cloud_start_divide", false);
    _dieSkeleton.queue("cloud_divided", true);
    if (_faceHero) _faceHero->changeState("_divide_start");
}

void WaterBoy::outWeb() {
    if (!isInWeb) return;
    isInWeb = false;
    _nowSkeleton.play("cloud_end_divide", false);
    // The idle loop returns only when the exit animation has ended. A change of state in between
    // clears the tracks and this listener with them, so the new state's animation is not
    // overwritten.
    _nowSkeleton.onTrackComplete([this] {
        _nowSkeleton.play("animation", true);
        _dieSkeleton.play("animation", true);
        isInWeb = false;
    });
    _dieSkeleton.play("cloud_end_divide", false);
    if (_faceHero) _faceHero->changeState("_divide_end");
}

// ---- frame ------------------------------------------------------------------------------------

void WaterBoy::updateHeroCenterPosition() {
    if (!ballSensor || ballBodyList.empty()) return;
    const engine::physics::Vec2 previous = heroCenterPosition;
    heroCenterPosition = ballSensor->position();
    engine::physics::Vec2 m;
    for (const auto& b : ballBodyList) m += b->position();
    m = m / static_cast<double>(ballBodyList.size());
    offsetFaceCenterPos = m - heroCenterPosition;
    if (collisionSensor) collisionSensor->setPosition(m);
    if (collisionGasSensor) collisionGasSensor->setPosition({m.x, m.y - COLLISION_GAS_SENSOR_OFFSET_Y});
    // The movement since the previous call, which updateStopBody compares with its limit for rest.
    // A second call in the same frame would make it look as if the droplet stood still.
    _tempHeroPos = heroCenterPosition - previous;
}

void WaterBoy::updateWaterBoy() {
    if (!ballSensor) return;  // none before the droplet is built and none after its dispose
    updateAnimationOfBody();
    const auto x = static_cast<float>(heroCenterPosition.x), y = static_cast<float>(heroCenterPosition.y);
    setPosition(x, y);
    // These objects are not moved by the droplet's own display position, so each gets the
    // coordinates itself.
    if (_trajectory) _trajectory->setPosition(x, y);
    if (_lensFlare) _lensFlare->setPosition(x, y);
    if (_particleSystemCloud) _particleSystemCloud->setEmitterPosition(x, y);
    // The face is a child, so it takes an offset, not a position. Half the ring's shift is enough
    // to make it lag: (4, -2) moves it to (2, -1).
    if (_faceHero)
        _faceHero->setPosition(static_cast<float>(offsetFaceCenterPos.x * 0.5), static_cast<float>(offsetFaceCenterPos.y * 0.5));
    updateFaceMoving();
    updateFaceJoy();
    if (_gasRise) {
        const double v = _gasRise->get("v");
        // At the very start of the slow ramp v is still 0 and must not act on the droplet.
        if (v < 0) {
            const engine::physics::Vec2 vel = ballSensor->velocity();
            // Takes the faster upward speed of the two: at v = -250 a speed of -100 becomes -250,
            // while -300 becomes -300.1. The rise thus holds against gravity without braking a
            // droplet that is already quicker.
            ballSensor->setVelocity({vel.x, std::min(vel.y - 0.1, v)});
        }
    }
}

void WaterBoy::updateAnimationOfBody() {
    if (!termometr) return;
    // A cloud stays upright and plays its own looping animation, so neither the rotation nor the
    // balls drive its skeleton.
    if (termometr->isGas()) {
        _nowSkeleton.setRootRotation(0);
        _dieSkeleton.setRootRotation(0);
        return;
    }
    _angleWater = ballSensor->rotation();
    // The sign changes because the physics world has y down and the skeleton y up.
    const double degrees = -_angleWater * 180 / kPi;
    _nowSkeleton.setRootRotation(degrees);
    _dieSkeleton.setRootRotation(degrees);
    // Uses the rotation read just above to choose the balls to load.
    updateStopBody();
    changeAllBoneOfWaterSkeleton();
    // Bones are written for the whole ring first and then applied in one go.
    _nowSkeleton.commitBones();
    _dieSkeleton.commitBones();
}

void WaterBoy::turnAndFollowBalls() {
    _angleWater = ballSensor->rotation();
    _nowSkeleton.setRootRotation(-_angleWater * 180 / kPi);
    changeAllBoneOfWaterSkeleton();
    _nowSkeleton.commitBones();
}

void WaterBoy::changeAllBoneOfWaterSkeleton() {
    // The loop reads a full ring by index, so a ring not yet built or already cleared is skipped.
    if (ballBodyList.size() < static_cast<std::size_t>(BALL_COUNT)) return;
    const engine::physics::Vec2 c = ballSensor->position();
    const double cs = std::cos(_angleWater), sn = std::sin(_angleWater);
    for (int k = 1; k <= BALL_COUNT; ++k) {
        // The reversed list makes bone k follow ring ball k - 1.
        const engine::physics::Vec2 b = ballBodyList[static_cast<std::size_t>(BALL_COUNT - k)]->position();
        // Skeleton units are four to one physics unit, with y turned over. A ball 10 right of and
        // 5 below the centre gives (40, -20).
        const double vx = (b.x - c.x) * 4, vy = -(b.y - c.y) * 4;
        // Turns the offset by the droplet's rotation to cancel the root's opposite turn. Without
        // it the rotation would count twice and the bones would leave their balls.
        const double x = vx * cs - vy * sn, y = vx * sn + vy * cs;
        _nowSkeleton.setBone(k, x, y);
        _dieSkeleton.setBone(k, x, y);
    }
}

void WaterBoy::updateStopBody(bool needOnGrav) {
    const bool onGround = (collisionWaterVsFloor && collisionWaterVsFloor->isCollision) ||
                          (collisionWaterVsSpiderNet && collisionWaterVsSpiderNet->isCollision);
    // Gives the ring back its even mass, so the droplet can roll freely.
    auto reset = [this] {
        for (const auto& b : ballBodyList) b->setGravMass(_defaultGravMass);
        _isStopBody = false;
        _needResetBody = false;
    };
    if (Options::isOnGrav || needOnGrav) {
        bool resetDue = false, stopDue = false;
        // The load comes off when the droplet is told to move or has lost the ground, provided
        // turning is allowed or the caller forces it.
        if (_isStopBody && ((Options::isOnGrav && Options::isTurnDo) || needOnGrav) && (_isMove || !onGround)) resetDue = true;
        // At rest means at most 0.5 units moved between two centre updates, on floor or web, and
        // not gas. This case needs an unloaded ring and the one above a loaded one, so the two
        // cannot both hold.
        if (!_isStopBody && _tempHeroPos.length() <= 0.5 && termometr && !termometr->isGas() && onGround) stopDue = true;
        if (stopDue) doStopBody();
        else if (resetDue) reset();
    } else if (_isStopBody && Options::isTurnDo) {
        reset();
    }
}

void WaterBoy::updateFaceMoving() {
    if (!_faceHero || !_isCollision || !termometr || !termometr->isWater()) return;
    // With both flags set, left wins. The isNoMoving tests keep a running animation from being
    // restarted on each frame.
    if (!_faceHero->needMovingLeft && !_faceHero->needMovingRight) return;
    if (_faceHero->needMovingLeft && _faceHero->isNoMovingLeft()) _faceHero->changeState("Side_idle_l");
    else if (!_faceHero->needMovingLeft && _faceHero->needMovingRight && _faceHero->isNoMovingRight())
        _faceHero->changeState("Side_idle_r");
}

void WaterBoy::updateFaceJoy() {
    if (_faceHero && _faceHero->needJoy() && _faceHero->isNoJoy()) _faceHero->changeState("joy");
}

void WaterBoy::anticipation() {
    if (_faceHero && _faceHero->isNoAnticipate()) {
        _faceHero->setNeedAnticipate(true);
        _faceHero->changeState("anticipate");
    }
}

void WaterBoy::setIsMove(bool value) {
    if (_isMove == value) return;
    _isMove = value;
    if (!_faceHero) return;
    // Stopping while the aim is shown turns the face to anticipation; starting to move, or
    // stopping without an aim, clears that wish.
    if (!value && _needAnticipate) anticipation();
    else _faceHero->setNeedAnticipate(false);
}

void WaterBoy::setWebBounceMe(bool value) {
    if (_webBounceMe == value) return;
    _webBounceMe = value;
    // Only the change to true touches the face. The joy ends at the next landing, in
    // onCollisionWaterBoyBegin.
    if (value && _faceHero) _faceHero->setNeedJoy(true);
}

void WaterBoy::setIsCollision(bool value) {
    if (_isCollision == value) return;
    _isCollision = value;
    // In the air a sideways look makes no sense, so the face goes back to its default state, but
    // only if it was looking to a side.
    if (!value && _faceHero && (!_faceHero->isNoMovingLeft() || !_faceHero->isNoMovingRight())) _faceHero->changeState();
}

void WaterBoy::showTrajectory() {
    if (_trajectory) _trajectory->setVisible(true);
    // Remembered for setIsMove, which starts the anticipation when the droplet next stops.
    _needAnticipate = true;
}

void WaterBoy::updateTrajectory(double angle, double delta) {
    if (_trajectory && _trajectory->visible()) _trajectory->update(angle, delta);
}

void WaterBoy::hideTrajectory() {
    if (_trajectory) _trajectory->setVisible(false);
    _needAnticipate = false;
    if (_faceHero) _faceHero->setNeedAnticipate(false);
}

void WaterBoy::updateLensFlare(double value) {
    // In ice or gas the flare gets 0, at which its alpha is 0, so it vanishes.
    if (_lensFlare) _lensFlare->update(termometr && termometr->isWater() ? value : 0);
}

void WaterBoy::endGameTo(P* position) {
    if (!position) return;
    // The point is copied before it goes back to its pool: the tween must not read a reused point.
    const double tx = position->x, ty = position->y;
    position->dispose();
    // Stops the animations, and the next step takes the body out of the world, so that neither one
    // works against the move to the end point.
    if (_nowSkeleton.hasPicture()) _nowSkeleton.display()->setPlaybackRate(0);
    if (_dieSkeleton.hasPicture()) _dieSkeleton.display()->setPlaybackRate(0);
    if (ballCompound) ballCompound->setWorld(nullptr);
    auto place = std::make_shared<engine::tween::Record>();
    place->set("x", static_cast<double>(x()));
    place->set("y", static_cast<double>(y()));
    place->set("scale", static_cast<double>(scaleX()));
    // Held weakly: the droplet may be released before the 0.4 s are over, and the callbacks then
    // do nothing.
    std::weak_ptr<engine::display::DisplayObject> self = weak_from_this();
    TweenVars move;
    move.to = {{"x", tx}, {"y", ty}};
    move.onUpdate = [self, place] {
        if (auto s = self.lock()) s->setPosition(static_cast<float>(place->get("x")), static_cast<float>(place->get("y")));
    };
    move.onComplete = [place] {};
    _endMoveTween = TweenManager::shared().to(*place, 0.4, std::move(move));
    TweenVars shrink;
    shrink.to = {{"scale", 0}};
    shrink.onUpdate = [self, place] {
        if (auto s = self.lock()) s->setScale(static_cast<float>(place->get("scale")));
    };
    shrink.onComplete = [place] {};
    // Both tweens share one record but write different properties, so they can run side by side.
    _endScaleTween = TweenManager::shared().to(*place, 0.4, std::move(shrink));
}

// ---- disposal --------------------------------------------------------------------------------

void WaterBoy::removeAllListeners() {
    // A listener that was created without a world has none to be removed from.
    for (auto& l : _listeners)
        if (l->world()) l->world()->removeListener(*l);
    _listeners.clear();
}

void WaterBoy::clearWaterBoyParam() {
    for (auto* b : {&ballSensor, &collisionSensor, &collisionGasSensor})
        if (*b) {
            Options::removeBody(b->get());
            // The empty pointer is also the signal by which updateWaterBoy and
            // updateHeroCenterPosition stop working.
            b->reset();
        }
}

void WaterBoy::dispose() {
    if (_disposed) return;
    _disposed = true;
    // Subscriptions go first, so that nothing done further down can call back into a
    // half-dismantled droplet.
    _stateChange.reset();
    _bigWaterTick.reset();
    HeroLevel::pauseRemove(this);
    auto& tweens = TweenManager::shared();
    // The callbacks of these tweens use this or its members, so they stop before any member is
    // released. The kills below catch tweens that are bound to the droplet or its records but not
    // held in a handle.
    for (auto* t : {&_gasRiseTween, &_impulseTween, &_toBigWaterTween, &_tweenSound, &_dieTween, &_dieDelay, &_showTween,
                    &_faceShowTween, &_endMoveTween, &_endScaleTween})
        t->stop();
    tweens.killTweensOf(static_cast<const void*>(this));
    tweens.killTweensOf(&_skeletonScaleTarget);
    tweens.killTweensOf(&_toBigWaterParam);
    _nowSkeleton.release(_nameSkeleton);
    _dieSkeleton.release(_nameSkeleton);
    if (_faceHero) {
        _faceHero->removeFromParent();
        _faceHero->dispose();
        _faceHero.reset();
    }
    if (_lensFlare) {
        _lensFlare->removeFromParent();
        _lensFlare->dispose();
        _lensFlare.reset();
    }
    if (_particleSystemCloud) {
        _particleSystemCloud->removeFromParent();
        _particleSystemCloud->dispose();
        _particleSystemCloud.reset();
    }
    if (_rayParam.rayImage) {
        _rayParam.rayImage->removeFromParent(true);
        _rayParam.rayImage.reset();
    }
    if (_tintFilter) _tintFilter->dispose();
    if (_trajectory) {
        _trajectory->dispose();
        _trajectory.reset();
    }
    if (_stateLoopSound) _stateLoopSound->stop();
    _stateLoopSound.reset();
    removeAllListeners();
    if (termometr) termometr->dispose();
    if (bigWaterTermometr) bigWaterTermometr->dispose();
    // Joints leave before the balls they connect.
    for (const auto& j : waterPivotJoint)
        if (j) Options::removePivotJoint(j.get());
    for (const auto& j : waterDistanceJoint)
        if (j) Options::removeDistanceJoint(j.get());
    waterPivotJoint.clear();
    waterDistanceJoint.clear();
    for (auto* t : {collisionWaterVsFloor.get(), collisionWaterVsSpiderNet.get(), collisionWaterVsSponge.get(),
                    collisionWaterVsBorder.get()})
        if (t) t->dispose();
    if (collisionGasVsFloor) collisionGasVsFloor->dispose();
    for (const auto& b : ballBodyList) Options::removeBody(b.get());
    ballBodyList.clear();
    clearWaterBoyParam();
    if (ballCompound) {
        // The way out depends on whether the level still has a world: without one the compound is
        // detached before it is emptied, otherwise after. Emptying it also removes the joints that
        // no list holds.
        if (!Options::space) ballCompound->setWorld(nullptr);
        ballCompound->clearJoints();
        ballCompound->clearBodies();
        ballCompound->setWorld(nullptr);
        ballCompound.reset();
    }
    _collisionWithAngry.clear();
    // Disposes the children that are left, such as the death sprite; the face and the flare were
    // taken out earlier and are not disposed twice.
    removeChildren(0, -1, true);
    DisplayObjectContainer::dispose();
}

}  // namespace tristate
