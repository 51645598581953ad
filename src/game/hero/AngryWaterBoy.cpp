/*
 * Specialises the player's droplet into an enemy by overriding its set-up and update hooks. make
 * creates the object and then runs construct; the hooks give it its own temperature meter, a black
 * skeleton, a flattened ring of balls around a sensor, and a MovingManager. Contact hooks turn
 * ground contact into touch events for that manager, while the per-update hook places the body and
 * its bones from the physics. The meter, the joints and the ball list are shared with the base
 * class, so their order and indices must suit its code.
 */
#include "game/hero/AngryWaterBoy.h"

#include <cmath>

#include "Options.h"
#include "constants/CollisionFilterType.h"
#include "constants/EnumCbType.h"
#include "constants/TermometrState.h"
#include "engine/display/Framework.h"
#include "engine/physics/Shape.h"
#include "game/collisions/CollisionWaterVs.h"
#include "game/hero/FaceHero.h"
#include "game/hero/HeroLevel.h"
#include "game/hero/MovingManager.h"
#include "game/hero/Trajectory.h"
#include "game/tiles/WaterTermometr.h"

namespace tristate {

using engine::physics::Body;
using engine::physics::BodyType;
using engine::physics::Circle;

namespace {
// A run time from the level document: a missing, zero or non-numeric param is 0.
double runTime(double v) { return std::isfinite(v) ? v : 0; }
}  // namespace

// The double modulo folds any index, negative ones too, into 0..BALL_COUNT-1, so -1 counts as the
// last ball.
double AngryWaterBoy::ringFactor(int j) {
    // Balls 3..9 lie on the lower half; 0.85 + 0.15 x (0.75, 0.5, 0.25, 0) towards ball 6.
    const int d = std::abs(6 - (((j % BALL_COUNT) + BALL_COUNT) % BALL_COUNT));
    // Ball 4 has d = 2 and gets 0.85 + 0.15 x 0.5 = 0.925; ball 2 has d = 4 and stays at 1.
    return d >= 4 ? 1 : 0.85 + 0.15 * d * 0.25;
}

AngryWaterBoy::AngryWaterBoy(double offsetMovingR, double offsetMovingL)
    : _offsetMovingR(runTime(offsetMovingR)), _offsetMovingL(runTime(offsetMovingL)) {
    speedCoef = _firstSpeedCoef;
}

std::shared_ptr<AngryWaterBoy> AngryWaterBoy::make(double x, double y, double offsetMovingR, double offsetMovingL) {
    std::shared_ptr<AngryWaterBoy> w(new AngryWaterBoy(offsetMovingR, offsetMovingL));
    // Run after the constructor has finished, because virtual calls made inside a base constructor
    // would not reach this class's overrides.
    w->construct(engine::physics::Vec2{x, y});
    return w;
}

AngryWaterBoy::~AngryWaterBoy() { AngryWaterBoy::dispose(); }

void AngryWaterBoy::dispose() {
    // The manager works on this droplet, so it is shut down before the base takes the droplet
    // apart. The pointer is kept, so a dispose followed by the destructor calls the manager's
    // dispose twice.
    if (_movingManager) _movingManager->dispose();
    WaterBoy::dispose();
}

void AngryWaterBoy::initTermometr() {
    // Each constant is divided by this droplet's own maximum of 5, which scales the steps to its
    // meter.
    termometr = std::make_unique<WaterTermometr>(
        health, BaseTermometr::TO_WATER_AFTER_GAS / health, BaseTermometr::TO_WATER_AFTER_ICE / health,
        BaseTermometr::TO_WATER_AFTER_GAS_MAX / health, BaseTermometr::TO_WATER_AFTER_ICE_MAX / health);
    _stateChange = termometr->subscribe(WaterTermometr::CHANGE_STATE, [this](auto&) { changeStateTemperature(); });
}

void AngryWaterBoy::initGraphic() {
    initFace();
    _trajectory = std::make_shared<Trajectory>();  // aim dots, never shown
    _trajectory->setVisible(false);
    initSkeleton();
    if (_faceHero) addChild(_faceHero);  // on top of the body
}

void AngryWaterBoy::initSkeleton() {
    // No tint filter is passed, as this droplet has no tint switch.
    _nowSkeleton.build(_nameSkeleton, nullptr);
    _nowSkeleton.setScale(WATER_SCALE);
    _nowSkeleton.setSkin("WATER_BLACK");
    // The slots are reset after the skin change so that they take their attachments from the new
    // skin.
    _nowSkeleton.slotsToSetupPose();
    if (_nowSkeleton.hasPicture()) {
        if (auto* f = engine::display::Framework::current()) f->juggler().add(_nowSkeleton.display());
        // Index 0 puts the body beneath children that were added earlier.
        addChildAt(_nowSkeleton.display(), 0);
    }
}

void AngryWaterBoy::addBallSensor(engine::physics::Vec2 start) {
    // The base builds the player's sensor first; the rest swaps its callback type, filter and user
    // data for the enemy's. With WATER_TYPE left on, listeners for the player's type would match
    // this sensor too.
    WaterBoy::addBallSensor(start);
    const auto& circle = ballSensor->shapes().front();
    circle->cbTypes().remove(EnumCbType::WATER_TYPE);
    circle->cbTypes().add(EnumCbType::ANGRY_WATER_TYPE);
    circle->setFilter(CollisionFilterType::enemyBallSensorFilter());
    ballSensor->userData().erase("lensFlare");
}

void AngryWaterBoy::initPhysic() {
    // The start must be set by now, as it is read without a check.
    const engine::physics::Vec2 s = *_start;
    ballCompound = engine::physics::Compound::make();
    // The sensor has to exist before the loop, where each ball's pivot joint is tied to it.
    addBallSensor(s);
    addCollisionGasSensor(s);
    waterPivotJoint.resize(BALL_COUNT);
    std::vector<BodyPtr> ring;
    ring.reserve(BALL_COUNT);
    for (int j = 0; j < BALL_COUNT; ++j) {
        const double angle = ringAngle(j);
        const SinCos& sc = angleSinCosArr().at(angle);
        // Only the starting radius is flattened: ball 6 sits at 0.85 x JOINT_OFFSET. The
        // nextOffset values below use the plain JOINT_GAS_OFFSET, so they lie on a full circle.
        const double r = JOINT_OFFSET * ringFactor(j);
        const engine::physics::Vec2 p{s.x + r * sc.cos, s.y + r * sc.sin};
        auto ball = Body::make(BodyType::Dynamic, p);
        auto c = Circle::make(BASE_BALL_RADIUS, {}, HeroLevel::WATER_MATERIAL(), CollisionFilterType::WATER_BALLS_FILTER);
        c->cbTypes().add(EnumCbType::ANGRY_WATER_TYPE);
        c->setOwner(static_cast<const WaterBoy*>(this));
        auto& ud = c->userData();
        ud.set("thisQuantity", _thisQuantity);
        ud.set("waterBoy", static_cast<PushingDroplet*>(this));
        ud.set("startOffsetX", r * sc.cos);
        ud.set("startOffsetY", r * sc.sin);
        ud.set("nextOffsetX", JOINT_GAS_OFFSET * sc.cos);
        ud.set("nextOffsetY", JOINT_GAS_OFFSET * sc.sin);
        ud.set("angle", angle);
        ud.set("type", std::string(ANGRY_WATER_BOY));
        ud.set("canUse", true);
        ball->addShape(c);
        // Read after the shape is added, since the mass comes from it. The balls share radius and
        // material, so the first one stands for them all.
        if (j == 0) _defaultGravMass = ball->gravMass();
        ballCompound->addBody(ball);
        ring.push_back(ball);
        addLineJoint(ball, p, sc);
        auto pivot = getPivotJoint(ballSensor, ball, p);
        pivot->setFrequency(3.5);
        // Pivots are stored by ring index j, while ballBodyList runs backwards: pivot 0 belongs to
        // the last body in that list.
        waterPivotJoint[static_cast<std::size_t>(j)] = pivot;
    }
    // Newest first, as the player's list: the rest weighting and the bones index it alike.
    ballBodyList.assign(ring.rbegin(), ring.rend());
    doStopBody();
    // The compound enters the world only after the loop has filled it, so its bodies go in
    // together.
    if (Options::space) ballCompound->setWorld(Options::space);
    updateFrequency(TermometrState::WATER);
}

// The same type that addBallSensor and initPhysic put on the circles.
void AngryWaterBoy::initCollisions() { buildTrackers(EnumCbType::ANGRY_WATER_TYPE, EnumCbType::ANGRY_WATER_TYPE); }

void AngryWaterBoy::initMovingManager() {
    _movingManager = std::make_unique<MovingManager>(this, _offsetMovingR, _offsetMovingL, _firstSpeedCoef);
    // The listener only changes the face, and the face is optional, hence the check.
    _movingManager->addEventListener(MovingManager::STOPE, [this](auto&) {
        if (_faceHero) _faceHero->changeState("_baffled");
    });
}

void AngryWaterBoy::onCollisionWaterBoyBegin() {
    // Further contacts while already moving are ignored, so BEGIN_TOUCH goes out once per stay on
    // the ground.
    if (isMove() || !_movingManager) return;
    setIsMove(true);
    _movingManager->dispatchEventWith(MovingManager::BEGIN_TOUCH);
}

void AngryWaterBoy::onCollisionWaterBoyEnd() {
    if (!isMove() || !_movingManager) return;
    // Leaving one surface while still touching the other is not the end: a droplet passing from
    // floor to net keeps moving. This relies on a tracker clearing isCollision before it sends its
    // end event.
    if (collisionWaterVsFloor->isCollision || collisionWaterVsSpiderNet->isCollision) return;
    setIsMove(false);
    _movingManager->dispatchEventWith(MovingManager::END_TOUCH);
}

void AngryWaterBoy::changeStateTemperature() {
    // No bus events, controls, filter change, boiling loop, face refresh or tint switch.
    if (!termometr || !termometr->isChangeMainCurrentState()) return;
    updateAggregate();
}

void AngryWaterBoy::updateAnimationOfBody() {
    if (!ballSensor || !termometr) return;
    // The centre is refreshed first, also for gas, which leaves early below with an upright
    // skeleton and no bottom weighting.
    updateHeroCenterPosition();
    if (termometr->isGas()) {
        _nowSkeleton.setRootRotation(0);
        return;
    }
    updateStopBody(true);  // the bottom weighting with its gravity switch forced on
    turnAndFollowBalls();
}

}  // namespace tristate
