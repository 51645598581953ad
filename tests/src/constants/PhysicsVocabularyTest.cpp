/*
 * Checks the shared physics constants: which collision filters interact, that enemy sensors get
 * filters of their own, and that callback types and materials keep their values. The filters are
 * shared records reached through pointers, so a change to one would reach whatever else uses it.
 * The rule table therefore runs against the real constants, and the enemy filter test makes sure
 * that creating a new filter leaves the shared one as it was.
 */
#include <gtest/gtest.h>

#include <set>

#include "constants/CollisionFilterType.h"
#include "constants/EnumCbType.h"
#include "constants/FloorPhysicType.h"
#include "constants/MaterialType.h"

namespace tristate {
namespace {

using F = CollisionFilterType;

// Collision, sensing and fluid flow are decided separately, so a pair may refuse one and allow
// another.
enum class Kind { Collision, Sensor, Fluid };

// Puts the question to a about b. The rule should not depend on that order, which is why the table
// test also calls it with the arguments swapped.
bool interact(const F::FilterPtr& a, const F::FilterPtr& b, Kind kind) {
    switch (kind) {
        case Kind::Collision: return a->shouldCollide(*b);
        case Kind::Sensor: return a->shouldSense(*b);
        case Kind::Fluid: return a->shouldFlow(*b);
    }
    // An enum class can hold a value outside its enumerators, so the function still needs a result
    // after the switch.
    return false;
}

TEST(PhysicsVocabulary, InteractionRuleBetweenLevelFilters) {
    struct Case {
        const char* what;
        F::FilterPtr a, b;
        Kind kind;
        bool expected;
    };
    // Liquid balls and the sponge appear twice with opposite answers: they do not collide, yet the
    // fluid acts on them. Changing a group or mask to mend one row can therefore break another row
    // with the same filters.
    const Case cases[] = {
        {"liquid balls pass the solid sponge", F::WATER_BALLS_FILTER, F::SPONGE_COLLISION_FILTER, Kind::Collision, false},
        {"liquid balls are slowed by the sponge fluid", F::WATER_BALLS_FILTER, F::SPONGE_COLLISION_FILTER, Kind::Fluid, true},
        {"ice or gas balls rest on the sponge", F::WATER_BALLS_FILTER_NO_WATER, F::SPONGE_COLLISION_FILTER, Kind::Collision,
         true},
        {"liquid balls stand on the floor", F::WATER_BALLS_FILTER, F::FLOOR_COLLISION_FILTER, Kind::Collision, true},
        {"rotating objects pass the floor", F::SPIDER_WEB_FILTER, F::FLOOR_COLLISION_FILTER, Kind::Collision, false},
        {"rotating objects hit droplets", F::SPIDER_WEB_FILTER, F::WATER_BALLS_FILTER, Kind::Collision, true},
        {"rotating objects hit the border", F::SPIDER_WEB_FILTER, F::BORDER_FLOOR_COLLISION_FILTER, Kind::Collision, true},
        {"drops pass the border", F::BIG_WATER_FILTER, F::BORDER_FLOOR_COLLISION_FILTER, Kind::Collision, false},
        {"drops land on the floor", F::BIG_WATER_FILTER, F::FLOOR_COLLISION_FILTER, Kind::Collision, true},
        {"drops land on webs", F::BIG_WATER_FILTER, F::SPIDER_WEB_FILTER, Kind::Collision, true},
        {"drops land on droplets", F::BIG_WATER_FILTER, F::WATER_BALLS_FILTER, Kind::Collision, true},
        {"ball sensors sense each other", F::WATER_FILTER, F::WATER_FILTER, Kind::Sensor, true},
        {"a ball sensor does not sense a tile sensor", F::WATER_FILTER, F::SENSOR_FILTER_IN, Kind::Sensor, false},
        {"balls sense tile sensors", F::WATER_BALLS_FILTER, F::SENSOR_FILTER_IN, Kind::Sensor, true},
        {"a sun ray finds tile sensors", F::SENSOR_FILTER, F::SENSOR_FILTER_IN, Kind::Sensor, true},
        {"a sun ray skips the floor", F::SENSOR_FILTER, F::FLOOR_COLLISION_FILTER, Kind::Sensor, false},
        {"a sun ray skips droplets", F::SENSOR_FILTER, F::WATER_BALLS_FILTER, Kind::Sensor, false},
        {"the gun collides with nothing", F::CANNON_GUN_FILTER, F::FLOOR_COLLISION_FILTER, Kind::Collision, false},
        {"the bounce body touches nothing", F::bounceBodyFilter(), F::WATER_BALLS_FILTER, Kind::Collision, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(interact(c.a, c.b, c.kind), c.expected) << c.what;
        // A filter pair has no first or second side, so a group set without the matching mask on
        // the other filter would show up as a difference between the two calls.
        EXPECT_EQ(interact(c.b, c.a, c.kind), c.expected) << c.what << " (swapped)";
    }
}

TEST(PhysicsVocabulary, EnemyBallSensorFilterIsItsOwnRecord) {
    // Read before the enemy filter exists, so the comparison further down shows whether making one
    // altered the shared record.
    const std::uint32_t group = F::WATER_FILTER->sensorGroup;
    auto enemy = F::enemyBallSensorFilter();
    EXPECT_NE(enemy.get(), F::WATER_FILTER.get());
    // The first filter is still held by enemy, so the second cannot reuse its address, and
    // different pointers do mean different records.
    EXPECT_NE(enemy.get(), F::enemyBallSensorFilter().get());
    EXPECT_EQ(enemy->sensorGroup, 1u);
    EXPECT_EQ(enemy->sensorMask, engine::physics::InteractionFilter::kAll);
    EXPECT_EQ(F::WATER_FILTER->sensorGroup, group);
    // An enemy's ball sensor senses the player's ball sensor, whose own filter is unchanged.
    EXPECT_FALSE(F::WATER_FILTER->shouldSense(*F::SENSOR_FILTER_IN));
    // With a mask of kAll the enemy's side accepts any group, so the outcome rests on what the
    // other filter allows.
    EXPECT_TRUE(enemy->shouldSense(*F::WATER_BALLS_FILTER));
}

TEST(PhysicsVocabulary, CallbackTypesAreDistinctAndMaterialsHoldTheirValues) {
    // Equal ids would collapse in the set, so a size of 7 proves that all seven differ, the
    // engine's two built-in types included.
    const std::set<std::uint32_t> ids{EnumCbType::ALL_TYPE.id(),
                                      EnumCbType::FLOOR_TYPE.id(),
                                      EnumCbType::WATER_TYPE.id(),
                                      EnumCbType::PUZZLE_PART_TYPE.id(),
                                      EnumCbType::STONE_WHEEL.id(),
                                      engine::physics::CbType::ANY_BODY.id(),
                                      engine::physics::CbType::ANY_SHAPE.id()};
    EXPECT_EQ(ids.size(), 7u);
    const auto& small = *MaterialType::DYNAMIC_SMALL_WATER_MATERIAL;
    EXPECT_DOUBLE_EQ(small.density(), 10);
    EXPECT_DOUBLE_EQ(small.staticFriction(), 20);
    EXPECT_DOUBLE_EQ(MaterialType::FLOOR_MATERIAL->rollingFriction(), 0.042);
    EXPECT_DOUBLE_EQ(MaterialType::BASE_ISO_MATERIAL->elasticity(), 0.5);
    EXPECT_EQ(FloorPhysicType::DIRTY_DEATH, "dirtyDeath");
}

}  // namespace
}  // namespace tristate
