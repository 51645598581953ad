// The islands of the contact graph: the layer's pass over them in every step (idle times,
// the bodies' lists of pairs, the islands falling asleep) against Chipmunk's own.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "RunRecord.h"
#include "engine/physics/ChipmunkComponents.h"
#include "engine/physics/ChipmunkInc.h"

using namespace engine::physics;
using namespace physics_test;

namespace {

// Droplets and piles of balls on a floor, which come to rest and fall asleep island by island;
// a kinematic slab that runs through some piles and wakes them, a ball hung from a kinematic
// post (it never sleeps), and pushes that wake a sleeping pile and a sleeping droplet. Besides
// what RunRecord keeps, each step records which movers sleep, the order of Chipmunk's list of
// awake bodies and of its sleeping islands (as mover numbers): the order in which islands fall
// asleep decides the list's order, and so the order of every later pass over it.
struct IslandRun : RunRecord {
    std::vector<std::string> lists;
    int fellAsleep = 0, woke = 0;
    int mostAwake = 0;

    IslandRun(bool layersPass, int piles, int droplets) {
        chipmunkcomponents::setLayersPass(layersPass);
        const CbType any = CbType::create();
        auto floor = Body::make(BodyType::Static);
        floor->addShape(Polygon::rect(-200, 0, 3000, 20, floorMaterial(), floorFilter()));
        world.add(floor);
        std::vector<std::unique_ptr<Droplet>> drops;
        for (int d = 0; d < droplets; ++d) {
            drops.push_back(std::make_unique<Droplet>(Vec2{60.0 + 220.0 * d, -40}));
            world.add(drops.back()->compound);
            movers.push_back(drops.back()->centre);
            for (auto& b : drops.back()->balls) movers.push_back(b);
        }
        // Piles of three on three, 40 apart, from x = 0 on; the first ones touch the droplets.
        for (int p = 0; p < piles; ++p)
            for (int k = 0; k < 6; ++k) {
                const double x = 40.0 * p + (k < 3 ? 11.0 * k : 5.5 + 11.0 * (k - 3));
                auto ball = Body::make(BodyType::Dynamic, {x, k < 3 ? -5.5 : -15.5});
                ball->addShape(Circle::make(5.5, {}, waterMaterial(), waterBalls()));
                world.add(ball);
                movers.push_back(ball);
            }
        auto slab = Body::make(BodyType::Kinematic, {-150, -8});
        slab->addShape(Polygon::rect(-10, -8, 20, 16, floorMaterial(), floorFilter()));
        world.add(slab);
        auto post = Body::make(BodyType::Kinematic, {-100, -200});
        post->addShape(Circle::make(3, {}, floorMaterial(), floorFilter()));
        world.add(post);
        auto hung = Body::make(BodyType::Dynamic, {-100, -180});
        hung->addShape(Circle::make(5.5, {}, waterMaterial(), waterBalls()));
        world.add(hung);
        world.add(PivotJoint::make(post, hung, {}, {0, -20}));
        movers.push_back(hung);
        nameMovers(any);
        listen(any, true);

        std::map<const cpBody*, int> number;
        for (std::size_t i = 0; i < movers.size(); ++i) number[movers[i]->cp()] = int(i);
        auto numbers = [&](const cpArray* list, char tag) {
            std::string s(1, tag);
            for (int i = 0; i < list->num; ++i) {
                auto it = number.find(static_cast<const cpBody*>(list->arr[i]));
                s += ' ' + (it == number.end() ? std::string("-") : std::to_string(it->second));
            }
            return s;
        };
        std::vector<bool> wasAsleep(movers.size(), false);
        for (int step = 1; step <= 700; ++step) {
            if (step == 250) slab->setVelocity({400, 0});  // through the first piles
            if (step == 350) slab->setVelocity({0, 0});
            if (step == 450) movers[droplets * 13 + (piles - 1) * 6 + 4]->setVelocity({0, -200});  // the last pile's top
            if (step == 500 && droplets > 0) drops.back()->centre->setVelocity({50, -100});
            gameStep(world);
            endStep(step);
            std::string asleep;
            for (std::size_t i = 0; i < movers.size(); ++i) {
                const bool now = movers[i]->isSleeping();
                fellAsleep += now && !wasAsleep[i];
                woke += !now && wasAsleep[i];
                wasAsleep[i] = now;
                asleep += now ? '1' : '0';
            }
            lists.push_back(std::to_string(step) + " " + asleep);
            lists.push_back(numbers(world.space()->dynamicBodies, 'a'));
            lists.push_back(numbers(world.space()->sleepingComponents, 's'));
            mostAwake = std::max(mostAwake, world.space()->dynamicBodies->num);
            EXPECT_FALSE(hung->isSleeping()) << "step " << step;
        }
        chipmunkcomponents::setLayersPass(true);
    }
};

}  // namespace

// Islands fall asleep and wake as with Chipmunk's pass, found in the same order: the lists of
// awake bodies and of sleeping islands are the same at every step, and so is the run to the
// bit. The large scene has more awake bodies than the walks read ahead from.
TEST(Islands, TheLayersPassSleepsAndWakesTheIslandsAsChipmunksDoes) {
    struct Case {
        const char* name;
        int piles, droplets;
    };
    for (const Case c : {Case{"small", 4, 1}, Case{"large", 44, 4}}) {
        SCOPED_TRACE(c.name);
        const unsigned long long before = chipmunkcomponents::layersPasses();
        IslandRun chipmunks(false, c.piles, c.droplets);
        EXPECT_EQ(chipmunkcomponents::layersPasses(), before);
        IslandRun layers(true, c.piles, c.droplets);
        EXPECT_EQ(chipmunkcomponents::layersPasses(), before + 700);
        EXPECT_GE(chipmunks.fellAsleep, c.piles * 6);
        EXPECT_GT(chipmunks.woke, 6);
        if (c.piles > 40) {
            EXPECT_GE(chipmunks.mostAwake, World::kReadAheadFrom);
        }
        EXPECT_EQ(layers.fellAsleep, chipmunks.fellAsleep);
        EXPECT_EQ(layers.woke, chipmunks.woke);
        ASSERT_EQ(layers.lists.size(), chipmunks.lists.size());
        for (std::size_t i = 0; i < layers.lists.size(); ++i) ASSERT_EQ(layers.lists[i], chipmunks.lists[i]);
        EXPECT_EQ(layers.events, chipmunks.events);
        ASSERT_EQ(layers.states.size(), chipmunks.states.size());
        for (std::size_t i = 0; i < layers.states.size(); ++i) ASSERT_EQ(layers.states[i], chipmunks.states[i]) << "value " << i;
    }
    // A space of no world keeps Chipmunk's own pass.
    cpSpace* plain = cpSpaceNew();
    cpSpaceSetSleepTimeThreshold(plain, 0.5);
    cpBody* body = cpSpaceAddBody(plain, cpBodyNew(1, 1));
    const unsigned long long before = chipmunkcomponents::layersPasses();
    for (int i = 0; i < 10; ++i) cpSpaceStep(plain, kStep);
    EXPECT_EQ(chipmunkcomponents::layersPasses(), before);
    cpSpaceRemoveBody(plain, body);
    cpBodyFree(body);
    cpSpaceFree(plain);
}
