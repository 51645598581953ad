#pragma once
// The player's droplet: a centre sensor body and a ring of twelve small balls
// held by soft pivot and distance joints in one compound, drawn by a body
// skeleton whose bones follow the balls. Its thermometer decides ICE, WATER or
// GAS; each state retunes the joints, materials and filters in place, switches
// the skins and sounds, and a cloud rises. Five quick drops make a liquid
// droplet big; touching an enemy as water kills it.
//
// Two-phase construction: make() constructs, then runs the build hooks, which
// the enemy and hanging droplets may replace. The droplet stays outside the
// world until show() has grown it in (afterShow, which acts once).
//
// Ring numbering: ball j sits at -90 deg + 30 deg * j from the centre (0 top,
// 3 right, 6 bottom, 9 left; y down). ballBodyList holds the balls newest
// first: list index i is ring ball 11 - i.
//
// The level reaches the droplet through Options::waterBoy, its meter through
// Options::waterBoyTermometr; what the droplet asks of the level goes through
// HeroLevel.
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display/DisplayObjectContainer.h"
#include "engine/physics/Body.h"
#include "engine/physics/Compound.h"
#include "engine/physics/Joint.h"
#include "engine/physics/World.h"
#include "engine/tween/TweenManager.h"
#include "game/Objects/gameObjects/SampleObj.h"
#include "game/hero/DropSkeleton.h"

namespace engine::audio {
class SoundInstance;
}
namespace engine::particledisplay {
class ParticleDisplay;
}
namespace engine::display {
class Image;
}

namespace tristate {

class WaterTermometr;
class BaseTermometr;
class CollisionWaterVs;
class CollisionObject;
class FaceHero;
class Trajectory;
class LensFlare;
class SkeletonTintFilter;
struct InGameObject;
class P;

class WaterBoy : public engine::display::DisplayObjectContainer, public PushingDroplet {
public:
    using BodyPtr = std::shared_ptr<engine::physics::Body>;

    static constexpr const char* WATER_BOY = "1";
    static constexpr const char* SOME_WATER_BOY = "2";
    static constexpr const char* ANGRY_WATER_BOY = "3";
    static constexpr int health = 6;
    static constexpr double oneHealthSize() { return 1.0 / health; }
    static constexpr int BALL_COUNT = 12;
    static constexpr double ONE_ANGLE = 3.14159265358979323846 / 6;
    static constexpr double startNowAngle = -3.14159265358979323846 / 2;
    static constexpr double WATER_SCALE = 0.2125;
    static constexpr double BASE_BALL_RADIUS = 5.5;
    static constexpr double MAIN_BALL_RADIUS = 22.5;
    static constexpr double JOINT_OFFSET = 25.25;
    static constexpr double JOINT_GAS_OFFSET = 11.875;
    static constexpr double JOINT_OFFSET_BIG = 50.5;
    static constexpr double COLLISION_SENSOR_WIDTH = 20;
    static constexpr double COLLISION_SENSOR_HEIGHT = 40;
    static constexpr double COLLISION_GAS_SENSOR_BALL_RADIUS = 13.1625;
    static constexpr double COLLISION_GAS_SENSOR_OFFSET_Y = 5;
    static constexpr double JOINT_FREQUENCY = 10, JOINT_FREQUENCY_2 = 8.5, JOINT_FREQUENCY_4 = 6;
    static const double JOINT_DISTANCE, JOINT_DISTANCE_2, JOINT_DISTANCE_4;
    static const double JOINT_DISTANCE_BIG, JOINT_DISTANCE_2_BIG, JOINT_DISTANCE_4_BIG;
    static const engine::physics::Vec2 GO_RIGHT_OUT, GO_LEFT_OUT, GO_RIGHT_OUT_MIN, GO_LEFT_OUT_MIN;

    struct SinCos {
        double cos = 0, sin = 0;
    };
    // Ring angle (as produced by repeated addition of pi/6 to -pi/2) -> {cos, sin}.
    static const std::map<double, SinCos>& angleSinCosArr() { return ANGLE_SIN_COS; }
    // The ring angle of ball j, made by the same repeated addition.
    static double ringAngle(int j);

    // Builds the player's droplet (start from HeroLevel::heroStartPoint, minus 20 in y),
    // or one at the given start point.
    static std::shared_ptr<WaterBoy> make();
    static std::shared_ptr<WaterBoy> make(engine::physics::Vec2 start);
    ~WaterBoy() override;

    static void setDefault() { ALL_THIS_QUANTITY = 0; }
    static void resetStatics();
    // The droplet named by a shape's user data "waterBoy", or null.
    static WaterBoy* fromUserData(const engine::physics::UserData& data);

    // ---- appearance and lifetime --------------------------------------------
    void show();
    void dispose() override;
    bool isDisposed() const { return _disposed; }

    // ---- states, growth, death ------------------------------------------------
    void updateAggregate();
    void updateSkeletonAnimation();
    void startVelocity(bool slow = false);
    void endVelocity();
    void tickBigWater();
    void toBigWater();
    void toNormalWater();
    void doDie();

    // ---- contacts ---------------------------------------------------------------
    void inWeb();
    void outWeb();

    // ---- frame --------------------------------------------------------------------
    void updateHeroCenterPosition();
    void updateWaterBoy();
    void showTrajectory();
    void updateTrajectory(double angle, double delta);
    void hideTrajectory();
    void updateLensFlare(double value);
    // A finish flower takes the droplet: it moves to the point and shrinks away.
    // The point is given back to its pool.
    void endGameTo(P* position);
    void showAtomCollect(bool = true) {}

    bool isMove() const { return _isMove; }
    void setIsMove(bool value);
    bool webBounceMe() const { return _webBounceMe; }
    void setWebBounceMe(bool value);
    bool isCollision() const { return _isCollision; }
    void setIsCollision(bool value);

    // ---- reads -----------------------------------------------------------------------
    int thisQuantity() const { return _thisQuantity; }
    engine::physics::Vec2 heroStartPosition() const { return _heroStartPosition; }
    bool isDie() const { return _isDie; }
    bool isHero() const { return _isHero; }
    bool isBig() const override;
    bool isShown() const { return _afterShowDone; }
    FaceHero* faceHero() const { return _faceHero.get(); }
    // The sun beams' cone image of this droplet and its state ("hide", "to show", "show", "to hide").
    struct RayParam {
        std::shared_ptr<engine::display::Image> rayImage;
        std::string rayState = "hide";
    };
    RayParam* rayParam() { return _rayParam.rayImage ? &_rayParam : nullptr; }
    engine::particledisplay::ParticleDisplay* cloudParticles() const { return _particleSystemCloud.get(); }
    Trajectory* trajectory() const { return _trajectory.get(); }
    LensFlare* lensFlare() const { return _lensFlare.get(); }
    const DropSkeleton& liveSkeleton() const { return _nowSkeleton; }
    const DropSkeleton& dieSkeleton() const { return _dieSkeleton; }
    double angleWater() const { return _angleWater; }
    double defaultGravMass() const { return _defaultGravMass; }
    bool isStopBody() const { return _isStopBody; }
    bool isInWeb = false;
    const std::string& stateLoopSoundName() const { return _stateLoopSoundName; }
    bool rising() const { return _gasRise != nullptr; }
    double riseSpeed() const { return _gasRise ? _gasRise->get("v") : 0; }
    bool canPlaySound = false;

    // Public fields of the droplet's contract.
    std::unique_ptr<WaterTermometr> termometr;
    std::unique_ptr<BaseTermometr> bigWaterTermometr;
    BodyPtr ballSensor, collisionSensor, collisionGasSensor;
    std::vector<BodyPtr> ballBodyList;
    std::vector<std::shared_ptr<engine::physics::PivotJoint>> waterPivotJoint;
    std::vector<std::shared_ptr<engine::physics::DistanceJoint>> waterDistanceJoint;
    std::shared_ptr<engine::physics::Compound> ballCompound;
    double ballSensorGravMass = 0;
    engine::physics::Vec2 heroCenterPosition;
    engine::physics::Vec2 offsetFaceCenterPos;
    std::unique_ptr<CollisionWaterVs> collisionWaterVsFloor, collisionWaterVsSpiderNet, collisionWaterVsSponge,
        collisionWaterVsBorder;
    std::unique_ptr<CollisionObject> collisionGasVsFloor;
    double progressLR = 0, ballCoef = 1, speedCoef = 1;

protected:
    WaterBoy();
    void construct(std::optional<engine::physics::Vec2> start);

    // The droplet kind written as user data "type": WATER_BOY, SOME_WATER_BOY or
    // ANGRY_WATER_BOY. An enemy's skins carry "_BLACK" and it has no tint.
    virtual const char* typeId() const { return WATER_BOY; }
    bool isAngry() const { return std::string_view(typeId()) == ANGRY_WATER_BOY; }

    // Build hooks (the enemy and hanging droplets replace some).
    virtual void onPauseAnim();
    virtual void onResumeAnim();
    virtual void initSkeletonName() { _nameSkeleton = "DropBody2"; }
    virtual void initPosition(std::optional<engine::physics::Vec2> start);
    virtual void initTermometr();
    virtual void initGraphic();
    virtual void initSkeleton();
    virtual void initFace();
    virtual void initLensFlare();
    virtual void initCollisions();
    virtual void initCollisionsListener();
    virtual void initMovingManager() {}
    virtual void initSensorListener();
    virtual void initOther() {}
    virtual void changeStateTemperature();
    virtual void initPhysic();
    virtual void addBallSensor(engine::physics::Vec2 start);
    virtual void updateAnimationOfBody();
    virtual void clearWaterBoyParam();
    virtual void onCollisionWaterBoyBegin();
    virtual void onCollisionWaterBoyEnd();
    void afterShow();

    void addCollisionGasSensor(engine::physics::Vec2 start);
    void doStopBody();
    void updateStopBody(bool needOnGrav = false);
    void changeAllBoneOfWaterSkeleton();
    // The body skeleton turned against the centre body's rotation and its ring bones on
    // the balls (the living skeleton only: the enemy and hanging droplets have no twin).
    void turnAndFollowBalls();
    void updateFrequency(int state);
    std::shared_ptr<engine::physics::PivotJoint> getPivotJoint(const BodyPtr& b1, const BodyPtr& b2,
                                                               engine::physics::Vec2 ballPosition);
    // A soft line joint from the centre to a ball along the unit vector at the ball's ring
    // angle (-16.5 to +5.5 px), ignoring collisions, kept by the compound only.
    void addLineJoint(const BodyPtr& ball, engine::physics::Vec2 ballPosition, const SinCos& direction);
    std::shared_ptr<engine::physics::DistanceJoint> getDistanceJoint(const BodyPtr& b1, const BodyPtr& b2, double frequency,
                                                                     double distance);
    void setBallFilter(const std::shared_ptr<engine::physics::InteractionFilter>& filter);

    // The floor, web and sponge trackers with groundType as their first type, the
    // border tracker with borderType, and the gas ceiling tracker (off).
    void buildTrackers(engine::physics::CbType groundType, engine::physics::CbType borderType);
    // The lists emptied and the start set; the enemy and hanging droplets also place
    // their picture at the start and show it at once.
    void placeAtStart(std::optional<engine::physics::Vec2> start);

    int _thisQuantity;
    bool _isHero = true;
    std::string _nameSkeleton;
    std::optional<engine::physics::Vec2> _start;
    engine::physics::Vec2 _heroStartPosition;

private:
    void onUpdateBigWater();
    void onCompleteBigWater();
    void setGroundBoxHeight(double top, double bottom);
    void onBigWaterTick();
    void onBorderBegin();
    void removeAllListeners();
    void inGameObjectSensorOngoing(const engine::physics::InteractionCallback& cb);
    void withAngryBegin(const engine::physics::InteractionCallback& cb);
    void withAngryOngoing(const engine::physics::InteractionCallback& cb);
    void withAngryEnd(const engine::physics::InteractionCallback& cb);
    bool mine(const engine::physics::Interactor& interactor) const;
    void updateFaceMoving();
    void updateFaceJoy();
    void anticipation();
    void playLandingSound();

    inline static int ALL_THIS_QUANTITY = 0;
    inline static std::map<double, SinCos> ANGLE_SIN_COS;

protected:  // the state the enemy and hanging droplets build and read
    bool _isDie = false, _isMove = false, _needAnticipate = false, _webBounceMe = false, _isCollision = false;
    bool _isStopBody = true, _needStopBody = false, _needResetBody = false;
    double _defaultGravMass = -1;
    double _angleWater = 0;
    engine::physics::Vec2 _tempHeroPos;
    std::optional<int> _inGameObjectID;
    std::map<int, int> _collisionWithAngry;
    int _aroundQuantity = 0;
    std::vector<std::shared_ptr<engine::physics::InteractionListener>> _listeners;

    DropSkeleton _nowSkeleton, _dieSkeleton;
    std::shared_ptr<engine::display::DisplayObjectContainer> _dieSprite;
    std::unique_ptr<SkeletonTintFilter> _tintFilter;
    std::shared_ptr<FaceHero> _faceHero;
    std::shared_ptr<Trajectory> _trajectory;
    std::shared_ptr<LensFlare> _lensFlare;
    RayParam _rayParam;
    std::shared_ptr<engine::particledisplay::ParticleDisplay> _particleSystemCloud;

    std::unique_ptr<engine::tween::Record> _gasRise;
    engine::tween::TweenHandle _gasRiseTween;
    engine::tween::TweenHandle _impulseTween;
    engine::tween::Record _toBigWaterParam;
    engine::tween::TweenHandle _toBigWaterTween;
    engine::tween::TweenHandle _tweenSound;
    engine::tween::TweenHandle _dieTween, _dieDelay;
    engine::tween::TweenHandle _showTween, _faceShowTween, _endMoveTween, _endScaleTween;
    engine::tween::FieldTarget _skeletonScaleTarget;
    double _skeletonScale = WATER_SCALE;
    std::string _stateLoopSoundName;
    std::shared_ptr<engine::audio::SoundInstance> _stateLoopSound;
    bool _afterShowDone = false, _showing = false;
    Subscription _stateChange, _bigWaterTick;  // the meters' state changes and the big meter's ticks
    bool _disposed = false;
};

}  // namespace tristate
