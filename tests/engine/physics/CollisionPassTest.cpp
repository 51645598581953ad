// The layer's collision function in Chipmunk's collision pass: the same answers, arbiters and
// calls as Chipmunk's own, whether the static shapes lie in Chipmunk's tree or in the hash.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "RunRecord.h"
#include "engine/physics/ChipmunkCollide.h"
#include "engine/physics/ChipmunkComponents.h"

using namespace engine::physics;
using namespace physics_test;

namespace {

// Tiles in rows (few: the static tree; many: the hash), a droplet dropped on them (its joints
// keep its balls from colliding with each other), a ball held by a joint that keeps it from
// colliding with the tiles' body inside a tile, two balls held apart by a joint that lets them
// collide, and a ball with joints to three others that keep it from colliding with two of
// them, all of them overlapping; the run is recorded as RunRecord keeps it.
struct JointRun : RunRecord {
    std::shared_ptr<Body> tiles = Body::make(BodyType::Static);

    JointRun(bool layerFunction, int rows) {
        chipmunkcollide::setOn(layerFunction);
        const CbType any = CbType::create();
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < 40; ++i) {
                name(tiles->addShape(Polygon::rect(-400 + i * 20.0, j * 20.0, 20, 20, floorMaterial(), floorFilter())), any);
            }
        world.add(tiles);
        addDroplet({-150, -60});
        auto ball = [&](Vec2 at, double r) {
            auto body = Body::make(BodyType::Dynamic, at);
            body->addShape(Circle::make(r, {}, waterMaterial(), waterBalls()));
            world.add(body);
            movers.push_back(body);
            return body;
        };
        auto join = [&](std::shared_ptr<Joint> joint, bool collide) {
            joint->setIgnore(!collide);
            world.add(joint);
        };
        // Held half inside the top row's tile at x 0 to 20.
        auto held = ball({10, 0}, 6);
        join(PivotJoint::make(tiles, held, {10, 0}, {}), false);
        auto left = ball({100, -8}, 6), right = ball({108, -8}, 6);
        join(DistanceJoint::make(left, right, {}, {}, 8, 8), true);
        auto hub = ball({200, -10}, 7);
        for (int k = 0; k < 3; ++k) {
            auto spoke = ball({193 + 7.0 * k, -16}, 5);
            join(DistanceJoint::make(hub, spoke, {}, {}, 5, 9), k == 1);
        }
        nameMovers(any);
        listen(any, false);
        for (int step = 1; step <= 300; ++step) {
            if (step == 150) held->setVelocity({0, 200});  // pressed into the tile it may not meet
            gameStep(world);
            endStep(step);
        }
        chipmunkcollide::setOn(true);
    }
};

}  // namespace

// Chipmunk's own function and the layer's give the same run to the bit, with the same events
// in the same order, over the static tree and over the hash.
TEST(CollisionPass, TheLayersCollisionFunctionAnswersAsChipmunksOwn) {
    for (int rows : {1, 15}) {
        SCOPED_TRACE(rows);
        const unsigned long long before = chipmunkcollide::pairs();
        JointRun own(false, rows);
        EXPECT_EQ(chipmunkcollide::pairs(), before);
        JointRun layer(true, rows);
        EXPECT_GT(chipmunkcollide::pairs(), before + 3000);
        EXPECT_EQ(layer.events, own.events);
        EXPECT_GT(own.events.size(), 30u);
        ASSERT_EQ(layer.states.size(), own.states.size());
        for (std::size_t i = 0; i < own.states.size(); ++i) ASSERT_EQ(layer.states[i], own.states[i]) << "value " << i;
    }
}

// Switched off by a test that then fails before switching them on again, the layer's collision
// function and contact-graph pass come back with the process reset, counted from 0.
TEST(CollisionPass, TheProcessResetTurnsTheLayersPassesBackOn) {
    chipmunkcollide::setOn(false);
    chipmunkcomponents::setLayersPass(false);
    chipmunkcollide::resetStatics();
    chipmunkcomponents::resetStatics();
    EXPECT_EQ(chipmunkcollide::pairs(), 0u);
    EXPECT_EQ(chipmunkcomponents::layersPasses(), 0u);
    RunRecord run;
    auto floor = Body::make(BodyType::Static);
    floor->addShape(Polygon::rect(-100, 0, 200, 20, floorMaterial(), floorFilter()));
    run.world.add(floor);
    auto ball = Body::make(BodyType::Dynamic, {0, -5});
    ball->addShape(Circle::make(6, {}, waterMaterial(), waterBalls()));
    run.world.add(ball);
    for (int step = 0; step < 30; ++step) gameStep(run.world);
    EXPECT_GT(chipmunkcollide::pairs(), 0u);
    EXPECT_EQ(chipmunkcomponents::layersPasses(), 30u);
}
