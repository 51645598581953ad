// The static hash's memos of the moving shapes' queries: the collision pass they answer is the
// one the hash answers, step for step.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "RunRecord.h"
#include "engine/physics/StaticHash.h"

using namespace engine::physics;
using namespace physics_test;

namespace {

// Terrain of 600 tiles (far more than the static tree takes, so the static index is the
// hash) with holes in its top row; a droplet, balls and boxes dropped on it, one ball kicked
// along it. During the run a tile under resting bodies goes, another comes, a body that
// slept is woken, and a ball is pushed into one that fell asleep beside it; the run is
// recorded as RunRecord keeps it.
struct TerrainRun : RunRecord {
    std::shared_ptr<Body> tiles = Body::make(BodyType::Static);

    explicit TerrainRun(bool memos, bool warm) {
        const CbType any = CbType::create();
        for (int j = 0; j < 15; ++j)
            for (int i = 0; i < 40; ++i) {
                if (j == 0 && i % 7 == 3) continue;  // holes in the top row
                name(tiles->addShape(Polygon::rect(-400 + i * 20.0, j * 20.0, 20, 20, floorMaterial(), floorFilter())), any);
            }
        world.add(tiles);
        addDroplet({-150, -60});
        for (int k = 0; k < 14; ++k) {
            auto body = Body::make(BodyType::Dynamic, {-330 + k * 50.0, -30.0 - 17 * (k % 4)});
            k % 3 == 0 ? body->addShape(Polygon::rect(-6, -6, 12, 12 + k % 2 * 5, waterMaterial(), waterBalls()))
                       : body->addShape(Circle::make(4 + k % 3, {}, waterMaterial(), waterBalls()));
            world.add(body);
            movers.push_back(body);
        }
        movers.back()->setVelocity({-300, 0});  // rolls across the tiles and the cells
        // A ball held still and awake with another resting 3 units beside it, which falls
        // asleep (into the hash) before the first is pushed into it.
        for (double x : {36.0, 51.0}) {
            auto ball = Body::make(BodyType::Dynamic, {x, -6});
            ball->addShape(Circle::make(6, {}, floorMaterial(), waterBalls()));
            world.add(ball);
            movers.push_back(ball);
        }
        std::shared_ptr<Body> pusher = movers[movers.size() - 2];
        // A ball kept rolling slowly along the top row, awake all the run.
        auto roller = Body::make(BodyType::Dynamic, {-300, -6});
        roller->addShape(Circle::make(6, {}, floorMaterial(), waterBalls()));
        world.add(roller);
        movers.push_back(roller);
        nameMovers(any);
        listen(any, false);
        world.step(kStep, 10, 10);  // the tiles go into the index
        staticindex::setMemos(world.space(), memos, warm);
        for (int step = 1; step <= 700; ++step) {
            movers.back()->setVelocity({40, movers.back()->velocity().y});
            pusher->setVelocity({step < 500 ? 0.0 : 20.0, pusher->velocity().y});
            if (step == 250)  // the tile under the rolling ball
                for (const auto& tile : tiles->shapes())
                    if (tile->worldBounds().minY == 0 && tile->worldBounds().minX <= movers.back()->position().x &&
                        movers.back()->position().x < tile->worldBounds().maxX) {
                        tiles->removeShape(*tile);
                        break;
                    }
            if (step == 300) tiles->addShape(Polygon::rect(300, -40, 20, 20, floorMaterial(), floorFilter()));
            if (step == 400) movers[16]->setVelocity({120, -200});  // wakes it
            if (step == 499) {
                EXPECT_TRUE(movers[movers.size() - 2]->isSleeping());
            }
            gameStep(world);
            endStep(step);
        }
    }
};

}  // namespace

// Answered from memos, the collision pass makes the calls the hash makes, in its order: the
// run is the same to the bit, its events in the same order, through sleep and waking, moves
// across cells, a tile taken away and one put in, and a ball meeting one that fell asleep
// within the box its last query was kept for.
TEST(StaticHash, MemosAnswerTheCollisionPassAsTheHashDoes) {
    TerrainRun plain(false, false);
    TerrainRun memos(true, false);
    ASSERT_TRUE(plain.slept);
    EXPECT_EQ(staticindex::memoAnswers(plain.world.space()), 0u);
    EXPECT_GT(staticindex::memoAnswers(memos.world.space()), 3000u);
    EXPECT_EQ(memos.events, plain.events);
    EXPECT_GT(plain.events.size(), 40u);
    ASSERT_EQ(memos.states.size(), plain.states.size());
    for (std::size_t i = 0; i < plain.states.size(); ++i) ASSERT_EQ(memos.states[i], plain.states[i]) << "value " << i;
}

// With the narrow phase's warm starts the pairs and their order stay; what it finds differs
// at most in the last bits, and the run's events are the same.
TEST(StaticHash, WarmStartsKeepTheRunsEvents) {
    TerrainRun plain(false, false);
    TerrainRun warm(true, true);
    EXPECT_EQ(warm.events, plain.events);
    ASSERT_EQ(warm.states.size(), plain.states.size());
    for (std::size_t i = 0; i < plain.states.size(); ++i) ASSERT_NEAR(warm.states[i], plain.states[i], 1e-6) << "value " << i;
}
