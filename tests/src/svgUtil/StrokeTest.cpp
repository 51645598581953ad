/*
 * Checks the route from SVG text to stroke tiles: SVGFormat parses the text,
 * StrokeLayerGeometry::svgParse turns the paths of one labelled layer into BezierSegmentPath
 * objects, and updateArr samples those into the PWithR entries of pWithRArr. Sensor rows then
 * share that list instead of copying it. Segments and tiles are pooled behind static counters, so
 * the ownership checks compare with a count taken beforehand, not with zero. A path built by hand
 * needs its segments and its tile width before updateArr.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "svgUtil/svgParser/SVGFormat.h"
#include "svgUtil/svgToPath/BezierSegment.h"
#include "svgUtil/svgToPath/BezierSegmentPath.h"
#include "svgUtil/svgToPath/StrokeLayerGeometry.h"
#include "utils/P.h"

using namespace tristate;

namespace {

// A straight cubic from (x1, y1) to (x2, y2), its control points at one and two thirds.
BezierSegment* straight(double x1, double y1, double x2, double y2) {
    // End points come first in the argument list, then the two control points. With the controls
    // at the thirds the cubic is linear in t, so equal steps of t cover equal distances and the
    // expected tile positions can be worked out by hand.
    return BezierSegment::getBezierSegment(x1, y1, x2, y2, x1 + (x2 - x1) / 3, y1 + (y2 - y1) / 3, x1 + 2 * (x2 - x1) / 3,
                                           y1 + 2 * (y2 - y1) / 3);
}

std::vector<double> xs(const BezierSegmentPath& path) {
    std::vector<double> out;
    for (const PWithR* t : path.pWithRArr->items()) out.push_back(t->x);
    return out;
}

void expectNear(const std::vector<double>& got, const std::vector<double>& want, double tol) {
    // The size check is fatal because the loop indexes both vectors. It leaves only this helper,
    // so the calling test carries on.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << "tile " << i;
}

std::unique_ptr<SVGFormat> doc(const std::string& layers) {
    auto r = SVGFormat::fromText("<svg width=\"1000\" height=\"1000\">" + layers + "</svg>");
    // A fatal ASSERT cannot be used in a function that returns a value, so a parse error is
    // recorded here and the caller still receives whatever format came back.
    EXPECT_TRUE(r.ok());
    return std::move(r.format);
}

}  // namespace

TEST(BezierSegment, PointsOnTheCurve) {
    // The curve runs from (0,0) to (100,0) with controls (0,100) and (100,100). At t = 0.5 the
    // controls weigh 3/8 each, so y = 37.5 + 37.5 = 75 and x = 37.5 + 12.5 = 50.
    BezierSegment* s = BezierSegment::getBezierSegment(0, 0, 100, 0, 0, 100, 100, 100);
    EXPECT_DOUBLE_EQ(s->getPX(0), 0);
    EXPECT_DOUBLE_EQ(s->getPX(1), 100);
    EXPECT_DOUBLE_EQ(s->getPX(0.5), 50);
    EXPECT_DOUBLE_EQ(s->getPY(0.5), 75);
    P* p = s->getP(0.5);
    EXPECT_DOUBLE_EQ(p->y, 75);
    p->dispose();
    // Two disposes must lower the live count by one: the second finds the segment already given
    // back.
    const auto live = BezierSegment::allCount();
    s->dispose();
    s->dispose();
    EXPECT_EQ(BezierSegment::allCount(), live - 1);
    // Giving a segment back clears its fields while the object itself stays in the pool.
    EXPECT_EQ(s->a2x, 0);
}

// Samples lie a thousandth of the segment apart, and a tile step ends at the first sample at least
// 28 away. On a length of 110 a sample is 0.11, so the steps end at 28.05, 56.1 and 84.15. The
// 25.85 left over exceeds the threshold of 16.8 and earns a tile at 84.15. On a length of 100 only
// 16 remains after 84, so the last tile stays at 56.
TEST(StrokeSampling, TilesAlongSegments) {
    struct Case {
        const char* name;
        std::vector<std::array<double, 4>> segments;
        std::vector<double> tileXs;
    } cases[] = {
        {"remainder below 0.6 x spacing", {{0, 0, 100, 0}}, {0, 28, 56}},
        {"end tile", {{0, 0, 110, 0}}, {0, 28.05, 56.1, 84.15}},
        {"end tile shared with the next segment",
         {{0, 0, 110, 0}, {110, 0, 200, 0}},
         {0, 28.05, 56.1, 84.15, 84.15, 112.16, 140.24, 168.32}},
        {"no segment", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BezierSegmentPath path;
        for (const auto& s : c.segments) path.addSegment(straight(s[0], s[1], s[2], s[3]));
        path.setTileWidth(28);
        // The end threshold follows the tile width: 0.6 x 28 = 16.8.
        EXPECT_DOUBLE_EQ(path.endThreshold(), 16.8);
        path.updateArr();
        expectNear(xs(path), c.tileXs, 0.02);
        for (const PWithR* t : path.pWithRArr->items()) EXPECT_NEAR(t->r, 0, 1e-9);
    }
}

// The first segment closes with an end tile at 84.15 facing along itself. The second segment
// measures its first step from that same point, so the position appears twice, now facing the
// first sample on the vertical part.
TEST(StrokeSampling, CornerGivesTwoTilesAtOnePositionWithTheirOwnAngles) {
    BezierSegmentPath path;
    path.addSegment(straight(0, 0, 110, 0));
    path.addSegment(straight(110, 0, 110, 100));
    path.setTileWidth(28);
    path.updateArr();
    ASSERT_GE(path.pWithRArrLength(), 5u);
    const PWithR* end = path.pWithRArr->at(3);
    const PWithR* next = path.pWithRArr->at(4);
    EXPECT_NEAR(end->x, 84.15, 0.02);
    // Exact equality is intended, as both tiles stand on one sampled point.
    EXPECT_TRUE(end->x == next->x && end->y == next->y);
    EXPECT_NEAR(end->r, 0, 1e-12);
    // The step goes from x = 84.15 to about (110, 10.8), so the angle is atan(10.8 / 25.85), about
    // 22.7 degrees. The field r holds radians.
    EXPECT_NEAR(next->r * 180 / std::numbers::pi, 22.7, 0.1);
    // Consecutive tiles lie at least one spacing apart, and at most one step more.
    for (std::size_t i = 5; i < path.pWithRArrLength(); ++i) {
        const PWithR* a = path.pWithRArr->at(i - 1);
        const PWithR* b = path.pWithRArr->at(i);
        const double d = std::hypot(b->x - a->x, b->y - a->y);
        // The loop starts at index 5 because tiles 3 and 4 coincide. The overshoot is bounded by
        // one sample, 0.1 on the vertical segment of length 100.
        EXPECT_GE(d, 28);
        EXPECT_LE(d, 28.11);
    }
}

TEST(StrokeSampling, ResamplingReusesEntriesAndDisposeGivesAllBack) {
    const auto tilesLive = PWithR::allCount();
    const auto segmentsLive = BezierSegment::allCount();
    {
        BezierSegmentPath path;
        path.addSegment(straight(0, 0, 280, 0));
        path.setTileWidth(28);
        path.updateArr();
        const std::size_t many = path.pWithRArrLength();
        const PWithR* first = path.pWithRArr->at(0);
        // Doubling the spacing needs fewer tiles, so the front entries are rewritten and the
        // surplus ones must return to the pool.
        path.setTileWidth(56);
        path.updateArr();
        EXPECT_LT(path.pWithRArrLength(), many);
        EXPECT_EQ(path.pWithRArr->at(0), first);  // overwritten in place
        EXPECT_EQ(PWithR::allCount(), tilesLive + path.pWithRArrLength());
        // A sensor row holding the same list outlives the stroke.
        SharedPWithRList row = path.pWithRArr;
        path.dispose();
        // Dispose empties the shared list itself, so another holder sees no tiles instead of
        // pointers to entries already given back.
        EXPECT_TRUE(row->empty());
        EXPECT_EQ(PWithR::allCount(), tilesLive);
        EXPECT_EQ(BezierSegment::allCount(), segmentsLive);
    }
    // The path's destructor ran after an explicit dispose and must not give anything back again.
    EXPECT_EQ(PWithR::allCount(), tilesLive);
}

TEST(StrokeLayer, ReadsCurvesWithTheTranslationOnly) {
    // Two moves make two sub-paths, each with its own params; lines move the pen
    // and carry no tiles; the element's rotation is ignored.
    auto d = doc(R"~(<g inkscape:label="Grass" xmlns:inkscape="urn:i">)~"
                 R"~(<path d="M 0 0 C 10 0 20 0 30 0 M 0 100 l 5 0 c 10 0 20 0 30 0" transform="translate(100,50) rotate(30)">)~"
                 R"~(<desc>{"reflect": "1", "eternal": [1, 3], "noPhysic": 1}</desc></path>)~"
                 R"~(<path d="M 0 0 L 100 0 H 200 V 50 Z"/>)~"
                 R"~(<rect x="0" y="0" width="10" height="10"/>)~"
                 R"~(<path d="m 10 10 c 10 0 20 0 30 0"/></g>)~");
    StrokeLayerGeometry layer("Grass", 10);
    layer.svgParse(d.get());
    // The first path gives two sub-paths, the path made of lines gives one without tiles, the rect
    // gives none and the last path gives one.
    ASSERT_EQ(layer.subPaths.size(), 4u);
    const auto& a = *layer.subPaths[0];
    const auto& b = *layer.subPaths[1];
    EXPECT_EQ(a.params["reflect"], "1");
    EXPECT_EQ(b.params["reflect"], "1");
    // Both sub-paths carry the values of the one desc element, but in separate objects.
    EXPECT_NE(&a.params, &b.params);
    expectNear(xs(a), {100, 110, 120}, 0.05);  // samples lie 0.03 apart
    EXPECT_EQ(a.pWithRArr->at(0)->y, 50);
    EXPECT_NEAR(a.pWithRArr->at(0)->r, 0, 1e-12);
    // The relative line moved the pen to (105, 150) before the curve.
    expectNear(xs(b), {105, 115, 125}, 0.05);
    EXPECT_EQ(b.pWithRArr->at(0)->y, 150);
    EXPECT_EQ(layer.subPaths[2]->pWithRArrLength(), 0u);
    // A relative first move is measured from the element's translation.
    expectNear(xs(*layer.subPaths[3]), {10, 20, 30}, 0.05);
    EXPECT_EQ(layer.subPaths[3]->pWithRArr->at(0)->y, 10);
    // Parsing ends with the pen at NaN, not at the last curve's end point (40, 10).
    EXPECT_TRUE(std::isnan(layer.pen.penPosX));

    const auto placements = layer.tilePlacements();
    // The sub-paths add 3 + 3 + 0 + 3 tiles in document order, so index 0 belongs to the reflected
    // path and index 8 to the one without a desc.
    ASSERT_EQ(placements.size(), 9u);
    EXPECT_TRUE(placements[0].mirrored);
    EXPECT_FALSE(placements[8].mirrored);

    const auto row = StrokeTileRowParams::from(a.params);
    EXPECT_EQ(row.eternal, (std::vector<int>{1, 3}));
    EXPECT_TRUE(row.noPhysic);
    // Keys absent from the desc read as false or as no value.
    EXPECT_FALSE(row.startWithActive);
    EXPECT_FALSE(row.destroyId);
}

TEST(StrokeLayer, SensorRowsShareEachSubPathsTiles) {
    auto d = doc(R"~(<g xmlns:inkscape="urn:i" inkscape:label="Ice">)~"
                 R"~(<path d="M 0 0 C 10 0 20 0 60 0 M 0 50 C 10 50 20 50 60 50"><desc>{"destroyId": "gate"}</desc></path>)~"
                 R"~(</g>)~");
    const auto live = PWithR::allCount();
    // Declared outside the block so that the rows outlive the layer whose tiles they share.
    std::vector<StrokeSensorRow> rows;
    {
        StrokeLayerGeometry ice("Ice", 28);
        ice.svgParse(d.get());
        rows = ice.sensorRows("ice", "front");
        ASSERT_EQ(rows.size(), 2u);
        // This compares the shared pointers, so an equal copy of the list would fail.
        EXPECT_EQ(rows[0].tiles, ice.subPaths[0]->pWithRArr);
        EXPECT_EQ(rows[1].tiles, ice.subPaths[1]->pWithRArr);
        EXPECT_EQ(rows[0].displayLayer, "front");
        EXPECT_EQ(rows[0].width, 28);
        EXPECT_EQ(rows[0].height, 14);
        ASSERT_TRUE(rows[1].params.destroyId);
        EXPECT_EQ(*rows[1].params.destroyId, "gate");
        EXPECT_FALSE(rows[0].tiles->empty());
        const auto dirty = ice.sensorRows("dirty", "back");
        ASSERT_EQ(dirty.size(), 2u);
        // The row kind sets the height, 5 here against 14 for ice with the same tile width, and a
        // dirty row drops the requested display layer.
        EXPECT_EQ(dirty[0].height, 5);
        EXPECT_EQ(dirty[0].displayLayer, "");
        EXPECT_TRUE(ice.sensorRows("", "").empty());
    }
    // The stroke went first: the rows still hold their lists, now empty, and
    // every tile went back to its pool exactly once.
    EXPECT_TRUE(rows[0].tiles->empty());
    EXPECT_EQ(PWithR::allCount(), live);
    rows.clear();
    EXPECT_EQ(PWithR::allCount(), live);
}

TEST(StrokeLayer, MissingLayerOrDocumentIsEmpty) {
    // The group has no label, so looking for Ice finds nothing.
    auto d = doc(R"~(<g><path d="M 0 0 C 10 0 20 0 30 0"/></g>)~");
    StrokeLayerGeometry missing("Ice", 28);
    missing.svgParse(d.get());
    EXPECT_TRUE(missing.subPaths.empty());
    StrokeLayerGeometry noDoc("Ice", 28);
    noDoc.svgParse(nullptr);
    EXPECT_TRUE(noDoc.tilePlacements().empty());
}

TEST(StrokeLayer, RowParamsReadLoosely) {
    struct Case {
        const char* json;
        bool startWithActive, noPhysic;
        std::vector<int> eternal;
        const char* destroyId;
    } cases[] = {
        {R"~({"startWithActive": "1", "noPhysic": "0", "eternal": "2", "destroyId": 7})~", true, false, {}, "7"},
        {R"~({"startWithActive": 1, "eternal": [2, "x", 4.0], "destroyId": "door"})~", true, false, {2, 4}, "door"},
        {R"~({"startWithActive": "true", "noPhysic": "1"})~", false, true, {}, nullptr},
    };
    for (const auto& c : cases) {
        const auto row = StrokeTileRowParams::from(nlohmann::json::parse(c.json));
        EXPECT_EQ(row.startWithActive, c.startWithActive) << c.json;
        EXPECT_EQ(row.noPhysic, c.noPhysic) << c.json;
        EXPECT_EQ(row.eternal, c.eternal) << c.json;
        EXPECT_EQ(row.destroyId.has_value(), c.destroyId != nullptr) << c.json;
        if (c.destroyId && row.destroyId) {
            EXPECT_EQ(*row.destroyId, c.destroyId);
        }
    }
}

TEST(StrokeLayer, TexturesOfTheLayerTable) {
    const auto& defs = strokeLayerDefs();
    ASSERT_EQ(defs.size(), 10u);
    // An unknown label records a failure and falls back to the first entry, since the lambda has
    // to return a definition.
    auto def = [&](const std::string& label) {
        for (const auto& s : defs)
            if (label == s.label) return s;
        ADD_FAILURE() << label;
        return defs[0];
    };
    // Cave swaps the Bark textures for Lava ones but leaves Grass2 alone. The Night ending appears
    // for BarkBg in Cave, not for the same layer in Lab.
    EXPECT_EQ(strokeTexture(def("Bark"), "Cave", false), "LavaStroke");
    EXPECT_EQ(strokeTexture(def("Bark"), "", true), "BarkStroke");
    EXPECT_EQ(strokeTexture(def("BarkBg"), "Cave", true), "LavaStrokeBgNight");
    EXPECT_EQ(strokeTexture(def("BarkBg"), "Lab", true), "BarkStrokeBg");
    EXPECT_EQ(strokeTexture(def("Grass2"), "Cave", false), "GrassStroke2");
}
