// The contact trackers: one begin for the first contact and one end for the last,
// the 0.2 s grace, owner matching, and the switchable forwarder.
#include <gtest/gtest.h>

#include "DropletWorld.h"
#include "constants/EnumCbType.h"
#include "events/CollisionWaterEvent.h"
#include "game/collisions/CollisionObject.h"
#include "game/collisions/CollisionWaterVs.h"

namespace tristate {
namespace {

using engine::physics::Body;
using engine::physics::BodyType;
using engine::physics::Circle;
using engine::physics::InteractionType;
using testing::DropletWorld;

// The object that owns the shapes of an id, as a droplet owns its own.
engine::physics::Owner ownerOf(int id) {
    static int owners[128];
    return &owners[id];
}

// A kinematic sensor disc of the given owner id and callback type.
std::shared_ptr<Body> sensorDisc(DropletWorld& w, int id, engine::physics::CbType type, double x, double y) {
    auto body = Body::make(BodyType::Kinematic, {x, y});
    auto c = Circle::make(5);
    c->setSensorEnabled(true);
    c->cbTypes().add(type);
    c->userData().set("thisQuantity", id);
    c->setOwner(ownerOf(id));
    body->addShape(c);
    w.world.add(body);
    return body;
}

struct Counter {
    int begins = 0, ends = 0;
};

TEST(CollisionWaterVs, FirstBeginLastEndAndTheGrace) {
    DropletWorld w;
    w.staticBox(0, 0, 20, 20, EnumCbType::FLOOR_TYPE);
    w.staticBox(18, 0, 20, 20, EnumCbType::FLOOR_TYPE);
    auto mine = sensorDisc(w, 7, EnumCbType::COLLISION_SENSOR_TYPE, 9, -100);
    auto other = sensorDisc(w, 8, EnumCbType::COLLISION_SENSOR_TYPE, 9, 0);  // another droplet's
    CollisionWaterVs t(7, ownerOf(7), EnumCbType::COLLISION_SENSOR_TYPE, EnumCbType::FLOOR_TYPE,
                       std::string(CollisionWaterEvent::BEGIN_WATER_VS_FLOOR),
                       std::string(CollisionWaterEvent::END_WATER_VS_FLOOR));
    Counter c;
    t.addEventListener(CollisionWaterEvent::BEGIN_WATER_VS_FLOOR, [&](auto&) { ++c.begins; });
    t.addEventListener(CollisionWaterEvent::END_WATER_VS_FLOOR, [&](auto&) { ++c.ends; });
    w.tick();
    EXPECT_EQ(c.begins, 0);  // the other owner's contacts are not counted
    EXPECT_FALSE(t.isCollision);

    mine->setPosition({9, 0});  // touches both boxes
    w.tick();
    EXPECT_EQ(c.begins, 1);
    EXPECT_EQ(t.contactCount(), 2);
    EXPECT_TRUE(t.isCollision && t.canCollision);

    mine->setPosition({-8, 0});  // only the first box
    w.tick();
    EXPECT_EQ(c.ends, 0);
    mine->setPosition({9, -100});
    w.tick();
    EXPECT_EQ(c.ends, 1);
    EXPECT_FALSE(t.isCollision);
    EXPECT_TRUE(t.canCollision);  // grace
    // Landing again within the grace: a new begin, but the grace still runs out.
    w.ticks(4);
    mine->setPosition({9, 0});
    w.tick();
    EXPECT_EQ(c.begins, 2);
    w.ticks(6);
    EXPECT_TRUE(t.isCollision);
    EXPECT_FALSE(t.canCollision);

    // After a jump the level clears the grace: it stays false until the next first contact.
    mine->setPosition({9, -100});
    w.tick();
    t.clearOutTween();
    t.canCollision = false;
    w.ticks(20);
    EXPECT_FALSE(t.canCollision);
    (void)other;
}

TEST(CollisionWaterVs, GraceRunsOutDuringAPause) {
    DropletWorld w;
    w.staticBox(0, 0, 20, 20, EnumCbType::FLOOR_TYPE);
    auto mine = sensorDisc(w, 3, EnumCbType::COLLISION_SENSOR_TYPE, 0, 0);
    CollisionWaterVs t(3, ownerOf(3), EnumCbType::COLLISION_SENSOR_TYPE, EnumCbType::FLOOR_TYPE, "b", "e");
    w.tick();
    mine->setPosition({0, -100});
    w.tick();
    Options::inPause = true;  // the world stops, the tweening clock goes on
    DropletWorld::advance(0.21);
    EXPECT_FALSE(t.canCollision);
    t.dispose();
    EXPECT_EQ(w.world.listenerCount(), 0u);
}

TEST(CollisionObject, CountsSwitchesAndForwards) {
    DropletWorld w;
    w.staticBox(0, 0, 20, 20, EnumCbType::FLOOR_TYPE);
    auto mine = sensorDisc(w, 5, EnumCbType::COLLISION_GAS_SENSOR_TYPE, 0, -100);
    int begins = 0, ends = 0, ongoing = 0;
    CollisionObject o(
        5, ownerOf(5), InteractionType::Sensor, {EnumCbType::COLLISION_GAS_SENSOR_TYPE}, {EnumCbType::FLOOR_TYPE},
        [&](auto&) { ++begins; }, [&](auto&) { ++ends; }, [&](auto&) { ++ongoing; });
    mine->setPosition({0, 0});
    w.ticks(3);
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ongoing, 2);
    EXPECT_TRUE(o.isCollision);
    // Off during a contact: no end handler; nothing while off.
    o.offListener();
    mine->setPosition({0, -100});
    w.ticks(2);
    EXPECT_EQ(ends, 0);
    EXPECT_FALSE(o.isCollision);
    o.onListener();
    mine->setPosition({0, 0});
    w.tick();
    mine->setPosition({0, -100});
    w.tick();
    EXPECT_EQ(begins, 2);
    EXPECT_EQ(ends, 1);

    // Without an end handler the count only grows: the begin handler runs once.
    int onlyBegins = 0;
    CollisionObject up(5, ownerOf(5), InteractionType::Sensor, {EnumCbType::COLLISION_GAS_SENSOR_TYPE}, {EnumCbType::FLOOR_TYPE},
                       [&](auto&) { ++onlyBegins; });
    for (int i = 0; i < 3; ++i) {
        mine->setPosition({0, 0});
        w.tick();
        mine->setPosition({0, -100});
        w.tick();
    }
    EXPECT_EQ(onlyBegins, 1);

    // Body mode reads the id from the body.
    auto bodyOwned = sensorDisc(w, 99, EnumCbType::COLLISION_GAS_SENSOR_TYPE, 0, -100);
    bodyOwned->userData().set("thisQuantity", 6);
    bodyOwned->setOwner(ownerOf(6));
    int bodyBegins = 0;
    CollisionObject cast(6, ownerOf(6), InteractionType::Sensor, {EnumCbType::COLLISION_GAS_SENSOR_TYPE},
                         {EnumCbType::FLOOR_TYPE}, [&](auto&) { ++bodyBegins; });
    cast.changeToCastBody();
    bodyOwned->setPosition({0, 0});
    w.tick();
    EXPECT_EQ(bodyBegins, 1);
    o.dispose();
    up.dispose();
    cast.dispose();
    EXPECT_EQ(w.world.listenerCount(), 0u);
}

}  // namespace
}  // namespace tristate
