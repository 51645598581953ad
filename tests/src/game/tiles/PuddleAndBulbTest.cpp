// Puddles and bulbs in a droplet world with the sample pack's art, no running level.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "DropletFixture.h"
#include "Options.h"
#include "SamplePack.h"
#include "engine/display/Quad.h"
#include "engine/display/TextureAtlas.h"
#include "game/Objects/bulb/BulbDestroy.h"
#include "game/Objects/floor/InGameObject.h"
#include "game/hero/AngryWaterBoy.h"
#include "game/tiles/DirtyTilesGroup.h"
#include "game/tiles/TileOfSensor.h"
#include "game/tiles/TilesGroup.h"
#include "game/tiles/WaterTermometr.h"
#include "managers/PauseManager.h"
#include "storage/AssetsStorage.h"

namespace tristate {
namespace {

using testing::DropletFixture;
using testing::SamplePack;

struct PuddleWorld : DropletFixture {
    SamplePack pack;
    PauseManager pauses;
    PuddleWorld() {
        Options::pauseManager = &pauses;
        floorBox(500, 560, 1000, 40);
    }
    ~PuddleWorld() { Options::pauseManager = nullptr; }
    // A puddle row on the floor's top between x0 and x1.
    std::unique_ptr<DirtyTilesGroup> puddle(double x0, double x1) {
        auto list = std::make_shared<PWithRList>();
        for (double x = x0; x < x1; x += 42) list->push(PWithR::getPWithR(x, 540, 0));
        return std::make_unique<DirtyTilesGroup>(list, 42, 5);
    }
};

TEST(Puddles, ThePlayerDiesInAnyStateOthersPassAndAnEndedLevelIsLeftAlone) {
    struct Case {
        const char* name;
        int ticks;  // + heats, - cools
        bool ended, dies;
    } cases[] = {{"water", 0, false, true}, {"ice", -6, false, true}, {"gas", 6, false, true}, {"after the end", 0, true, false}};
    for (const auto& c : cases) {
        PuddleWorld w;
        auto& droplet = w.make(300, 500);
        w.frames(20);  // resting on the floor, then the puddle appears under it
        for (int i = 0; i < std::abs(c.ticks); ++i) c.ticks > 0 ? droplet.termometr->addTick() : droplet.termometr->removeTick();
        auto row = w.puddle(200, 420);
        Options::isEnd = c.ended;
        Options::isShowWindow = false;
        for (int i = 0; i < 90 && !droplet.isDie(); ++i) w.frame();
        EXPECT_EQ(droplet.isDie(), c.dies) << c.name;
        EXPECT_TRUE(Options::isShowWindow) << c.name;
        row->dispose();
    }
    // An enemy droplet touching a puddle is ignored.
    PuddleWorld w;
    auto enemy = AngryWaterBoy::make(300, 420);
    auto row = w.puddle(200, 420);
    Options::isShowWindow = false;
    row->tiles()[0]->touchedBy(enemy.get());
    EXPECT_FALSE(enemy->isDie());
    EXPECT_FALSE(Options::isShowWindow);
    row->dispose();
    enemy->dispose();
    // A size of 0 gives 50 x 20.
    DirtyTileOfSensor plain(PWithR::getPWithR(0, 0, 0), nullptr);
    EXPECT_DOUBLE_EQ(plain.width(), 50);
    EXPECT_DOUBLE_EQ(plain.height(), 20);
    ASSERT_TRUE(row->tiles().empty());
}

// Each row listens once for all its tiles and hands every contact to the tile it touched:
// the droplet resting on the second of two frozen rows is counted and cooled by that row only.
TEST(Rows, ARowHandsEachContactToItsOwnTile) {
    PuddleWorld w;
    auto& droplet = w.make(300, 500);
    w.frames(20);
    const std::size_t listeners = w.world.listenerCount();
    auto row = [](double x0, double x1) {
        auto list = std::make_shared<PWithRList>();
        for (double x = x0; x < x1; x += 28) list->push(PWithR::getPWithR(x, 540, 0));
        return std::make_unique<TilesGroup>("", TileOfSensor::DOWN, list, 28, 14);
    };
    auto far = row(600, 900);
    auto under = row(200, 400);
    EXPECT_EQ(w.world.listenerCount(), listeners + 4);  // two per row, whatever its length
    w.frames(10);
    const int k = droplet.termometr->thisQuantity();
    EXPECT_GT(under->tileQuantity(k), 0);
    EXPECT_EQ(far->tileQuantity(k), 0);
    EXPECT_EQ(droplet.termometr->inIceTile, under->tileQuantity(k));
    EXPECT_TRUE(under->coolingTimer(k));
    under->dispose();
    far->dispose();
    EXPECT_EQ(w.world.listenerCount(), listeners);
}

struct BulbWorld {
    SamplePack pack;
    std::shared_ptr<engine::display::Sprite> layer = std::make_shared<engine::display::Sprite>();
    std::shared_ptr<InGameObject> bulb(const std::string& form, std::optional<std::string> destroyId, float rotation = 0) {
        auto o = std::make_shared<InGameObject>();
        o->graphName = form;
        o->destroyId = std::move(destroyId);
        o->image = std::make_shared<engine::display::Image>(engine::display::Texture::fromColor(10, 10, 0xffffffff));
        o->image->setPosition(100, 200);
        o->image->setRotation(rotation);
        layer->addChild(o->image);
        return o;
    }
    static int holds() {
        auto it = AssetsStorage::skeletonJsonCountDictionary.find(BulbDestroy::SKELETON);
        return it == AssetsStorage::skeletonJsonCountDictionary.end() ? 0 : it->second;
    }
    ~BulbWorld() { BulbDestroy::clear(); }
};

TEST(Bulbs, ABreakReplacesThePictureAndRemovesItselfWhenItsAnimationHasRun) {
    BulbWorld w;
    auto a = w.bulb("bulb_form_12", std::nullopt);
    auto b = w.bulb("bulb_form_13", std::nullopt, 0.5f);
    BulbDestroy::addBulb(*a);
    BulbDestroy::addBulb(*b);
    EXPECT_EQ(a->image, nullptr);
    EXPECT_EQ(w.layer->numChildren(), 0);
    EXPECT_EQ(BulbDestroy::activeBreaks(), 2);
    EXPECT_EQ(BulbWorld::holds(), 2);  // one reference per break
    DropletFixture::advance(0.6);      // the sample animations run 0.5 s
    EXPECT_EQ(BulbDestroy::activeBreaks(), 0);
    EXPECT_EQ(BulbWorld::holds(), 0);
}

TEST(Bulbs, DisposingTheLevelDuringTheBreakCancelsItsTimerAndSkeleton) {
    BulbWorld w;
    auto a = w.bulb("bulb_form_12", std::nullopt);
    BulbDestroy::addBulb(*a);
    DropletFixture::advance(0.2);
    BulbDestroy::clear();  // the level goes (or restarts) mid-animation
    EXPECT_EQ(BulbDestroy::activeBreaks(), 0);
    EXPECT_EQ(BulbWorld::holds(), 0);
    DropletFixture::advance(1);  // the cancelled timer never fires
    EXPECT_EQ(BulbWorld::holds(), 0);
}

TEST(Bulbs, RowsOfTheBulbsIdMoveToTheDefaultSensorLayerOthersStay) {
    BulbWorld w;
    auto one = [] {
        auto list = std::make_shared<PWithRList>();
        list->push(PWithR::getPWithR(0, 0, 0));
        return list;
    };
    TilesGroup mine1("back", "fire", one(), 28, 14, false, {}, std::string("b1"), false);
    TilesGroup mine2("front", "ice", one(), 28, 14, false, {}, std::string("b1"), false);
    TilesGroup other("back", "fire", one(), 28, 14, false, {}, std::string("b2"), false);
    TilesGroup plain("back", "fire", one(), 28, 14, false, {}, std::nullopt, false);
    Options::tilesGroupArr = {&mine1, &mine2, &other, &plain};
    auto a = w.bulb("bulb_form_14", std::string("b1"));
    BulbDestroy::addBulb(*a);
    EXPECT_EQ(mine1.layerName, "");
    EXPECT_EQ(mine2.layerName, "");
    EXPECT_EQ(other.layerName, "back");
    EXPECT_EQ(plain.layerName, "back");
    // A picture that is no animation of the skeleton breaks without it, once logged.
    auto odd = w.bulb("teapot", std::string("b2"));
    BulbDestroy::addBulb(*odd);
    EXPECT_EQ(odd->image, nullptr);
    EXPECT_EQ(other.layerName, "");
    EXPECT_EQ(BulbDestroy::activeBreaks(), 1);
    Options::tilesGroupArr.clear();
}

}  // namespace
}  // namespace tristate
