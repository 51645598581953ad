// The sample level documents of the pack and their floor caches: every layer the level
// geometry reads is present and drawn, the settings are valid, the cache traced at
// asset-generation time holds the three floor kinds, and every kind of placed object
// is built.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/formats/Amf3.h"
#include "game/Objects/floor/Floor.h"
#include "game/Objects/gameObjects/SampleObj.h"
#include "svgUtil/svgParser/SVGFormat.h"
#include "svgUtil/svgParser/SVGLayer.h"
#include "svgUtil/svgParser/SVGMetadata.h"
#include "svgUtil/svgToPath/SVGStrokeLayer.h"
#include "game/LevelGeometry.h"

namespace tristate {
namespace {

struct Sample {
    const char* id;
    const char* mode;
};

class SampleLevels : public ::testing::TestWithParam<Sample> {};

TEST_P(SampleLevels, DocumentCacheAndBuild) {
    LevelGeometry level({TRISTATE_SAMPLE_ASSETS, GetParam().id, GetParam().mode, ""});
    ASSERT_TRUE(level.readDocument()) << level.error();
    ASSERT_TRUE(level.loadArt()) << level.error();
    const SVGFormat& doc = *level.document();
    EXPECT_GT(doc.width, 0);
    EXPECT_GT(doc.height, 0);

    ASSERT_TRUE(doc.metadata && doc.metadata->description && doc.metadata->description->is_object());
    for (const char* key : {"BG_TEXTURE", "TIME_TO_ACTIVATE_FIRE_SENSOR", "TIME_TO_ACTIVATE_ICE_SENSOR",
                            "START_VELOCITY_VEC_GAS_Y", "FORCE_VEC_GAS_Y"})
        EXPECT_TRUE(doc.metadata->description->contains(key)) << key;

    level.buildLayers();
    for (const char* label : {"Floor", "FloorFront", "Wood", "WoodFront", "WoodBg", "Bg", "Sponge", "DirtyDeath"}) {
        ASSERT_TRUE(level.fill(label)) << label;
        EXPECT_TRUE(level.fill(label)->isFull()) << label;
        EXPECT_GT(level.fill(label)->polygonCount(), 0) << label;
    }
    // Every stroke layer has tiles; the picture layers have a picture at each.
    for (const char* label :
         {"Grass", "GrassBack", "Grass2", "Grass2Back", "Bark", "BarkBg", "Ice", "IceBack", "IceFront", "DirtyDeathStroke"}) {
        ASSERT_TRUE(level.stroke(label)) << label;
        const auto tiles = level.stroke(label)->geometry().tilePlacements();
        EXPECT_FALSE(tiles.empty()) << label;
        if (auto batch = level.stroke(label)->stroke()) {
            EXPECT_GT(batch->numQuads(), 0) << label;
        }
    }
    for (const char* label : {"Objects", "HeroStart", "CheckPoint", "Atom"}) {
        const SVGLayer* layer = doc.getLayerByName(label);
        EXPECT_TRUE(layer && !layer->paths.empty()) << label;
    }

    // The cache written by floorgen holds each floor kind.
    const auto cache = engine::formats::loadAmf3File(std::string(TRISTATE_SAMPLE_ASSETS) + "/" +
                                                     Floor::floorPhysicFilePath(GetParam().id, GetParam().mode));
    ASSERT_TRUE(cache.ok()) << cache.error;
    for (const char* kind : {"floor", "sponge", "dirtyDeath"}) {
        ASSERT_TRUE(cache.value.contains(kind)) << kind;
        EXPECT_FALSE(cache.value[kind].empty()) << kind;
    }

    ASSERT_TRUE(level.buildFloor()) << level.error();
    int pictures = 0, breakable = 0, pushable = 0, rotating = 0, wheels = 0, anims = 0, hidden = 0;
    for (const auto& [i, r] : level.floor()->inGameObjects()) {
        pictures += r->image != nullptr;
        breakable += r->canDestroy && !r->shapeList.empty() && r->sensor;
        pushable += r->sampleObj && r->sampleObj->isRotateType.empty() && !r->objType;
        rotating += r->sampleObj && !r->sampleObj->isRotateType.empty();
        wheels += r->objType && *r->objType == "StoneWheel";
        anims += r->layer == "anim";
        hidden += r->graphName.empty() && r->nameObj && *r->nameObj != "null" && r->layer != "anim";
    }
    EXPECT_GE(pictures, 5);
    EXPECT_GE(breakable, 1);
    EXPECT_GE(pushable, 1);
    EXPECT_GE(rotating, 1);
    EXPECT_GE(wheels, 1);
    EXPECT_GE(anims, 1);
    EXPECT_GE(hidden, 1);
}

INSTANTIATE_TEST_SUITE_P(Pack, SampleLevels,
                         ::testing::Values(Sample{"1", "NormalGameMode"}, Sample{"2", "NormalGameMode"},
                                           Sample{"1", "BoostersGameMode"}));

}  // namespace
}  // namespace tristate
