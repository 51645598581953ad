// Sticky and to-water zones with droplets of each state.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "ObjectWorld.h"
#include "engine/runtime/Log.h"
#include "game/Objects/spiderweb/Spiderweb.h"
#include "game/Objects/sticky/StickyObject.h"
#include "svgUtil/svgToPath/RectModelNew.h"

namespace tristate {
namespace {

using testing::ObjectWorld;
using testing::toState;

int marks(const WaterBoy& w, int* most = nullptr) {
    int n = 0;
    for (const auto& b : w.ballBodyList) {
        const int m = b->shapes().front()->userData().value<int>("webJump", 0);
        n += m;
        if (most) *most = std::max(*most, m);
    }
    return n;
}

std::unique_ptr<StickyObject> zone(double x, double y, double w, double h, double rotation = 0) {
    auto m = RectModelNew::getRectModelNew("", x, y, w, h, rotation);
    auto z = std::make_unique<StickyObject>(*m, true);
    m->dispose();
    return z;
}

// Every state is marked inside a sticky zone; a falling liquid or ice droplet has moved
// less after the same time than without the zone (a cloud's rise is driven, and the
// fluid's lift adds to it).
TEST(StickyObject, SlowsAndMarksDropletsOfEveryState) {
    for (int state : {TermometrState::WATER, TermometrState::ICE, TermometrState::GAS}) {
        double travelled[2] = {0, 0};
        for (int withZone : {0, 1}) {
            ObjectWorld f;
            f.floorBox(500, 900, 1200, 40);
            auto z = withZone ? zone(500, 400, 400, 600) : nullptr;
            auto& w = f.make(500, 400);
            toState(*w.termometr, state);
            const double y0 = w.ballSensor->position().y;
            f.frames(24);
            travelled[withZone] = std::abs(w.ballSensor->position().y - y0);
            if (withZone) EXPECT_GT(marks(w), 0) << state;
            else EXPECT_EQ(marks(w), 0) << state;
            if (z) z->dispose();
            EXPECT_EQ(marks(w), 0) << state << ": the zone's disposal takes its marks";
        }
        if (state != TermometrState::GAS) {
            EXPECT_LT(travelled[1], 0.8 * travelled[0]) << state;
        }
    }
}

// A ball in a sticky zone and in a web's sticky strip at once carries both marks; they
// go when it has left both.
TEST(StickyObject, MarksOfAZoneAndAWebStripAddUp) {
    ObjectWorld f;
    f.floorBox(500, 900, 1200, 40);
    auto web = Spiderweb::make(300, 400, 400, 60);
    auto z = zone(500, 400, 400, 40);  // y 380 to 420: over the web's strip
    auto& w = f.make(500, 340);
    f.frames(70);
    int most = 0;
    marks(w, &most);
    EXPECT_EQ(most, 2);
    for (const auto& b : w.ballBodyList) b->setVelocity({0, -900});
    w.ballSensor->setVelocity({0, -900});
    f.frames(8);
    EXPECT_EQ(marks(w), 0);
    z->dispose();
    web->dispose();
}

TEST(Zones, RotatedRectsGiveRotatedZones) {
    ObjectWorld f;
    auto z = zone(100, 200, 80, 20, 0.5);
    ToWaterObj water(300, 200, 80, 20, -0.25);
    EXPECT_DOUBLE_EQ(z->stickyBody->rotation(), 0.5);
    EXPECT_DOUBLE_EQ(water.body->rotation(), -0.25);
    EXPECT_EQ(z->stickyBody->world(), Options::space);
    EXPECT_EQ(water.body->world(), Options::space);
    EXPECT_TRUE(z->polygon->fluidEnabled());
    EXPECT_TRUE(water.body->shapes().front()->sensorEnabled());
    EXPECT_TRUE(water.body->shapes().front()->cbTypes().has(EnumCbType::LEVEL_BORDER_TYPE));
    EXPECT_EQ(z->thisQuantity(), 1);
    // The anchor body kind stays out of the world.
    PhysicalAnchor anchor(60);
    EXPECT_EQ(anchor.body()->world(), nullptr);
    EXPECT_EQ(anchor.thisQuantity(), 1);
    const auto bounds = anchor.body()->shapes().front()->worldBounds();
    EXPECT_DOUBLE_EQ(bounds.minY, -10);
    EXPECT_DOUBLE_EQ(bounds.maxY, 0);
    z->dispose();
    water.dispose();
    EXPECT_EQ(water.body, nullptr);
}

// A to-water zone around the droplet: ice and gas turn back to water at once, a liquid
// droplet warming up is set back, a plain liquid one is left alone.
TEST(ToWaterObj, SendsADropletBackToWater) {
    struct Case {
        const char* name;
        int state;
        int warmTicks;
        bool reset;
    } cases[] = {
        {"gas", TermometrState::GAS, 0, true},
        {"ice", TermometrState::ICE, 0, true},
        {"warming water", TermometrState::WATER, 2, true},
        {"water", TermometrState::WATER, 0, false},
    };
    for (const auto& c : cases) {
        ObjectWorld f;
        auto& w = f.make(500, 300);
        toState(*w.termometr, c.state);
        for (int i = 0; i < c.warmTicks; ++i) w.termometr->addTick();
        engine::LogCapture log;
        ToWaterObj water(500, 300, 200, 200, 0);
        f.frames(2);
        EXPECT_TRUE(log.contains("toDefaultBorder")) << c.name;
        EXPECT_TRUE(w.termometr->isWater()) << c.name;
        EXPECT_EQ(w.termometr->nowHealth == 0, c.reset || c.warmTicks == 0) << c.name;
    }
}

}  // namespace
}  // namespace tristate
