/*
 * Builds a Floor from a small SVG level and checks what ends up in the display layers and the
 * physics world. The fixture passes the document, a temporary asset folder, picture and animation
 * sources and the layers in a FloorContext. Floor places the objects, adds shapes from the physics
 * table and the level's cache file, sets up the border and reports completion through a callback.
 * Further tests give it broken caches or let it rewrite the cache from drawn fills. The physics
 * space and table source are statics that point into the fixture.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cmath>
#include <functional>
#include <filesystem>
#include <fstream>
#include <limits>

#include "constants/CollisionFilterType.h"
#include "constants/EnumCbType.h"
#include "engine/formats/Amf3.h"
#include "engine/formats/FileRead.h"
#include "engine/display/Texture.h"
#include "engine/physics/World.h"
#include "engine/runtime/Log.h"
#include "game/Objects/LevelPhysics.h"
#include "game/Objects/floor/Floor.h"
#include "game/Objects/floor/FloorSkeletons.h"
#include "storage/AssetsStorage.h"
#include "engine/skeletondisplay/SkeletonDisplay.h"
#include "game/Objects/gameObjects/SampleObj.h"
#include "game/Objects/gameObjects/StoneWheel.h"
#include "managers/FileManager.h"
#include "svgUtil/svgParser/SVGFormat.h"
#include "svgUtil/svgToPath/SVGGraphicsLayer.h"
#include "tests/common/TempDir.h"

namespace tristate {
namespace {

using engine::formats::Value;
namespace fs = std::filesystem;

// The children of Objects are numbered from 0 in this order, and the tests rely on it: 0 rock, 1
// path, 2 hidden rock without physics, 3 breakable tree, 4 pushable box, 5 hidden rock with
// physics, 6 animation. A new element in the middle would shift the indexes used below.
constexpr const char* kLevel = R"svg(<svg xmlns="http://www.w3.org/2000/svg"
    xmlns:inkscape="http://www.inkscape.org/namespaces/inkscape"
    xmlns:sodipodi="http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd" width="2000" height="1000">
  <g inkscape:label="Objects">
    <image sodipodi:absref="C:\art\rock.png" x="100" y="100" width="100" height="50"/>
    <path d="M 0 0 L 10 10"/>
    <image sodipodi:absref="C:\art\rock.png" x="300" y="100" width="100" height="50">
      <desc>{"noVisible": "1", "physic": "null"}</desc></image>
    <image sodipodi:absref="C:\art\tree.png" x="500" y="100" width="100" height="50">
      <desc>{"canDestroy": 1, "layer": "front"}</desc></image>
    <image sodipodi:absref="C:\art\box.png" x="700" y="100" width="100" height="50">
      <desc>{"isDynamic": "1", "physic": "crate", "layer": "back"}</desc></image>
    <image sodipodi:absref="C:\art\rock.png" x="900" y="100" width="100" height="50">
      <desc>{"noVisible": 1}</desc></image>
    <image sodipodi:absref="C:\art\animBase.png" x="0" y="0" width="10" height="10">
      <desc>{"animId": "7", "animName": "idle"}</desc></image>
  </g>
  <g inkscape:label="Floor"><path d="M 0 800 L 2000 800 L 2000 1000 L 0 1000 Z"/></g>
  <g inkscape:label="Sponge"><path d="M 100 600 L 300 600 L 300 700 L 100 700 Z"/></g>
</svg>)svg";

// One polygon of 100 x 50, the size of the placed pictures, so an object that uses it adds exactly
// one shape.
const char* kBox = R"({"w":100,"h":50,"a":[[[0,0],[100,0],[100,50],[0,50]]]})";

class FloorBuild : public ::testing::Test {
protected:
    // The rock and tree entries are found by picture name, while crate is the name the box gives
    // in its "physic" param. The level must be parsed before build, which hands Floor a raw
    // pointer to it.
    void SetUp() override {
        auto read = SVGFormat::fromText(kLevel);
        ASSERT_TRUE(read.ok()) << read.error;
        document = std::move(read.format);
        table["rock"] = Value::parse(kBox);
        table["tree"] = Value::parse(kBox);
        table["crate"] = Value::parse(kBox);
        LevelPhysics::setSpace(&world);
        LevelPhysics::setPhysicTableSource(
            [this](const std::string& n) -> const Value* { return n == "PhysicObjectsData" ? &table : nullptr; });
        SampleObj::setDefault();
        fs::create_directories(dir / "assets/floorAMF");
    }
    // The floor goes first because its bodies stand in the world. The statics are reset last, as
    // they hold a pointer to this fixture's world and a lambda over its table. A test that has
    // already dropped its floor leaves null here.
    void TearDown() override {
        if (floor) floor->dispose();
        world.clear();
        LevelPhysics::resetStatics();
    }
    // Writes to the path that LevelRef{3} resolves to in build, so the bytes given here are the
    // ones Floor finds.
    void writeCache(const std::string& bytes) { std::ofstream(dir / "assets/floorAMF/level3.amf", std::ios::binary) << bytes; }
    // By default the floor reads the cache. With rewrite set and layers passed in, it traces those
    // layers and writes the cache first. The layers are borrowed, so they have to outlive the
    // call.
    void build(bool rewrite = false, SVGGraphicsLayer* fill = nullptr, SVGGraphicsLayer* sponge = nullptr) {
        FloorContext c;
        c.rewritePhysicFile = rewrite;
        c.drawing.floor = fill;
        c.drawing.sponge = sponge;
        c.document = document.get();
        c.level = LevelRef{3};
        c.appDir = dir.string();
        // animBase gets no picture, so that element can only appear through loopAnimation.
        c.picture = [this](const std::string& atlas, const std::string& name) -> engine::display::TexturePtr {
            return atlas == "Objects" && name != "animBase" ? tex : nullptr;
        };
        // Goes up on start and down on finish, so 0 after a build means that the two calls were
        // balanced, also on the failing paths.
        c.loadStarted = [this] { ++loads; };
        c.loadFinished = [this] { --loads; };
        c.world.objectsLayer = &objects;
        c.world.objectsBackLayer = &back;
        c.world.floorFrontLayer = &front;
        c.world.objectsAnimLayer = &anims;
        // Answers for the one id and name written in the level, so a param that was misread would
        // leave the record without an animation.
        c.loopAnimation = [](const std::string& id, const std::string& name) -> engine::display::DisplayObjectPtr {
            if (id != "7" || name != "idle") return nullptr;
            return std::make_shared<engine::display::DisplayObjectContainer>();
        };
        floor = BaseObject::create<Floor>(c, [this] { ++callbacks; });
    }

    std::unique_ptr<SVGFormat> document;
    Value table = Value::object();
    engine::physics::World world;
    testsupport::TempDir temp{"tristate-floor"};
    const fs::path& dir = temp.path;
    engine::display::TexturePtr tex = engine::display::Texture::fromColor(50, 25, 0xFF808080);
    engine::display::DisplayObjectContainer objects, back, front, anims;
    // Declared after the document, the world and the layers it was built on, so it is destroyed
    // before them.
    std::shared_ptr<Floor> floor;
    int callbacks = 0, loads = 0;
};

TEST_F(FloorBuild, PlacesObjectsShapesSensorsAndBorder) {
    Value cache = Value::object();
    // The cache maps a layer name to a list of polygons. Here that is one strip along the bottom
    // for the floor and one triangle for the sponge.
    cache["floor"] = Value::parse("[[[0,900],[2000,900],[2000,1000],[0,1000]]]");
    cache["sponge"] = Value::parse("[[[0,0],[10,0],[10,10]]]");
    const auto bytes = FileManager::getByteArray(cache);
    writeCache(std::string(bytes.begin(), bytes.end()));
    build();
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(floor->maxCount(), 6);

    std::vector<int> indexes;
    for (auto& [i, r] : floor->inGameObjects()) indexes.push_back(i);
    EXPECT_EQ(indexes, (std::vector<int>{0, 2, 3, 4, 5, 6}));  // the path keeps its place
    const auto& rec = floor->inGameObjects();
    EXPECT_EQ(rec.at(3)->layer, "floor");  // unknown layer names become "floor"
    EXPECT_EQ(rec.at(2)->graphName, "");
    // The flag is text "1" on this element and the number 1 on element 5, and both hide the
    // picture.
    EXPECT_FALSE(rec.at(2)->image);
    EXPECT_EQ(rec.at(5)->nameObj.value_or(""), "rock");  // invisible: the picture name's template
    EXPECT_EQ(rec.at(6)->layer, "anim");
    ASSERT_EQ(anims.numChildren(), 1);  // the looping animation, at half scale on the element's centre
    EXPECT_EQ(anims.childAt(0), rec.at(6)->anim);
    EXPECT_FLOAT_EQ(rec.at(6)->anim->scaleX(), 0.5f);
    EXPECT_FLOAT_EQ(rec.at(6)->anim->x(), 5.f);

    // Pictures in element order; the pushable box goes to the back layer.
    ASSERT_EQ(objects.numChildren(), 2);
    EXPECT_EQ(objects.childAt(0), rec.at(0)->image);
    EXPECT_EQ(objects.childAt(1), rec.at(3)->image);
    ASSERT_EQ(back.numChildren(), 1);
    // Pictures are positioned by their centre: 100 + 100 / 2 is 150 across and 100 + 50 / 2 is 125
    // down.
    EXPECT_NEAR(rec.at(0)->image->x(), 150, 1e-4);
    EXPECT_NEAR(rec.at(0)->image->y(), 125, 1e-4);

    // Floor body: rock, tree, the invisible rock, the cache's floor and both sponge copies.
    const auto& body = floor->body();
    EXPECT_TRUE(body->cbTypes().has(EnumCbType::FLOOR_TYPE));
    // Element 2 adds nothing because its "physic" is "null", and the box is missing because it has
    // a body of its own.
    EXPECT_EQ(body->shapes().size(), 3u + 1u + 2u);
    EXPECT_EQ(rec.at(3)->shapeList.size(), 1u);  // the breakable tree keeps its shape
    ASSERT_TRUE(rec.at(3)->sensor);
    auto sb = rec.at(3)->sensor->shapes().front()->worldBounds();
    EXPECT_NEAR(sb.width(), 40, 1e-6);
    EXPECT_NEAR(sb.height(), 35, 1e-6);
    // The tree's centre is 500 + 100 / 2 = 550, so a sensor 40 wide starts at 530.
    EXPECT_NEAR(sb.minX, 550 - 20, 1e-6);
    floor->removeInGameObject(3);
    // Removing the tree also takes its shape out of the shared floor body, from six down to five.
    EXPECT_EQ(body->shapes().size(), 5u);

    // The pushable box: its own dynamic body centred on its shapes.
    auto box = rec.at(4)->sampleObj;
    ASSERT_TRUE(box && box->body());
    EXPECT_TRUE(box->body()->isDynamic());
    EXPECT_NEAR(box->body()->position().x, 750, 1e-6);
    EXPECT_NEAR(box->body()->position().y, 125, 1e-6);
    EXPECT_EQ(box->body()->shapes().front()->filter(), CollisionFilterType::BORDER_FLOOR_COLLISION_FILTER);

    // Border: bottom, left, top, right.
    const auto& border = floor->border();
    ASSERT_EQ(border->shapes().size(), 4u);
    // Rows hold min x, min y, max x and max y. The strips are 1 thick and lie inside the 2000 x
    // 1000 document, so the bottom one runs from 999 to 1000.
    const double expected[4][4] = {{0, 999, 2000, 1000}, {0, 0, 1, 1000}, {0, 0, 2000, 1}, {1999, 0, 2000, 1000}};
    for (int k = 0; k < 4; ++k) {
        auto b = border->shapes()[std::size_t(k)]->worldBounds();
        EXPECT_NEAR(b.minX, expected[k][0], 1e-6) << k;
        EXPECT_NEAR(b.minY, expected[k][1], 1e-6) << k;
        EXPECT_NEAR(b.maxX, expected[k][2], 1e-6) << k;
        EXPECT_NEAR(b.maxY, expected[k][3], 1e-6) << k;
    }
    EXPECT_TRUE(border->cbTypes().has(EnumCbType::LEVEL_BORDER_TYPE));
    EXPECT_EQ(front.childAt(front.numChildren() - 1).get(), floor.get());
}

// An exact quarter turn places picture and shapes like rotate(90) does, on the
// element's turned centre; shapes that cannot be translated are dropped; a
// number param keeps every digit as text.
TEST_F(FloorBuild, QuarterTurnsNonFiniteTranslationsAndNumberParams) {
    auto read = SVGFormat::fromText(R"svg(<svg xmlns="http://www.w3.org/2000/svg"
        xmlns:inkscape="http://www.inkscape.org/namespaces/inkscape"
        xmlns:sodipodi="http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd" width="2000" height="1000">
      <g inkscape:label="Objects">
        <image sodipodi:absref="C:\art\rock.png" x="100" y="100" width="100" height="50" transform="rotate(90)"/>
        <image sodipodi:absref="C:\art\rock.png" x="100" y="100" width="100" height="50"
               transform="matrix(0,1,-1,0,0,0)"><desc>{"destroyId": 12345678.5, "canDestroy": "1"}</desc></image>
        <image sodipodi:absref="C:\art\rock.png" x="100" y="100" width="100" height="50" transform="translate(1e999,0)"/>
      </g>
    </svg>)svg");
    ASSERT_TRUE(read.ok()) << read.error;
    document = std::move(read.format);
    // Has to exist before build, because the line counted below is logged while the shapes are
    // placed.
    engine::LogCapture log;
    build();
    const auto& rec = floor->inGameObjects();
    // Default stream formatting would have shortened this to 1.23457e+07, and a lookup by the id
    // would then miss.
    EXPECT_EQ(rec.at(1)->destroyId.value_or(""), "12345678.5");
    // Both pictures on the turned centre (-125, 150), turned a quarter.
    for (int i : {0, 1}) {
        ASSERT_TRUE(rec.at(i)->image) << i;
        // A quarter turn takes (x, y) to (-y, x), so the element's centre (150, 125) moves to
        // (-125, 150).
        EXPECT_NEAR(rec.at(i)->image->x(), -125, 1e-3) << i;
        EXPECT_NEAR(rec.at(i)->image->y(), 150, 1e-3) << i;
        // acos(0) is a quarter turn in radians.
        EXPECT_NEAR(rec.at(i)->image->rotation(), std::acos(0.0), 1e-6) << i;
    }
    // Their shapes: 50 x 100 around the same centre; the third object adds none.
    const auto& shapes = floor->body()->shapes();
    ASSERT_EQ(shapes.size(), 2u);
    for (const auto& shape : shapes) {
        const auto b = shape->worldBounds();
        // The turn swaps the sides, leaving 25 to either side of -125 and 50 above and below 150.
        EXPECT_NEAR(b.minX, -150, 1e-3);
        EXPECT_NEAR(b.maxX, -100, 1e-3);
        EXPECT_NEAR(b.minY, 100, 1e-3);
        EXPECT_NEAR(b.maxY, 200, 1e-3);
    }
    // 1e999 is beyond the range of a double. The object has one polygon, hence one log line.
    EXPECT_EQ(log.count("translation is not finite"), 1u);
    // The breakable one's sensor stands on its picture.
    ASSERT_TRUE(rec.at(1)->sensor);
    EXPECT_NEAR(rec.at(1)->sensor->position().x, -125, 1e-3);
}

// Tracing allocates one bitmap of the document's size: sizes beyond the limits
// are refused with a log line instead of overflowing or exhausting memory.
TEST(FloorTrace, DocumentSizesBeyondTheLimitsAreRefused) {
    struct Case {
        double w, h;
        bool traced;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // 16384 x 16 passes but 16384 x 8192 does not, so the area is limited and not just the sides.
    // 3e9 is too large for a 32-bit int, and 60000 x 60000 gives a product that is.
    const Case cases[] = {{64, 32, true},       {3e9, 100, false}, {60000, 60000, false},
                          {16384, 8192, false}, {100, inf, false}, {16384, 16, true}};
    for (const Case& c : cases) {
        engine::LogCapture log;
        const Value content = Floor::traceFloorPhysic({}, c.w, c.h);
        // No layers are passed, yet an accepted size still gives an object. A refusal can thus be
        // told apart from a level with nothing drawn.
        EXPECT_EQ(content.is_object(), c.traced) << c.w << " x " << c.h;
        EXPECT_EQ(log.count("beyond the tracing limit"), c.traced ? 0u : 1u) << c.w << " x " << c.h;
    }
    EXPECT_TRUE(Floor::traceFloorPhysic({}, 0, 100).empty());  // no positive size: nothing to trace
}

// The floor's skeletons come from the asset store: a looping animation plays
// on track 0 and holds its name until its record is disposed; missing data or
// a missing animation shows nothing and holds nothing; a record pauses and
// resumes its animation; a stone wheel's skeleton holds "StoneWheel".
TEST(FloorSkeletons, AnimationsAndWheelsHoldTheirSkeletonDataUntilDisposed) {
    engine::setLogEcho(false);
    // The store and the log echo are global, so the test starts from a reset store and restores
    // both at its end.
    AssetsStorage::resetStatics();
    AssetsStorage::manager = std::make_shared<engine::display::AssetQueue>();
    const char* skeleton = R"({"bones": [{"name": "root"}], "animations": {"idle": {}, "run": {}, "stop": {}}})";
    // An animation's id, its data and its count use different keys: "Flames" reads eternal_flames
    // and is counted as AnimFlames.
    AssetsStorage::SkeletonAnimationsData["eternal_flames"] = Value::parse(skeleton);
    AssetsStorage::SkeletonAnimationsData["stone_wheel"] = Value::parse(skeleton);
    const auto& counts = AssetsStorage::skeletonJsonCountDictionary;

    // Here the data exists but the animation does not, while Ice below has no data at all. Neither
    // may leave a count behind, since no record would be there to release it.
    EXPECT_EQ(FloorSkeletons::loopAnimation("Flames", "missing"), nullptr);
    EXPECT_EQ(FloorSkeletons::loopAnimation("Ice", "idle"), nullptr);
    EXPECT_TRUE(counts.empty());
    auto anim = FloorSkeletons::loopAnimation("Flames", "idle");
    auto* shown = dynamic_cast<engine::skeletondisplay::SkeletonDisplay*>(anim.get());
    ASSERT_NE(shown, nullptr);
    auto entry = shown->state().getCurrent(0);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name(), "idle");
    EXPECT_TRUE(entry->loop);
    EXPECT_EQ(counts.at("AnimFlames"), 1);

    InGameObject record;
    record.animId = "Flames";
    record.anim = anim;
    record.onPauseAnim();
    // Pausing sets the playback rate to 0 and keeps the track, so resuming carries on with the
    // same animation.
    EXPECT_EQ(shown->playbackRate(), 0.f);
    record.onResumeAnim();
    EXPECT_EQ(shown->playbackRate(), 1.f);
    // Releases the last use of the name, which must remove the loaded skeleton from the dictionary
    // as well as its count.
    record.dispose();
    EXPECT_FALSE(counts.contains("AnimFlames"));
    EXPECT_FALSE(AssetsStorage::skeletonJsonDictionary.contains("AnimFlames"));

    auto wheel = FloorSkeletons::wheelAnimator();
    ASSERT_TRUE(wheel && wheel->display());
    EXPECT_EQ(counts.at("StoneWheel"), 1);
    wheel->display()->removeFromParent(true);  // the wheel's skeleton goes with its pushable object
    // A second removal must not release the name again, or the count would drop for a use that has
    // already ended.
    wheel->display()->removeFromParent(true);
    EXPECT_TRUE(counts.empty());
    AssetsStorage::resetStatics();
    engine::setLogEcho(true);
}

TEST_F(FloorBuild, MissingOrEmptyCacheStillCompletesTheBuild) {
    // The first round has no cache file at all, the second one of zero length.
    for (bool empty : {false, true}) {
        if (empty) writeCache("");
        callbacks = 0;
        build();
        EXPECT_EQ(callbacks, 1) << empty;
        EXPECT_EQ(loads, 0) << empty;
        // Rock, tree and hidden rock take their outlines from the physics table, so they do not
        // depend on the cache.
        EXPECT_EQ(floor->body()->shapes().size(), 3u) << empty;  // the placed objects only
        EXPECT_EQ(floor->border()->shapes().size(), 4u) << empty;
        // The fixture's world is shared by both rounds, so the old floor and its bodies have to go
        // before the next build.
        floor->dispose();
        floor.reset();
        world.clear();
    }
}

TEST_F(FloorBuild, ACacheThatIsNoRegularFileOrTooLargeIsSkippedWithoutWaiting) {
    // A FIFO with no writer would block a plain open for good.
    const fs::path cache = dir / "assets/floorAMF/level3.amf";
    // An ASSERT inside these lambdas returns from the lambda alone, so a failed mkfifo is reported
    // but the test goes on.
    const std::pair<const char*, std::function<void()>> cases[] = {{"fifo", [&] { ASSERT_EQ(::mkfifo(cache.c_str(), 0644), 0); }},
                                                                   {"folder", [&] { fs::create_directory(cache); }},
                                                                   {"too large", [&] {
                                                                        // Growing a one-byte file sets its size one byte
                                                                        // past the limit without having to write that much
                                                                        // data.
                                                                        writeCache("x");
                                                                        fs::resize_file(cache,
                                                                                        engine::formats::kMaxPackFileBytes + 1);
                                                                    }}};
    for (const auto& [name, make] : cases) {
        // The path changes from FIFO to folder to file, and each can be made only once the
        // previous one is gone.
        fs::remove_all(cache);
        make();
        engine::LogCapture log;
        callbacks = 0;
        build();
        EXPECT_EQ(callbacks, 1) << name;
        EXPECT_EQ(floor->body()->shapes().size(), 3u) << name;  // the placed objects only
        EXPECT_TRUE(log.contains("Floor: cannot read the floor physic file")) << name;
        floor->dispose();
        floor.reset();
        world.clear();
    }
}

TEST_F(FloorBuild, ARewriteThatFailsMidWriteKeepsTheOldCache) {
    // The old cache is a valid file; the rewrite's bytes pass the file size limit, so its
    // write stops part-way as at a crash or a full disk.
    Value old = Value::object();
    old["floor"] = Value::array();
    const auto oldBytes = FileManager::getByteArray(old);
    ASSERT_TRUE(FileManager::writeBytesToFile((dir / "assets/floorAMF/level3.amf").string(), oldBytes));
    auto textures = [this](const std::string&) { return tex; };
    SVGGraphicsLayer fill(document.get(), textures, "Floor", "Floor", "", 0, SVGGraphicsLayer::Raster::On);
    // Passing the file size limit raises SIGXFSZ, which by default ends the process. When it is
    // ignored, the write fails with an error that the code under test can handle.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Copies the hard limit along. Only the soft one is lowered, so it can be raised again without
    // special rights.
    rlimit small = saved;
    // Leaves room for a few bytes more than the old file, so the write starts and then breaks off.
    // The limit covers the whole process and is therefore lifted right after the build.
    small.rlim_cur = oldBytes.size() + 8;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    build(true, &fill);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(callbacks, 1);
    // Comparing all the bytes shows that the old file was neither cut short nor partly
    // overwritten.
    EXPECT_EQ(testsupport::slurp(dir / "assets/floorAMF/level3.amf"), std::string(oldBytes.begin(), oldBytes.end()));
    for (const auto& entry : fs::directory_iterator(dir / "assets/floorAMF"))
        EXPECT_EQ(entry.path().filename(), "level3.amf");  // no temporary file is left
}

TEST_F(FloorBuild, DesktopWriterTracesTheFillsIntoTheCacheItReads) {
    // This is no usable cache, so the checks below can pass only if the writer replaced it before
    // Floor read the file.
    writeCache("stale");
    auto textures = [this](const std::string&) { return tex; };
    SVGGraphicsLayer fill(document.get(), textures, "Floor", "Floor", "", 0, SVGGraphicsLayer::Raster::On);
    SVGGraphicsLayer sponge(document.get(), textures, "Sponge", "Sponge", "", 0, SVGGraphicsLayer::Raster::On);
    build(true, &fill, &sponge);
    EXPECT_EQ(callbacks, 1);
    auto read = engine::formats::loadAmf3File((dir / "assets/floorAMF/level3.amf").string());
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_TRUE(read.value.contains("floor"));
    EXPECT_TRUE(read.value.contains("sponge"));
    // Layers that were not passed in get no entry in the file.
    EXPECT_FALSE(read.value.contains("dirtyDeath"));
    // The traced strip covers the drawn one: a body shape reaches below y 800 across the level.
    double minY = 1e9, maxX = 0;
    std::size_t fluids = 0;
    for (auto& shape : floor->body()->shapes()) {
        if (shape->fluidEnabled()) {
            ++fluids;
            continue;
        }
        auto b = shape->worldBounds();
        // Reaching below 990 picks out the pieces of the floor strip, as the solid sponge ends
        // near 700 and the placed objects higher up. If nothing matched, minY would stay at 1e9
        // and fail the check.
        if (b.maxY > 990) minY = std::min(minY, b.minY), maxX = std::max(maxX, b.maxX);
    }
    // The outline is traced from a bitmap, so it may lie about a pixel away from the drawn edge.
    EXPECT_NEAR(minY, 800, 1.5);
    EXPECT_GT(maxX, 1990);
    // The sponge is added both as a solid and as a fluid, and this makes sure that the fluid part
    // came through the cache too.
    EXPECT_GT(fluids, 0u);
}

}  // namespace
}  // namespace tristate
