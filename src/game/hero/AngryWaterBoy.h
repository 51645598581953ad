#pragma once
// The enemy droplet: a black droplet that patrols left and right on the ground
// (MovingManager). A liquid player touching it dies, an ice player knocks it away.
// It heats, cools and changes state like the player with a meter of its own (max 5),
// but takes no input and has no lens flare, particles, death twin or growth; its
// aim dots are built and never shown, and it raises no gameplay bus events.
//
// Its ring is flattened below (radius factors 1 down to 0.85 at the bottom ball) and
// held by a line and a pivot joint per ball, without distance joints. ballBodyList
// is newest first, as the player's. The compound is in the world from construction;
// the line joints, which no list keeps, leave with it in the base disposal.
#include <memory>

#include "game/hero/WaterBoy.h"

namespace tristate {

class MovingManager;

class AngryWaterBoy : public WaterBoy {
public:
    static constexpr int health = 5;
    // The radius factor of ring ball j: 1 on the upper half, down to 0.85 at ball 6.
    static double ringFactor(int j);

    static std::shared_ptr<AngryWaterBoy> make(double x = 0, double y = 0, double offsetMovingR = 0, double offsetMovingL = 0);
    ~AngryWaterBoy() override;

    double firstSpeedCoef() const { return _firstSpeedCoef; }
    MovingManager* movingManager() const { return _movingManager.get(); }
    void dispose() override;

protected:
    AngryWaterBoy(double offsetMovingR, double offsetMovingL);
    const char* typeId() const override { return ANGRY_WATER_BOY; }
    void initPosition(std::optional<engine::physics::Vec2> start) override { placeAtStart(start); }
    void initTermometr() override;
    void initGraphic() override;
    void initSkeleton() override;
    void initPhysic() override;
    void addBallSensor(engine::physics::Vec2 start) override;
    void initCollisions() override;
    void initMovingManager() override;
    void onCollisionWaterBoyBegin() override;
    void onCollisionWaterBoyEnd() override;
    void changeStateTemperature() override;
    void updateAnimationOfBody() override;
    void onPauseAnim() override {}
    void onResumeAnim() override {}
    void clearWaterBoyParam() override {}

private:
    double _offsetMovingR, _offsetMovingL;
    double _firstSpeedCoef = 1;
    std::unique_ptr<MovingManager> _movingManager;
};

}  // namespace tristate
