// The insect on its own: droplets fall into its sensor from either side.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "ObjectWorld.h"
#include "game/Objects/npc/FirstNPC.h"
#include "game/hero/AngryWaterBoy.h"

namespace tristate {
namespace {

using engine::physics::Vec2;
using testing::ObjectWorld;
using testing::toState;

// The insect's box: centre (500, 500), 80 x 40, standing on the floor (top at 520).
constexpr double kX = 500, kY = 500, kW = 80, kH = 40;

struct InsectWorld : ObjectWorld {
    std::shared_ptr<FirstNPC> insect;
    // The velocities right after the insect's handler ran (listeners hear in order of addition).
    Vec2 ballVelocity, centreVelocity;
    int kicksSeen = 0;
    std::shared_ptr<engine::physics::InteractionListener> spy;

    explicit InsectWorld(Vec2 next = {kX, kY}, double nextTime = 0) {
        floorBox(500, 540, 1200, 40);
        insect = BaseObject::create<FirstNPC>("firstNPC", kX, kY, kW, kH, next, nextTime);
        if (insect->visual) skeletons.push_back(insect->visual);
        spy = engine::physics::InteractionListener::make(
            engine::physics::CbEvent::Begin, engine::physics::InteractionType::Sensor,
            engine::physics::OptionType{EnumCbType::WATER_TYPE, EnumCbType::ANGRY_WATER_TYPE},
            engine::physics::OptionType{EnumCbType::FIRST_NPC_TYPE}, [this](const engine::physics::InteractionCallback& cb) {
                WaterBoy* d = WaterBoy::fromUserData(cb.shape1->userData());
                const int kicks = int(std::count(sounds.begin(), sounds.end(), std::string("Angry Bug")));
                if (!d || kicks == kicksSeen) return;
                kicksSeen = kicks;
                ballVelocity = d->ballBodyList.front()->velocity();
                centreVelocity = d->ballSensor->velocity();
            });
        world.addListener(spy);
    }
    ~InsectWorld() {
        if (insect) insect->dispose();
    }
    int count(const std::string& sound) const { return int(std::count(sounds.begin(), sounds.end(), sound)); }
    // A droplet dropped into the sensor from that side.
    WaterBoy& dropped(bool fromLeft, int state = TermometrState::WATER, bool big = false) {
        auto& w = make(fromLeft ? kX - 60 : kX + 60, kY - 90);
        toState(*w.termometr, state);
        w.termometr->isBig = big;
        return w;
    }
};

TEST(FirstNPC, KickVelocitiesAndIdles) {
    const double d = M_PI / 180;
    struct Case {
        Vec2 v;
        double speed, degrees;
    } cases[] = {
        {FirstNPC::GO_LEFT_OUT, 900, -130},     {FirstNPC::GO_LEFT_OUT_SENSOR, 700, -130},
        {FirstNPC::GO_RIGHT_OUT, 900, -50},     {FirstNPC::GO_RIGHT_OUT_SENSOR, 700, -50},
        {FirstNPC::GO_LEFT_BIG_OUT, 450, -130}, {FirstNPC::GO_LEFT_BIG_OUT_SENSOR, 350, -130},
        {FirstNPC::GO_RIGHT_BIG_OUT, 450, -50}, {FirstNPC::GO_RIGHT_BIG_OUT_SENSOR, 350, -50},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(c.v.x, c.speed * std::cos(c.degrees * d), 1e-9);
        EXPECT_NEAR(c.v.y, c.speed * std::sin(c.degrees * d), 1e-9);
    }
    EXPECT_NEAR(FirstNPC::GO_LEFT_OUT.x, -578.51, 0.005);
    EXPECT_NEAR(FirstNPC::GO_LEFT_OUT.y, -689.44, 0.005);
    EXPECT_NEAR(FirstNPC::GO_RIGHT_OUT_SENSOR.x, 449.95, 0.005);
    for (auto [r, idle] :
         {std::pair{0.0, "idle0"}, {0.3299, "idle0"}, {0.33, "idle1"}, {0.6599, "idle1"}, {0.66, "idle2"}, {0.999, "idle2"}})
        EXPECT_EQ(FirstNPC::idleFor(r), idle) << r;
}

// A droplet falling in from either side is stopped and flung up and back to its side;
// the other balls' contacts meet the kick states and do nothing; ice is kicked like
// liquid, gas is ignored, and an enemy droplet is kicked too.
TEST(FirstNPC, KicksDropletsBackToTheSideTheyCameFrom) {
    struct Case {
        const char* name;
        bool fromLeft;
        int state;
        bool enemy;
        int kicks;
        const char* kickState;
        Vec2 balls, centre;
        bool mirrored;
    } cases[] = {
        {"liquid from the left", true, TermometrState::WATER, false, 1, "getoutL", FirstNPC::GO_LEFT_OUT,
         FirstNPC::GO_LEFT_OUT_SENSOR, false},
        {"liquid from the right", false, TermometrState::WATER, false, 1, "getoutR", FirstNPC::GO_RIGHT_OUT,
         FirstNPC::GO_RIGHT_OUT_SENSOR, false},
        {"ice from the left", true, TermometrState::ICE, false, 1, "getoutL", FirstNPC::GO_LEFT_OUT, FirstNPC::GO_LEFT_OUT_SENSOR,
         false},
        {"gas", true, TermometrState::GAS, false, 0, "", {}, {}, false},
        {"enemy from the right", false, TermometrState::WATER, true, 1, "getoutR", FirstNPC::GO_RIGHT_OUT,
         FirstNPC::GO_RIGHT_OUT_SENSOR, false},
    };
    for (const auto& c : cases) {
        InsectWorld f;
        std::shared_ptr<AngryWaterBoy> enemy;
        if (c.enemy) {
            f.make(150, 480);  // the player elsewhere, for the frame calls
            enemy = AngryWaterBoy::make(kX + 60, kY - 90);
            if (c.state == TermometrState::GAS) toState(*enemy->termometr, c.state);
        } else {
            f.dropped(c.fromLeft, c.state);
        }
        std::string seen;
        for (int i = 0; i < 40 && f.kicksSeen == 0; ++i) {
            f.frame();
            if (enemy) enemy->updateWaterBoy();
        }
        if (c.kicks == 0) {
            f.frames(40);
            if (c.state == TermometrState::GAS) toState(*f.droplet->termometr, TermometrState::GAS);
            EXPECT_EQ(f.count("Angry Bug"), 0) << c.name;
            EXPECT_EQ(f.insect->nowState.rfind("idle", 0), 0u) << c.name;
            continue;
        }
        ASSERT_EQ(f.kicksSeen, 1) << c.name;
        EXPECT_EQ(f.insect->nowState, c.kickState) << c.name;
        EXPECT_EQ(f.insect->mirrored(), c.mirrored) << c.name;
        EXPECT_NEAR(f.ballVelocity.x, c.balls.x, 1e-9) << c.name;
        EXPECT_NEAR(f.ballVelocity.y, c.balls.y, 1e-9) << c.name;
        EXPECT_NEAR(f.centreVelocity.x, c.centre.x, 1e-9) << c.name;
        EXPECT_NEAR(f.centreVelocity.y, c.centre.y, 1e-9) << c.name;
        EXPECT_EQ(f.count("Angry Bug"), 1) << c.name << ": the other balls find it kicking";
        // "getout3", then "aggresive_left" (mirrored for the right), then an idle.
        ASSERT_TRUE(f.until([&] { return f.insect->nowState.rfind("aggresive", 0) == 0; }, 120)) << c.name;
        EXPECT_EQ(f.insect->mirrored(), !c.fromLeft) << c.name;
        ASSERT_TRUE(f.until([&] { return f.insect->nowState.rfind("idle", 0) == 0; }, 120)) << c.name;
        EXPECT_FALSE(f.insect->mirrored()) << c.name;
        if (enemy) enemy->dispose();
    }
}

// The first big droplet scares the insect: the scared animation, then one run (or a
// flight for a vertical move) to the next point, during which nothing is kicked; a later
// big droplet is kicked at half speed. A next point that is its own place gives no move
// and no endless scared loop: it idles and reacts again.
TEST(FirstNPC, TheFirstBigDropletScaresItOffToItsNextPoint) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        Vec2 next;
        double nextTime;
        bool fromLeft;
        const char* scared;
        const char* run;  // "" for no move
        bool loop;
    } cases[] = {
        {"run right", {kX + 300, kY}, 1, true, "scared_Left", "run_Right", true},
        {"run, scared from the right", {kX - 300, kY}, 1, false, "scared_Right", "run_Left", true},
        {"single step", {kX + 300, kY}, 0, true, "scared_Left", "run_Right", true},
        {"fly up", {kX, kY - 200}, 1, true, "scared_Left", "fly", false},
        {"nowhere to go", {kX, kY}, 1, true, "scared_Left", "", false},
        {"not a number", {nan, nan}, 1, true, "scared_Left", "", false},
    };
    for (const auto& c : cases) {
        InsectWorld f(c.next, c.nextTime);
        auto& w = f.dropped(c.fromLeft, TermometrState::WATER, true);
        ASSERT_TRUE(f.until([&] { return !f.insect->isFirstOut(); }, 40)) << c.name;
        EXPECT_EQ(f.insect->nowState, c.scared) << c.name;
        EXPECT_EQ(f.count("Scared Bug"), 1) << c.name;
        EXPECT_EQ(std::count(f.bus.begin(), f.bus.end(), std::string("scaredBug")), 1) << c.name;
        EXPECT_TRUE(f.insect->out()) << c.name;
        EXPECT_EQ(f.count("Angry Bug"), 0) << c.name;
        const double delay = f.insect->delayScared();
        EXPECT_GT(delay, 0) << c.name;
        const bool moves = std::string(c.run) != "";
        if (moves) {
            ASSERT_TRUE(f.until([&] { return f.insect->nowState == c.run; }, int(delay * 48) + 4)) << c.name;
            EXPECT_EQ(f.count("Bug Grumbling"), 1) << c.name;
            EXPECT_EQ(std::count(f.loops.begin(), f.loops.end(), std::string("Bug Step 1")), c.loop ? 1 : 0) << c.name;
            ASSERT_TRUE(f.until([&] { return !f.insect->out(); }, int(c.nextTime * 48) + 4)) << c.name;
            EXPECT_NEAR(f.insect->position().x, c.next.x, 1e-9) << c.name;
            EXPECT_NEAR(f.insect->position().y, c.next.y, 1e-9) << c.name;
            EXPECT_NEAR(f.insect->sensorAround()->position().x, c.next.x, 1e-9) << c.name;
            EXPECT_EQ(f.count("Bug Grunt"), c.loop ? 1 : 0) << c.name;
        } else {
            f.frames(int(delay * 48) + 4);
            EXPECT_FALSE(f.insect->out()) << c.name;
            EXPECT_DOUBLE_EQ(f.insect->position().x, kX) << c.name;
        }
        EXPECT_EQ(f.count("Angry Bug"), 0) << c.name << ": nothing kicked while scared";
        // It idles; the run or flight never repeats once it is there.
        ASSERT_TRUE(f.until([&] { return f.insect->nowState.rfind("idle", 0) == 0; }, 120)) << c.name;
        f.frames(96);
        EXPECT_NE(f.insect->nowState, c.scared) << c.name;
        EXPECT_TRUE(f.insect->nowState.rfind("idle", 0) == 0 || f.insect->nowState.rfind("get", 0) == 0 ||
                    f.insect->nowState.rfind("aggresive", 0) == 0)
            << c.name << ": " << f.insect->nowState;
        // A big droplet later is kicked at half speed.
        f.droplet->dispose();
        const Vec2 at = f.insect->position();
        f.make(at.x - 60, at.y - 90);
        f.droplet->termometr->isBig = true;
        ASSERT_TRUE(f.until([&] { return f.kicksSeen == 1; }, 60)) << c.name;
        EXPECT_NEAR(f.ballVelocity.x, FirstNPC::GO_LEFT_BIG_OUT.x, 1e-9) << c.name;
        EXPECT_NEAR(f.centreVelocity.y, FirstNPC::GO_LEFT_BIG_OUT_SENSOR.y, 1e-9) << c.name;
        EXPECT_EQ(f.count("Scared Bug"), 1) << c.name << ": the scare happens once";
        (void)w;
    }
}

// The level's pause holds the insect's run (and its skeleton) where it is; the resume
// lets it go on to its next point.
TEST(FirstNPC, APauseHoldsTheRun) {
    InsectWorld f({kX + 300, kY}, 2);
    f.dropped(true, TermometrState::WATER, true);
    ASSERT_TRUE(f.until([&] { return f.insect->nowState == "run_Right"; }, 48 * 3));
    f.frames(24);  // a quarter of the way
    const double at = f.insect->position().x;
    EXPECT_GT(at, kX);
    f.pauses.pause();
    f.frames(48 * 3);
    EXPECT_DOUBLE_EQ(f.insect->position().x, at) << "held by the pause";
    EXPECT_TRUE(f.insect->out());
    EXPECT_DOUBLE_EQ(f.insect->visual->playbackRate(), 0);
    f.pauses.resume();
    ASSERT_TRUE(f.until([&] { return !f.insect->out(); }, 48 * 2));
    EXPECT_NEAR(f.insect->position().x, kX + 300, 1e-9);
}

TEST(FirstNPC, NamesCountForTheWholeRunAndDisposalReleasesEverything) {
    InsectWorld f;
    auto second = BaseObject::create<FirstNPC>("firstNPC", 100, 100, 20, 20, Vec2{100, 100}, 0);
    EXPECT_EQ(f.insect->personalName(), "FirstNPC1");
    EXPECT_EQ(second->personalName(), "FirstNPC2");
    EXPECT_EQ(f.insect->body()->userData().value<std::string>("name", ""), "firstNPC");
    EXPECT_TRUE(f.insect->body()->shapes().front()->cbTypes().has(EnumCbType::FLOOR_TYPE));
    ASSERT_NE(f.insect->visual, nullptr);
    EXPECT_NEAR(f.insect->visual->y(), kY + kH / 2 + 4, 1e-4);
    const std::size_t listeners = f.world.listenerCount();
    second->dispose();
    EXPECT_EQ(f.world.listenerCount(), listeners - 1);
    EXPECT_EQ(second->visual, nullptr);
    EXPECT_EQ(second->body()->world(), nullptr);
    EXPECT_EQ(second->sensorAround(), nullptr);
}

}  // namespace
}  // namespace tristate
