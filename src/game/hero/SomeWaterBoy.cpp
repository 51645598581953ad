#include "game/hero/SomeWaterBoy.h"

#include "Options.h"
#include "constants/CollisionFilterType.h"
#include "constants/EnumCbType.h"
#include "constants/TermometrState.h"
#include "engine/physics/Shape.h"
#include "game/hero/HeroLevel.h"

namespace tristate {

std::shared_ptr<SomeWaterBoy> SomeWaterBoy::make(engine::physics::Vec2 start) {
    std::shared_ptr<SomeWaterBoy> w(new SomeWaterBoy());
    w->construct(start);
    return w;
}

void SomeWaterBoy::initPhysic() {
    const engine::physics::Vec2 s = *_start;
    ballCompound = engine::physics::Compound::make();
    addBallSensor(s);
    waterPivotJoint.resize(BALL_COUNT);
    std::vector<BodyPtr> ring;
    ring.reserve(BALL_COUNT);
    for (int j = 0; j < BALL_COUNT; ++j) {
        const double angle = ringAngle(j);
        const SinCos& sc = angleSinCosArr().at(angle);
        const engine::physics::Vec2 p{s.x + JOINT_OFFSET * sc.cos, s.y + JOINT_OFFSET * sc.sin};
        auto ball =
            engine::physics::Body::make(j == 0 ? engine::physics::BodyType::Static : engine::physics::BodyType::Dynamic, p);
        auto c = engine::physics::Circle::make(BASE_BALL_RADIUS, {}, HeroLevel::WATER_MATERIAL(),
                                               CollisionFilterType::WATER_BALLS_FILTER);
        c->cbTypes().add(EnumCbType::FLOOR_TYPE);
        c->userData().set("type", std::string(SOME_WATER_BOY));
        ball->addShape(c);
        ballCompound->addBody(ball);
        ring.push_back(ball);
        addLineJoint(ball, p, sc);
        waterPivotJoint[static_cast<std::size_t>(j)] = getPivotJoint(ballSensor, ball, p);
    }
    // Newest first, as the player's list: the bones and the frequency tuning index it alike.
    ballBodyList.assign(ring.rbegin(), ring.rend());
    // The player's three distance rings, kept by the compound only.
    const std::pair<int, std::pair<double, double>> sets[] = {{1, {JOINT_FREQUENCY, JOINT_DISTANCE}},
                                                              {2, {JOINT_FREQUENCY_2, JOINT_DISTANCE_2}},
                                                              {4, {JOINT_FREQUENCY_4, JOINT_DISTANCE_4}}};
    for (const auto& [step, fd] : sets)
        for (int i = 0; i < BALL_COUNT; ++i)
            getDistanceJoint(ring[static_cast<std::size_t>(i)], ring[static_cast<std::size_t>((i + step) % BALL_COUNT)], fd.first,
                             fd.second);
    if (Options::space) ballCompound->setWorld(Options::space);
    // The balls carry no "canUse": the pivots keep their tuning, the balls get the water material.
    updateFrequency(TermometrState::WATER);
}

void SomeWaterBoy::updateAnimationOfBody() {
    if (!ballSensor) return;
    updateHeroCenterPosition();
    turnAndFollowBalls();  // in every state, without the bottom weighting
}

}  // namespace tristate
