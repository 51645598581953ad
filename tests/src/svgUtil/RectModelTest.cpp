/*
 * Checks how position, size, rotation and mirroring are recovered from SVG shapes in two ways.
 * RectModelNew takes a parsed element with its transforms and reports the centre of its box, while
 * RectModel takes the commands of a path drawn as a corner and two sides and reports that corner.
 * RectModelNew objects come from a factory function and are counted until disposed, so the tests
 * give back the ones they get. A RectModel needs no such step and can parse several paths in turn.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/runtime/Log.h"
#include "svgUtil/svgParser/SVGFormat.h"
#include "svgUtil/svgParser/SVGParserCommon.h"
#include "svgUtil/svgToPath/RectModel.h"
#include "svgUtil/svgToPath/RectModelNew.h"

using namespace tristate;

namespace {

constexpr double kPi = std::numbers::pi;

// The model of the only element of a one-layer document.
std::unique_ptr<RectModelNew> modelOf(const std::string& layerTransform, const std::string& element) {
    // The wrapping layer lets a case combine a layer transform with the element's own.
    auto r = SVGFormat::fromText("<svg><g transform=\"" + layerTransform + "\">" + element + "</g></svg>");
    EXPECT_TRUE(r.ok());
    auto m = RectModelNew::getRectModelNew("t");
    // The parsed document is destroyed when this function returns, so the tests read only values
    // stored in the model.
    m->parseSVGGraphics(*r.format->layers.at(0)->paths.at(0));
    return m;
}

}  // namespace

// In the first case the corner (10,20) plus half of 40 by 60 gives the centre (30,50), which the
// layer moves to (530,350). With scale(-1,1) the centre goes to (-30,50) first, hence 470.
TEST(RectModelNew, CentreRotationAndMirrorFromTransforms) {
    struct Case {
        const char* layer;
        const char* element;
        double x, y, rotation, scaleX, scaleY;
    } cases[] = {
        {"translate(500,300)", R"~(<rect x="10" y="20" width="40" height="60"/>)~", 530, 350, 0, 1, 1},
        {"translate(500,300)", R"~(<rect x="10" y="20" width="40" height="60" transform="scale(-1,1)"/>)~", 470, 350, 0, -1, 1},
        {"translate(500,300)", R"~(<rect x="10" y="20" width="40" height="60" transform="rotate(30)"/>)~", 500.98076, 358.30127,
         kPi / 6, 1, 1},
        // Beyond 90 degrees: a rotation within (-90, 90) with both signs negative.
        {"", R"~(<rect x="-20" y="-30" width="40" height="60" transform="rotate(120)"/>)~", 0, 0, -kPi / 3, -1, -1},
        // Scaling is ignored: the centre is placed as if the axes had length 1.
        {"", R"~(<rect x="10" y="20" width="40" height="60" transform="scale(3)"/>)~", 30, 50, 0, 1, 1},
        {"", R"~(<image x="0" y="0" width="30" height="20" transform="translate(5,5)"/>)~", 20, 15, 0, 1, 1},
        // Circles and ellipses hand over the centre where rects hand over the corner.
        {"", R"~(<circle cx="100" cy="100" r="10"/>)~", 110, 110, 0, 1, 1},
        {"", R"~(<ellipse cx="10" cy="20" rx="4" ry="6"/>)~", 14, 26, 0, 1, 1},
    };
    for (const auto& c : cases) {
        auto m = modelOf(c.layer, c.element);
        // The expected positions are rounded to five decimals, which is why their tolerance is
        // wider than that of the rotation.
        EXPECT_NEAR(m->x, c.x, 1e-4) << c.element;
        EXPECT_NEAR(m->y, c.y, 1e-4) << c.element;
        EXPECT_NEAR(m->rotation, c.rotation, 1e-12) << c.element;
        EXPECT_EQ(m->scaleX, c.scaleX) << c.element;
        EXPECT_EQ(m->scaleY, c.scaleY) << c.element;
        m->dispose();
    }
    // The size is the diameter, 2 * 10. Half of it is what turns the centre 100 into 110 in the
    // case above.
    auto circle = modelOf("", R"~(<circle cx="100" cy="100" r="10"/>)~");
    EXPECT_EQ(circle->width, 20);
    EXPECT_EQ(circle->height, 20);
    circle->dispose();
}

TEST(RectModelNew, PathsLeaveTheModelEmptyAndDisposeCountsOnce) {
    // The count is static, so the test measures the change from a starting value.
    const auto before = RectModelNew::allCount();
    auto m = modelOf("", R"~(<path d="M 0 0 L 10 10"/>)~");
    EXPECT_TRUE(m->isEmpty());
    EXPECT_EQ(RectModelNew::allCount(), before + 1);
    // One setParam call ends the empty state, so the later isEmpty check shows that dispose clears
    // the model again.
    m->setParam("x", 1, 2);
    EXPECT_FALSE(m->isEmpty());
    m->dispose();
    // The second call must not lower the count again, or it would end at before - 1.
    m->dispose();
    EXPECT_EQ(RectModelNew::allCount(), before);
    EXPECT_TRUE(m->isEmpty());
    EXPECT_EQ(RectModelNew::pullCount(), 0u);
    // A transform with c and d both 0 has no rotation.
    auto degenerate = RectModelNew::getRectModelNew("d");
    degenerate->parseParam(0, 0, 1, 1, Matrix(0, 1, 0, 0, 0, 0));
    EXPECT_TRUE(std::isnan(degenerate->rotation));
    degenerate->dispose();
}

// The first line gives width and direction, the second gives height. In "M 100 100 L 100 150 L 70
// 150" the first line runs 50 along +y, so the width is 50 and the rotation pi/2; the second runs
// 30 along -x, so the height is 30. A path that does not fit leaves even the position at 0, as "M
// 5 5" shows.
TEST(RectModel, PathsDrawnAsMoveAndTwoLines) {
    struct Case {
        const char* d;
        double x, y, width, height, rotation;
    } cases[] = {
        {"m 100,100 l 50,0 l 0,30", 100, 100, 50, 30, 0},
        {"M 100 100 L 100 150 L 70 150", 100, 100, 50, 30, kPi / 2},
        {"m 0,0 h 20 v 10", 0, 0, 20, 10, 0},
        {"M 0 0 C 1 1 2 2 3 3 L 1 1", 0, 0, 0, 0, 0},  // second command is a curve
        {"M 5 5", 0, 0, 0, 0, 0},
    };
    RectModel model;  // reused for every path, as its callers do
    for (const auto& c : cases) {
        auto commands = SVGParserCommon::parsePathData(c.d);
        // Each parse has to reset the fields: the curve case must read 0 right after a 20 by 10
        // rectangle.
        model.parsePath(&commands);
        EXPECT_NEAR(model.x, c.x, 1e-12) << c.d;
        EXPECT_NEAR(model.y, c.y, 1e-12) << c.d;
        EXPECT_NEAR(model.width, c.width, 1e-12) << c.d;
        EXPECT_NEAR(model.height, c.height, 1e-12) << c.d;
        EXPECT_NEAR(model.rotation, c.rotation, 1e-12) << c.d;
    }
    auto offset = SVGParserCommon::parsePathData("m 1,2 l 3,0 l 0,4");
    // The two extra arguments are added to the corner: 1 + 10 and 2 + 20.
    RectModel shifted(&offset, 10, 20);
    EXPECT_EQ(shifted.x, 11);
    EXPECT_EQ(shifted.y, 22);
}

TEST(RectModel, MissingOrCurvedThirdSideGivesEmptyModelAndLogLine) {
    // The capture opens before the models exist because their constructor already parses and logs.
    engine::LogCapture log;
    for (const char* d : {"m 100,100 l 50,0", "m 100,100 l 50,0 c 1 1 2 2 3 3"}) {
        auto commands = SVGParserCommon::parsePathData(d);
        RectModel model(&commands);
        EXPECT_TRUE(model.isEmpty()) << d;
    }
    EXPECT_EQ(log.count("[RectModel]"), 2u);
}
