#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Filters.h"

using namespace engine::physics;
using namespace physics_test;

TEST(RayCast, NearestHitWithAndWithoutFilter) {
    World world({0, 1300});
    auto floor = Body::make(BodyType::Static);
    floor->addShape(Polygon::rect(0, 100, 50, 20, nullptr, floorFilter()));
    auto& tile = *floor->addShape(Polygon::rect(0, 200, 50, 20, nullptr, tileSensorIn()));
    tile.setSensorEnabled(true);
    auto droplet = Body::make(BodyType::Dynamic, {25, 50});
    droplet->addShape(Circle::make(10, {}, nullptr, waterBalls()));
    world.add(floor);
    world.add(droplet);
    Ray down{{25, 0}, {0, 2}, 1000};
    auto hit = world.rayCast(down);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->shape->body(), droplet.get());
    EXPECT_NEAR(hit->distance, 40, 1e-6);
    EXPECT_NEAR(hit->normal.y, -1, 1e-6);
    auto sun = sunRay();
    hit = world.rayCast(down, sun.get());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->shape, &tile);
    EXPECT_NEAR(hit->point.y, 200, 1e-6);
    EXPECT_FALSE(world.rayCast({{25, 0}, {0, 1}, 150}, sun.get()));
    EXPECT_FALSE(world.rayCast({{25, 0}, {0, 0}, 150}));
}

TEST(Distance, ClosestPointsBetweenCirclesAndPolygons) {
    auto body = [](Vec2 at, std::shared_ptr<Shape> s) {
        auto b = Body::make(BodyType::Dynamic, at);
        b->addShape(std::move(s));
        return b;
    };
    Vec2 pa, pb;
    auto c1 = body({0, 0}, Circle::make(5));
    auto c2 = body({20, 0}, Circle::make(3));
    EXPECT_NEAR(distanceBody(*c1, *c2, pa, pb), 12, 1e-9);
    EXPECT_NEAR(pa.x, 5, 1e-9);
    EXPECT_NEAR(pb.x, 17, 1e-9);

    auto box = body({0, 50}, Polygon::box(20, 20));
    auto dot = body({0, 0}, Circle::make(0.001));
    EXPECT_NEAR(distanceBody(*box, *dot, pa, pb), 40 - 0.001, 1e-6);
    EXPECT_NEAR(pa.y, 40, 1e-9);
    EXPECT_NEAR(pb.y, 0.001, 1e-9);

    auto box2 = body({30, 45}, Polygon::box(20, 20));
    EXPECT_NEAR(distanceBody(*box, *box2, pa, pb), 10, 1e-9);
    EXPECT_NEAR(pa.x, 10, 1e-9);
    EXPECT_NEAR(pb.x, 20, 1e-9);

    auto inside = body({5, 50}, Circle::make(2));
    double d = distanceBody(*box, *inside, pa, pb);
    EXPECT_LT(d, 0.0);
    EXPECT_NEAR(d, -7, 1e-6);

    auto empty = Body::make(BodyType::Static);
    EXPECT_TRUE(std::isinf(distanceBody(*box, *empty, pa, pb)));

    // Corners are taken in world coordinates, for a turned body and for a polygon of many corners.
    auto turned = body({0, 50}, Polygon::box(20, 20));
    turned->setRotation(M_PI / 4);
    EXPECT_NEAR(distanceBody(*turned, *dot, pa, pb), 50 - 10 * std::sqrt(2.0) - 0.001, 1e-6);
    std::vector<Vec2> ring;
    for (int k = 0; k < 24; ++k)
        ring.push_back({20 * std::cos(M_PI + 2 * M_PI * k / 24), 20 * std::sin(M_PI + 2 * M_PI * k / 24)});
    auto many = body({100, 0}, Polygon::make(ring));
    EXPECT_NEAR(distanceBody(*many, *dot, pa, pb), 80 - 0.001, 1e-6);
    EXPECT_NEAR(pa.x, 80, 1e-6);
}

TEST(RayCast, StartingInsideAShapeHitsTheNextOuterSurface) {
    World world;
    auto body = Body::make(BodyType::Static);
    body->addShape(Circle::make(10));
    body->addShape(Polygon::rect(30, -10, 20, 20));
    world.add(body);
    auto hit = world.rayCast({{0, 0}, {1, 0}, 100});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 30, 1e-9);
    EXPECT_NEAR(hit->normal.x, -1, 1e-9);
    EXPECT_FALSE(world.rayCast({{40, 0}, {1, 0}, 100}));
}

// Sleeping bodies sit with the static shapes in Chipmunk's static index: a ray still finds
// one far from every static shape, and a long ray that meets nothing ends at once.
TEST(RayCast, FindsSleepingBodiesFarFromTheStaticShapes) {
    World world({0, 0});
    auto floor = Body::make(BodyType::Static);
    floor->addShape(Polygon::rect(-50, 0, 100, 20));
    world.add(floor);
    auto ball = Body::make(BodyType::Dynamic, {10000, 0});
    ball->addShape(Circle::make(5));
    world.add(ball);
    for (int i = 0; i < 100 && !ball->isSleeping(); ++i) world.step(kStep);
    ASSERT_TRUE(ball->isSleeping());
    auto hit = world.rayCast({{9000, 0}, {1, 0}});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->shape, ball->shapes()[0].get());
    EXPECT_NEAR(hit->distance, 995, 1e-6);
    EXPECT_FALSE(world.rayCast({{0, -100}, {0, -1}}));
    hit = world.rayCast({{0, -100}, {0, 1}});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 100, 1e-6);
}

// The box where rays meet sleeping bodies follows them: a sleeper woken, moved far away and
// asleep again with no ray cast between, and a second body falling asleep beside the first.
TEST(RayCast, FollowsSleepersThatWakeAndSleepAgainElsewhere) {
    World world({0, 0});
    auto floor = Body::make(BodyType::Static);
    floor->addShape(Polygon::rect(-50, 0, 100, 20));
    world.add(floor);
    auto ball = Body::make(BodyType::Dynamic, {10000, 0});
    ball->addShape(Circle::make(5));
    world.add(ball);
    auto sleepAll = [&](std::initializer_list<Body*> bodies) {
        for (int i = 0; i < 200; ++i) {
            world.step(kStep);
            bool all = true;
            for (Body* b : bodies) all = all && b->isSleeping();
            if (all) return true;
        }
        return false;
    };
    ASSERT_TRUE(sleepAll({ball.get()}));
    ASSERT_TRUE(world.rayCast({{9000, 0}, {1, 0}}));
    ball->setPosition({-10000, 0});  // wakes it
    ASSERT_FALSE(ball->isSleeping());
    ASSERT_TRUE(sleepAll({ball.get()}));
    auto hit = world.rayCast({{-9000, 0}, {-1, 0}});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->shape, ball->shapes()[0].get());
    EXPECT_NEAR(hit->distance, 995, 1e-6);

    auto other = Body::make(BodyType::Dynamic, {0, 20000});
    other->addShape(Circle::make(5));
    world.add(other);
    ASSERT_TRUE(sleepAll({ball.get(), other.get()}));
    hit = world.rayCast({{0, 19000}, {0, 1}});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->shape, other->shapes()[0].get());
    EXPECT_TRUE(world.rayCast({{-9000, 0}, {-1, 0}}));
}

// A body given the static type goes into Chipmunk's static index with its shapes: a ray finds
// it far from the shapes that were static before, and in a world that had none.
TEST(RayCast, FindsABodyMadeStaticFarFromTheStaticShapes) {
    for (bool floorFirst : {true, false}) {
        World world({0, 0});
        if (floorFirst) {
            auto floor = Body::make(BodyType::Static);
            floor->addShape(Polygon::rect(-50, 0, 100, 20));
            world.add(floor);
        }
        auto body = Body::make(BodyType::Dynamic, {10000, 0});
        body->addShape(Circle::make(5));
        world.add(body);
        world.step(kStep);
        ASSERT_TRUE(world.rayCast({{9000, 0}, {1, 0}})) << floorFirst;
        body->setType(BodyType::Static);
        world.step(kStep);
        auto hit = world.rayCast({{9000, 0}, {1, 0}});
        ASSERT_TRUE(hit) << floorFirst;
        EXPECT_EQ(hit->shape, body->shapes()[0].get()) << floorFirst;
        EXPECT_NEAR(hit->distance, 995, 1e-6) << floorFirst;
    }
}

// A floor that grows past what the static tree holds moves into the static hash with the
// shapes of the bodies sleeping on it: rays and contacts find the old shapes, the sleeping
// ones and the new ones alike.
TEST(StaticIndex, ShapesKeptWhenTheFloorOutgrowsTheTree) {
    World world({0, 1300});
    auto floor = Body::make(BodyType::Static);
    floor->addShape(Polygon::rect(-50, 0, 100, 20));
    world.add(floor);
    auto sleeper = Body::make(BodyType::Dynamic, {0, -20});
    sleeper->addShape(Circle::make(5));
    world.add(sleeper);
    for (int i = 0; i < 200 && !sleeper->isSleeping(); ++i) world.step(kStep);
    ASSERT_TRUE(sleeper->isSleeping());
    const double rest = sleeper->position().y;

    // Tiles in rows far to the right, many more than the tree takes, in one later batch.
    auto tiles = Body::make(BodyType::Static);
    for (int i = 0; i < 3000; ++i) tiles->addShape(Polygon::rect(1000 + (i % 100) * 20.0, (i / 100) * 20.0, 18, 18));
    world.add(tiles);
    auto faller = Body::make(BodyType::Dynamic, {1009, -100});
    faller->addShape(Circle::make(5));
    world.add(faller);
    for (int i = 0; i < 150; ++i) world.step(kStep);
    EXPECT_NEAR(faller->position().y, -5, 1.0);  // on the first row of tiles

    auto hit = world.rayCast({{-200, sleeper->position().y}, {1, 0}});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->shape, sleeper->shapes()[0].get());
    hit = world.rayCast({{0, -100}, {0, 1}});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->shape, sleeper->shapes()[0].get());
    hit = world.rayCast({{30, -100}, {0, 1}});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->shape->body(), floor.get());
    hit = world.rayCast({{1500, -100}, {0, 1}});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->shape->body(), tiles.get());
    EXPECT_NEAR(hit->distance, 100, 1e-6);

    // Woken, the old sleeper still rests on the old floor.
    sleeper->setVelocity({0, 1});
    for (int i = 0; i < 60; ++i) world.step(kStep);
    EXPECT_NEAR(sleeper->position().y, rest, 0.5);
}
