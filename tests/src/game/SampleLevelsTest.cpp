// The sample level documents of the pack and their floor caches: the settings are valid
// and the floor builds from the cache traced at asset-generation time; in the showcase
// levels every layer the level geometry reads is present and drawn, the cache holds the
// three floor kinds, and every kind of placed object is built.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <regex>
#include <string>

#include "engine/formats/Amf3.h"
#include "engine/physics/Geometry.h"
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
    bool showcase;  // holds every terrain, stroke and placed-object kind
};
void PrintTo(const Sample& s, std::ostream* os) { *os << "level " << s.id << " " << s.mode; }
LevelRef refOf(const Sample& s) { return *LevelRef::parse(s.id, s.mode); }

class SampleLevels : public ::testing::TestWithParam<Sample> {};

TEST_P(SampleLevels, DocumentCacheAndBuild) {
    LevelGeometry level({TRISTATE_SAMPLE_ASSETS, refOf(GetParam()), ""});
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
    for (const char* label : {"HeroStart", "CheckPoint", "Atom"}) {
        const SVGLayer* layer = doc.getLayerByName(label);
        EXPECT_TRUE(layer && !layer->paths.empty()) << label;
    }
    if (!GetParam().showcase) {
        // The first level: its floor and its ice row, and the floor built from the cache.
        ASSERT_TRUE(level.fill("Floor"));
        EXPECT_GT(level.fill("Floor")->polygonCount(), 0);
        ASSERT_TRUE(level.stroke("Ice"));
        EXPECT_FALSE(level.stroke("Ice")->geometry().tilePlacements().empty());
        ASSERT_TRUE(level.buildFloor()) << level.error();
        return;
    }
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
    const SVGLayer* objects = doc.getLayerByName("Objects");
    EXPECT_TRUE(objects && !objects->paths.empty());

    // The cache written by floorgen holds each floor kind.
    const auto cache =
        engine::formats::loadAmf3File(std::string(TRISTATE_SAMPLE_ASSETS) + "/" + refOf(GetParam()).floorCachePath());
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
                         ::testing::Values(Sample{"24", "NormalGameMode", true}, Sample{"2", "NormalGameMode", true},
                                           Sample{"1", "NormalGameMode", false}, Sample{"1", "BoostersGameMode", false}),
                         [](const ::testing::TestParamInfo<Sample>& c) {
                             return std::string("level") + c.param.id + "_" + c.param.mode;
                         });

// Every level document of the pack has a floor cache that matches a fresh trace with the
// game's own floor code (so a change to the tracing re-traces the pack), made of convex
// polygons only. In the closed cave of level 23 the playing area stays hollow.
TEST(SampleLevelCaches, MatchAFreshTraceAndKeepEnclosedAreasHollow) {
    const std::regex name("level(_boosters)?([0-9]+)\\.svg");
    int levels = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(TRISTATE_SAMPLE_ASSETS) + "/assets/svg")) {
        std::smatch m;
        const std::string file = entry.path().filename().string();
        if (!std::regex_match(file, m, name)) continue;
        SCOPED_TRACE(file);
        ++levels;
        const auto ref = LevelRef::parse(m[2].str(), m[1].matched ? GameModeType::BOOSTERS : GameModeType::NORMAL);
        ASSERT_TRUE(ref);
        LevelGeometry level({TRISTATE_SAMPLE_ASSETS, *ref, ""});
        ASSERT_TRUE(level.readDocument()) << level.error();
        ASSERT_TRUE(level.loadArt()) << level.error();
        level.buildLayers(SVGGraphicsLayer::Raster::On);
        const auto cache = engine::formats::loadAmf3File(std::string(TRISTATE_SAMPLE_ASSETS) + "/" + ref->floorCachePath());
        ASSERT_TRUE(cache.ok()) << cache.error;
        EXPECT_EQ(cache.value, level.traceFloorPhysic());
        ASSERT_TRUE(cache.value.contains("floor"));
        for (const auto& [kind, polygons] : cache.value.items())
            for (const auto& polygon : polygons) {
                engine::physics::Outline outline;
                for (const auto& v : polygon) outline.push_back({v[0].get<double>(), v[1].get<double>()});
                EXPECT_TRUE(engine::physics::isConvex(outline)) << kind;
            }
        if (ref->number != 23) continue;
        // The ground, walls and ceiling hold solid polygons; the cave between them none.
        auto covering = [&](engine::physics::Vec2 q) {
            int n = 0;
            for (const auto& polygon : cache.value["floor"]) {
                engine::physics::Outline o;
                for (const auto& v : polygon) o.push_back({v[0].get<double>(), v[1].get<double>()});
                const double sign = engine::physics::signedArea(o) > 0 ? 1 : -1;
                bool in = true;
                for (std::size_t i = 0; i < o.size() && in; ++i) in = sign * (o[(i + 1) % o.size()] - o[i]).cross(q - o[i]) > 0;
                n += in;
            }
            return n;
        };
        EXPECT_EQ(covering({1280, 580}), 1);  // ground
        EXPECT_EQ(covering({10, 300}), 1);    // left wall
        EXPECT_EQ(covering({1280, 10}), 1);   // ceiling
        EXPECT_EQ(covering({1350, 150}), 1);  // the hollow rock's top
        for (engine::physics::Vec2 q : {engine::physics::Vec2{400, 400}, {1280, 480}, {2400, 100}, {1350, 230}})
            EXPECT_EQ(covering(q), 0) << q.x << "," << q.y;  // the cave, and the rock's hollow
    }
    EXPECT_GE(levels, 23);
}

}  // namespace
}  // namespace tristate
