// A shape leaving a world: its pairs are taken out of Chipmunk's cache from the shape's own list,
// with the calls and in the order of Chipmunk's walk of the whole cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "RunRecord.h"
#include "engine/physics/ChipmunkInc.h"
#include "engine/physics/ChipmunkPairs.h"

using namespace engine::physics;
using namespace physics_test;

namespace {

// A row of tiles with balls and a droplet resting on it. During the run a tile under resting
// balls goes, a ball loses its shape, a ball that has fallen asleep leaves the world, the
// droplet's centre loses its shape and a slab under eight balls goes; the run is recorded as
// RunRecord keeps it. Each removal is applied on its own, between two steps: the ends it
// reports must come in the order of the cache's own walk, as the test reads it from the cache
// just before. `atStep` is called before each step.
struct RemovalRun : RunRecord {
    std::shared_ptr<Body> tiles = Body::make(BodyType::Static);
    std::vector<int> removalEnds;  // the partners of the removed shape, in the order reported
    int orderedRemovals = 0;       // removals that reported two ends or more in the cache's order
    std::size_t mostEnds = 0;      // the most ends one removal reported

    int nameOf(const cpShape* s) { return names[static_cast<const Shape*>(cpShapeGetUserData(s))]; }

    // The partners of the shape's pairs in the cache that will report their end, in the order
    // of Chipmunk's walk of the cache.
    std::vector<int> partnersInCacheOrder(const Shape& shape) {
        struct Walk {
            RemovalRun* run;
            const cpShape* shape;
            std::vector<int> partners;
        } walk{this, shape.cp(), {}};
        cpHashSetEach(
            world.space()->cachedArbiters,
            [](void* elt, void* data) {
                auto* w = static_cast<Walk*>(data);
                auto* arb = static_cast<cpArbiter*>(elt);
                if ((arb->a == w->shape || arb->b == w->shape) && arb->state != CP_ARBITER_STATE_CACHED)
                    w->partners.push_back(w->run->nameOf(arb->a == w->shape ? arb->b : arb->a));
            },
            &walk);
        return walk.partners;
    }

    void removeNow(const Shape& shape, auto&& remove) {
        // Chipmunk's removal first wakes what the shape touches, which puts the pairs of
        // sleeping bodies back into the cache; woken here already, they are in the walk.
        cpBody* body = shape.cp()->body;
        if (cpBodyGetType(body) == CP_BODY_TYPE_STATIC) cpBodyActivateStatic(body, shape.cp());
        else cpBodyActivate(body);
        std::vector<int> expected = partnersInCacheOrder(shape);
        const int removed = names[&shape];
        removalEnds.clear();
        remove();
        world.flush();
        std::vector<int> reported;
        for (int partner : removalEnds) reported.push_back(partner);
        // Only interacting pairs report an end; those that do come in the cache's order.
        std::erase_if(expected, [&](int p) { return std::find(reported.begin(), reported.end(), p) == reported.end(); });
        EXPECT_EQ(reported, expected) << "removing shape " << removed;
        if (reported.size() >= 2 && reported == expected) ++orderedRemovals;
        mostEnds = std::max(mostEnds, reported.size());
        keepEvents("removal");
    }

    explicit RemovalRun(bool shortcut, const std::function<void(int)>& atStep = {}) {
        chipmunkpairs::setShortcut(shortcut);
        const CbType any = CbType::create();
        for (int i = 0; i < 60; ++i) {
            name(tiles->addShape(Polygon::rect(-600 + i * 20.0, 0, 20, 20, floorMaterial(), floorFilter())), any);
        }
        // A slab over the tiles under the last nine balls.
        Shape* slab = tiles->addShape(Polygon::rect(50, -2, 110, 2, floorMaterial(), floorFilter()));
        name(slab, any);
        world.add(tiles);
        addDroplet({-100, -60});
        for (int k = 0; k < 30; ++k) {
            // Neighbours touch, up to the last nine, which lie apart.
            auto body = Body::make(BodyType::Dynamic, {-560 + k * 10.5 + (k > 20 ? 400 : 0), -30.0 - 9 * (k % 3)});
            body->addShape(Circle::make(5 + k % 2, {}, waterMaterial(), waterBalls()));
            world.add(body);
            movers.push_back(body);
        }
        nameMovers(any);
        listen(any, true, [this](const InteractionCallback& cb, int a, int b) {
            if (cb.event == CbEvent::End) removalEnds.push_back(cb.shape1 == removing ? b : a);
        });
        const std::size_t sleeper = movers.size() - 1;  // alone, far to the right: it falls asleep
        for (int step = 1; step <= 400; ++step) {
            if (atStep) atStep(step);
            if (step == 150) {
                // The tile under the first resting balls.
                const auto tile = tiles->shapes()[3];
                removing = tile.get();
                removeNow(*tile, [&] { tiles->removeShape(*tile); });
            }
            if (step == 200) {
                const auto ball = movers[20];
                const auto shape = ball->shapes().front();
                removing = shape.get();
                removeNow(*shape, [&] { ball->removeShape(*shape); });
            }
            if (step == 250) {
                EXPECT_TRUE(movers[sleeper]->isSleeping());
                const auto shape = movers[sleeper]->shapes().front();
                removing = shape.get();
                removeNow(*shape, [&] { movers[sleeper]->setWorld(nullptr); });
            }
            if (step == 300) {
                const auto shape = movers[0]->shapes().front();
                removing = shape.get();
                removeNow(*shape, [&] { movers[0]->removeShape(*shape); });
            }
            if (step == 350) {
                removing = slab;
                removeNow(*slab, [&] { tiles->removeShape(*slab); });
            }
            gameStep(world);
            endStep(step);
        }
        chipmunkpairs::setShortcut(true);
    }
    const Shape* removing = nullptr;
};

}  // namespace

// Answered from the shapes' own lists, the removals make Chipmunk's calls in Chipmunk's order:
// the ends of each removal come in the cache's order, and the run is the same to the bit as one
// whose removals walk the whole cache, with the same events.
TEST(PairCache, ARemovedShapesPairsLeaveTheCacheAsChipmunksWalkTakesThem) {
    const unsigned long long before = chipmunkpairs::shortcuts();
    RemovalRun walked(false);
    EXPECT_EQ(chipmunkpairs::shortcuts(), before);
    RemovalRun listed(true);
    EXPECT_GE(chipmunkpairs::shortcuts(), before + 4);
    ASSERT_TRUE(walked.slept);
    EXPECT_GE(walked.orderedRemovals, 2);
    EXPECT_GE(listed.orderedRemovals, 2);
    EXPECT_GE(listed.mostEnds, 6u);
    EXPECT_EQ(listed.events, walked.events);
    EXPECT_GT(walked.events.size(), 40u);
    ASSERT_EQ(listed.states.size(), walked.states.size());
    for (std::size_t i = 0; i < walked.states.size(); ++i) ASSERT_EQ(listed.states[i], walked.states[i]) << "value " << i;
}

// The process reset in the middle of a live world's run, with the removals' switch off: the
// switch is on again, and the world's removals after the reset are answered from the lists
// it kept (the spaces noted, the shapes' lists), the run the same to the bit as one that walks
// the whole cache throughout.
TEST(PairCache, TheProcessResetEndsTheSwitchAndKeepsALiveWorldsLists) {
    RemovalRun walked(false);
    RemovalRun reset(false, [](int step) {
        if (step == 175) chipmunkpairs::resetStatics();
    });
    EXPECT_EQ(chipmunkpairs::shortcuts(), 4u);  // the four removals after the reset
    EXPECT_EQ(reset.events, walked.events);
    ASSERT_EQ(reset.states.size(), walked.states.size());
    for (std::size_t i = 0; i < walked.states.size(); ++i) ASSERT_EQ(reset.states[i], walked.states[i]) << "value " << i;
}

// A list that cannot grow leaves its world's lists short of a pair: that world's removals
// walk the whole cache for as long as it lives, through a process reset too, and are right;
// the next world's are answered from its lists again.
TEST(PairCache, AListThatCannotGrowSendsOnlyItsWorldsRemovalsToTheWalk) {
    RemovalRun walked(false);
    chipmunkpairs::resetStatics();
    RemovalRun failed(true, [](int step) {
        if (step == 1) chipmunkpairs::failNextGrowth();
        if (step == 175) chipmunkpairs::resetStatics();
    });
    EXPECT_EQ(chipmunkpairs::shortcuts(), 0u);
    EXPECT_EQ(failed.events, walked.events);
    ASSERT_EQ(failed.states.size(), walked.states.size());
    for (std::size_t i = 0; i < walked.states.size(); ++i) ASSERT_EQ(failed.states[i], walked.states[i]) << "value " << i;
    RemovalRun next(true);
    EXPECT_EQ(chipmunkpairs::shortcuts(), 5u);
    EXPECT_EQ(next.events, walked.events);
}
