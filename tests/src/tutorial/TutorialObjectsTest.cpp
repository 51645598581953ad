// The pictures of tutorial steps and the trigger boxes: where a picture goes for
// every kind of document matrix, who releases it, and how a droplet's shapes are
// counted by the boxes it passes through.
#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <string>
#include <vector>

#include "DropletFixture.h"
#include "Options.h"
#include "SamplePack.h"
#include "constants/StepStatus.h"
#include "game/hero/AngryWaterBoy.h"
#include "game/hero/SomeWaterBoy.h"
#include "managers/EventStatisticManager.h"
#include "managers/tutorial/Step.h"
#include "managers/tutorial/StepController.h"
#include "storage/AssetsStorage.h"
#include "svgUtil/svgToPath/RectModelNew.h"
#include "tutorial/InTutorialObject.h"
#include "tutorial/TriggerBoxPhysic.h"

namespace tristate {
namespace {

TEST(InTutorialObject, PlacementIsFiniteForEveryMatrixAndDegenerateOnesDoNotTurn) {
    const double quarter = std::acos(0.0);
    struct Case {
        Options::Matrix m;
        double x, y, rotation, signX, signY;
    };
    // A 40 x 20 picture at offset (10, 30).
    const Case cases[] = {
        {{1, 0, 0, 1, 100, 200}, 130, 240, 0, 1, 1},    // centre = offset + half size + translation
        {{-1, 0, 0, 1, 100, 200}, 70, 240, 0, -1, 1},   // mirrored: the signs flip the placement
        {{0, 0, 0, 0, 100, 200}, 130, 240, 0, 1, 1},    // c = d = 0: no NaN, no turn
        {{0, 1, -1, 0, 0, 0}, -20, 20, quarter, 1, 1},  // d = 0: a quarter turn by the sign of -c
        {{1, 0, -0.0, 0.0, 0, 0}, 30, 40, 0, 1, 1},     // signed zeros are still no turn
    };
    for (const auto& c : cases) {
        InTutorialObject record;
        record.offset = {10, 30};
        record.size = {40, 20};
        record.matrix = c.m;
        const auto p = record.placement();
        ASSERT_TRUE(p.has_value());
        EXPECT_TRUE(std::isfinite(p->x) && std::isfinite(p->y) && std::isfinite(p->rotation));
        EXPECT_NEAR(p->rotation, c.rotation, 1e-9) << c.m.a << " " << c.m.c << " " << c.m.d;
        EXPECT_EQ(p->signX, c.signX);
        EXPECT_EQ(p->signY, c.signY);
        if (c.rotation == 0) {
            EXPECT_NEAR(p->x, c.x, 1e-9);
            EXPECT_NEAR(p->y, c.y, 1e-9);
        }
    }
    InTutorialObject broken;
    broken.matrix = {1, 0, 0, 1, std::nan(""), 0};
    EXPECT_FALSE(broken.placement().has_value());
    broken.graphName = "swipe_up";
    EXPECT_EQ(broken.makePicture(), nullptr);  // left out, nothing placed at NaN
}

TEST(InTutorialObject, APictureHasOneOwnerAndIsReleasedOnce) {
    testing::SamplePack pack;
    auto texture = std::make_shared<InTutorialObject>();
    texture->graphName = "swipe_up";
    texture->size = {160, 64};
    auto anim = std::make_shared<InTutorialObject>();
    anim->animId = "Fingers";
    anim->graphName = "swipe_up";
    auto missing = std::make_shared<InTutorialObject>();
    missing->animId = "Fingers";
    missing->graphName = "no_such_animation";
    {
        Step step("1", Step::Records{texture, anim, missing}, nullptr, engine::formats::Value(), std::nullopt,
                  std::make_unique<StepController>());
        ASSERT_TRUE(step.controller()->onStart());
        EXPECT_EQ(step.status(), StepStatus::USE);
        ASSERT_TRUE(texture->image() && anim->anim());
        EXPECT_EQ(missing->anim(), nullptr);  // left out, and its lookup's reference given back
        EXPECT_EQ(step.visual->numChildren(), 2);
        EXPECT_FALSE(!AssetsStorage::skeletonJsonCountDictionary.count("Fingers"));
        EXPECT_EQ(texture->makePicture(), nullptr);  // made once only
        step.dispose();                              // the step's teardown releases the pictures...
        EXPECT_EQ(texture->image(), nullptr);
        EXPECT_EQ(anim->anim(), nullptr);
        EXPECT_TRUE(!AssetsStorage::skeletonJsonCountDictionary.count("Fingers"));
    }
    // ...and the reader's later dispose of the records finds nothing left to release.
    AssetsStorage::getSkeletonData("Fingers", std::string("Tutorial"));  // someone else holds the skeleton
    texture->dispose();
    anim->dispose();
    anim->dispose();
    EXPECT_FALSE(!AssetsStorage::skeletonJsonCountDictionary.count("Fingers"));  // that hold is untouched
    AssetsStorage::removeSkeletonJson("Fingers");
    EXPECT_TRUE(!AssetsStorage::skeletonJsonCountDictionary.count("Fingers"));
}

// Droplets falling through trigger boxes onto a floor below them.
struct Boxes : testing::DropletFixture {
    Boxes() {
        TriggerBoxPhysic::setDefault();
        Options::eventStatisticManager = std::make_shared<EventStatisticManager>();
        listener = EventCallback([this](const EventArgs& args) {
            std::string line = std::any_cast<std::string>(args.front());
            if (args.size() > 1) line += ":" + std::any_cast<std::string>(args[1]);
            events.push_back(line);
        });
        Options::eventStatisticManager->addDispatcherFunction(listener);
        floorBox(300, 700, 800, 40);
    }
    ~Boxes() { Options::eventStatisticManager.reset(); }
    int countOf(const std::string& line) const { return int(std::count(events.begin(), events.end(), line)); }
    std::vector<std::string> events;
    EventCallback listener;
};

TEST(TriggerBoxPhysic, ThePlayersShapesAreCountedAndBeginAndEndComeOnce) {
    Boxes w;
    auto rect1 = RectModelNew::getRectModelNew("1", 300, 400, 200, 60);
    auto rect2 = RectModelNew::getRectModelNew("2", 300, 410, 200, 60);  // overlaps box 1
    TriggerBoxPhysic box1(rect1.get()), box2(rect2.get()), inert(nullptr);
    EXPECT_EQ(box1.thisName(), "TriggerBoxPhysic1");
    EXPECT_EQ(box2.thisName(), "TriggerBoxPhysic2");
    EXPECT_EQ(inert.name(), "");
    EXPECT_EQ(inert.body(), nullptr);
    auto& droplet = w.make(300, 250);
    bool inside = false;
    for (int i = 0; i < 200 && !(inside && box1.count() == 0 && box2.count() == 0); ++i) {
        w.frame();
        inside = inside || box1.count() > 0;
    }
    EXPECT_TRUE(inside);
    EXPECT_EQ(box1.count(), 0);
    EXPECT_EQ(w.countOf("beginTriggerStep"), 2);  // once per box
    EXPECT_EQ(w.countOf("endTriggerStep"), 2);
    EXPECT_GE(w.countOf("triggerStep:1"), 2);  // once per shape that enters
    EXPECT_GE(w.countOf("triggerStep:2"), 2);
    EXPECT_EQ(w.countOf("angryTriggerStep:1"), 0);
    (void)droplet;

    // Removed boxes raise nothing; a second removal does nothing more.
    box1.dispose();
    box1.dispose();
    EXPECT_EQ(box1.name(), "");
    EXPECT_EQ(box1.body(), nullptr);
}

TEST(TriggerBoxPhysic, EnemiesRaiseTheirOwnEventAndHangingDropletsNothing) {
    Boxes w;
    auto enemyRect = RectModelNew::getRectModelNew("4", 600, 300, 200, 200);
    auto hangingRect = RectModelNew::getRectModelNew("5", 1000, 300, 200, 200);
    TriggerBoxPhysic enemyBox(enemyRect.get()), hangingBox(hangingRect.get());
    auto enemy = AngryWaterBoy::make(600, 300, 0, 0);
    auto hanging = SomeWaterBoy::make({1000, 300});
    w.ticks(5);
    EXPECT_GE(w.countOf("angryTriggerStep:4"), 1);
    EXPECT_EQ(enemyBox.count(), 0);
    EXPECT_EQ(w.countOf("beginTriggerStep"), 0);
    EXPECT_EQ(w.countOf("triggerStep:4") + w.countOf("triggerStep:5") + w.countOf("angryTriggerStep:5"), 0);
    EXPECT_EQ(hangingBox.count(), 0);
    enemy->dispose();
    hanging->dispose();
    w.ticks(2);
    EXPECT_EQ(w.countOf("endTriggerStep"), 0);
}

TEST(TriggerBoxPhysic, ABrokenSizeIsOneAndTheCounterRestartsWithTheLevel) {
    Boxes w;
    auto rect = RectModelNew::getRectModelNew("3", 100, 100, std::nan(""), -5);
    TriggerBoxPhysic box(rect.get());
    ASSERT_TRUE(box.body());
    const auto b = box.body()->bounds();
    EXPECT_NEAR(b.width(), 1, 1e-6);
    EXPECT_NEAR(b.height(), 1, 1e-6);
    TriggerBoxPhysic::setDefault();
    TriggerBoxPhysic next(rect.get());
    EXPECT_EQ(next.thisName(), "TriggerBoxPhysic1");
}

}  // namespace
}  // namespace tristate
