// The finish flower and the start seed on their own: a droplet world with the sample
// pack's skeletons, no running level.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>

#include "DropletFixture.h"
#include "Options.h"
#include "SamplePack.h"
#include "game/Objects/seed/CheckPoint.h"
#include "game/Objects/seed/StartSeed.h"
#include "game/layers/LevelLayers.h"
#include "managers/PauseManager.h"

namespace tristate {
namespace {

using testing::DropletFixture;
using testing::SamplePack;

void toState(WaterTermometr& m, int state) {
    m.toDefault();
    for (int i = 0; i < 6; ++i) state == TermometrState::GAS ? m.addTick() : m.removeTick();
    if (state == TermometrState::WATER) m.toDefault();
}

struct FlowerWorld : DropletFixture {
    SamplePack pack;
    PauseManager pauses;
    FlowerWorld() {
        CheckPoint::setDefault();
        Options::pauseManager = &pauses;
        floorBox(500, 560, 1000, 40);
    }
    ~FlowerWorld() {
        for (auto& f : flowers) f->dispose();
        Options::pauseManager = nullptr;
    }
    // A liquid droplet resting on the floor at x 300.
    WaterBoy& restingDroplet() {
        auto& w = make(300, 500);
        frames(30);
        return w;
    }
    std::shared_ptr<CheckPoint> flower(double x, double y, double w, double h, bool isMain = true) {
        flowers.push_back(BaseObject::create<CheckPoint>("", x, y, w, h, isMain));
        return flowers.back();
    }
    std::vector<std::shared_ptr<CheckPoint>> flowers;
};

// No display framework runs here: the skeletons are advanced by hand with the tweens.
void animate(double seconds, std::initializer_list<SeedSkeleton::Ptr*> skeletons) {
    for (double t = 0; t < seconds; t += 1.0 / 30) {
        DropletFixture::advance(1.0 / 30);
        for (auto* s : skeletons)
            if (*s) (*s)->advanceTime(1.0 / 30);
    }
}

// The droplet rests inside a flower's rectangle in each state; only a liquid droplet
// that is not warming up and not dying is taken, and a taken one leaves the world.
TEST(CheckPoint, TakesOnlyALiquidDropletThatIsNotWarmingUp) {
    struct Case {
        const char* name;
        int state;
        int warmTicks;
        bool dies;
        bool taken;
    } cases[] = {
        {"water", TermometrState::WATER, 0, false, true},       {"ice", TermometrState::ICE, 0, false, false},
        {"gas", TermometrState::GAS, 0, false, false},          {"warming water", TermometrState::WATER, 2, false, false},
        {"dying water", TermometrState::WATER, 0, true, false},
    };
    for (const auto& c : cases) {
        FlowerWorld f;
        auto& w = f.restingDroplet();
        toState(*w.termometr, c.state);
        for (int i = 0; i < c.warmTicks; ++i) w.termometr->addTick();
        ASSERT_EQ(w.termometr->isToGas(), c.warmTicks > 0) << c.name;
        if (c.dies) w.doDie();
        auto flower = f.flower(200, 420, 200, 140);
        int completes = 0;
        flower->events.addEventListener("complete", EventCallback([&] { ++completes; }));
        f.frames(3);
        EXPECT_EQ(flower->isEnd(), c.taken) << c.name;
        EXPECT_EQ(flower->state(), c.taken ? CheckPoint::PRE_END : CheckPoint::IDLE) << c.name;
        if (!c.taken) continue;
        EXPECT_EQ(w.ballCompound->world(), nullptr) << c.name;
        animate(2, {&flower->visual});  // the closing animation ends
        EXPECT_EQ(flower->state(), CheckPoint::END) << c.name;
        EXPECT_EQ(completes, 1) << c.name;
    }
}

TEST(CheckPoint, AnIceDropletIsTakenOnTheStepItTurnsLiquid) {
    FlowerWorld f;
    auto& w = f.restingDroplet();
    toState(*w.termometr, TermometrState::ICE);
    auto flower = f.flower(200, 420, 200, 140);
    f.frames(5);
    EXPECT_FALSE(flower->isEnd());
    w.termometr->toDefault();
    f.frames(2);
    EXPECT_TRUE(flower->isEnd());
}

TEST(CheckPoint, FlowersAnswerOnlyTheirOwnShapeAndCountFromOne) {
    FlowerWorld f;
    f.restingDroplet();
    auto far = f.flower(700, 420, 100, 140);
    auto near = f.flower(200, 420, 200, 140);
    EXPECT_EQ(far->thisName(), "CheckPoint1");
    EXPECT_EQ(near->thisName(), "CheckPoint2");
    f.frames(3);
    EXPECT_FALSE(far->isEnd());
    EXPECT_TRUE(near->isEnd());
}

TEST(CheckPoint, AnInertFlowerHasOnlyItsPlace) {
    FlowerWorld f;
    f.restingDroplet();
    f.flowers.push_back(BaseObject::create<CheckPoint>("", 200, 420, 200, 140, true, false));
    auto& inert = *f.flowers.back();
    f.frames(3);
    EXPECT_FALSE(inert.isEnd());
    EXPECT_EQ(inert.visual, nullptr);
    EXPECT_EQ(inert.body(), nullptr);
    EXPECT_DOUBLE_EQ(inert.position().x, 200);
    EXPECT_EQ(inert.thisName(), "CheckPoint1");
}

// The end rule of the flower layer: the win when every main flower has ended. A flower
// takes the only droplet, so a main flower left unreached can never end: play stops
// then too, and the level is lost instead of waiting without a droplet.
TEST(CheckPointLayer, EndsPlayWhenTheDropletIsGone) {
    struct Case {
        const char* name;
        std::vector<bool> isMain;
        int reached;
        bool win, lost;
    } cases[] = {
        {"one main", {true}, 0, true, false},
        {"main reached, optional left", {true, false}, 0, true, false},
        {"all optional", {false, false}, 1, true, false},
        {"first of two main", {true, true}, 0, false, true},
        {"optional before the main", {true, false}, 1, false, true},
    };
    for (const auto& c : cases) {
        FlowerWorld f;
        CheckPointLayer layer;
        Options::checkPointLayer = &layer;
        for (std::size_t i = 0; i < c.isMain.size(); ++i)
            layer.someArr.push_back(
                BaseObject::create<CheckPoint>("", 100.0 + 300 * double(i), 100, 50, 50, bool(c.isMain[i]), false));
        Options::inGame = true;
        Options::isEnd = false;
        layer.someArr[std::size_t(c.reached)]->nowState = CheckPoint::PRE_END;
        layer.updateCheckPoint();
        EXPECT_EQ(layer.allCheckPointEnd, c.win) << c.name;
        EXPECT_EQ(layer.droppedWithoutWin, c.lost) << c.name;
        EXPECT_TRUE(Options::isEnd) << c.name;
        EXPECT_FALSE(Options::inGame) << c.name;
        Options::checkPointLayer = nullptr;
    }
}

TEST(StartSeed, DrawPointHangsBelowOrBesideTheStart) {
    struct Case {
        double r, x, y;
    } cases[] = {
        {0, 100, 240},
        {0.5, 100 - 40 * std::sin(0.5), 200 + 40 * std::cos(0.5)},
        {-0.5, 100 - 40 * std::sin(0.5), 200 + 40 * std::cos(0.5)},
        {std::acos(-1.0) / 2, 60, 200},
    };
    for (const auto& c : cases) {
        const auto p = StartSeed::drawPoint(100, 200, c.r);
        EXPECT_NEAR(p.x, c.x, 1e-9) << c.r;
        EXPECT_NEAR(p.y, c.y, 1e-9) << c.r;
    }
}

TEST(StartSeed, HeldUntilStartThenItsEventShowsTheDropletOnce) {
    FlowerWorld f;
    auto& w = f.make(300, 300, false);
    Options::waterBoy = &w;
    HeroStartLayer layer;  // no document: the default place, no seed
    layer.seeds.clear();
    auto seed = std::make_shared<StartSeed>(300, 320);
    ASSERT_NE(seed->visual, nullptr);
    layer.addSeed(seed);
    int completes = 0;
    seed->addEventListener("complete", EventCallback([&] { ++completes; }));
    // Held on the first frame of "start", also across a pause and resume.
    f.pauses.pause();
    f.pauses.resume();
    animate(2, {&seed->visual});
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(seed->visual->state().timeScale, 0.0f);
    layer.start();
    EXPECT_EQ(seed->nowState(), StartSeed::START);
    animate(1, {&seed->visual});
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(seed->nowState(), StartSeed::IDLE);
    EXPECT_EQ(layer.heroShows(), 1);
    // A second "complete" (a second timeline event) does not show the droplet again.
    seed->dispatchEvent("complete");
    EXPECT_EQ(layer.heroShows(), 1);
    animate(1, {&seed->visual});
    EXPECT_TRUE(w.isShown());
    layer.dispose();
    EXPECT_EQ(seed->visual, nullptr);
    Options::waterBoy = nullptr;
}

TEST(StartSeed, WithoutItsSkeletonsTheDropletComesAtOnce) {
    DropletFixture f;  // no asset pack: the seed has nothing to show
    auto& w = f.make(300, 300, false);
    Options::waterBoy = &w;
    HeroStartLayer layer;
    layer.seeds.clear();
    auto seed = std::make_shared<StartSeed>(300, 320);
    EXPECT_EQ(seed->visual, nullptr);
    layer.addSeed(seed);
    layer.start();
    EXPECT_EQ(layer.heroShows(), 1);
    f.advance(0.6);
    EXPECT_TRUE(w.isShown());
    layer.dispose();
    Options::waterBoy = nullptr;
}

}  // namespace
}  // namespace tristate
