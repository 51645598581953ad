/*
 * Pins down how SVG attribute text becomes numbers, commands, matrices and view settings in the
 * static functions of SVGParserCommon. Path cases run through parsePathData and then render, so
 * the parsed commands can be compared as plain strings, while the helpers that split and convert
 * numbers are also called directly. Transform lists are mostly judged by where they send a point.
 * Malformed input is expected to end as NaN, identity or dropped text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "TestHelpers.h"
#include "engine/runtime/Log.h"
#include "svgUtil/svgParser/SVGParserCommon.h"

using namespace tristate;
using tristate::test::render;

// Numbers are taken in groups of the command's size and each further group becomes another
// command, with extra pairs after M or m turning into L or l. An incomplete last group is filled
// with NaN, as with the 13th number of the C case. H and V carry 0 for the coordinate they do not
// set. A, Q, T and S disappear together with their numbers.
TEST(PathData, Grammar) {
    struct Case {
        const char* d;
        const char* expected;
    } cases[] = {
        {"M 10 20 30 40 50 60", "M10,20 L30,40 L50,60"},
        {"m 1 2 3 4", "m1,2 l3,4"},
        {"h 5", "h5,0"},
        {"V 7", "V0,7"},
        {"M 10", "M10,NaN"},
        {"C 1 2 3 4 5 6 7 8 9 10 11 12", "C1,2,3,4,5,6 C7,8,9,10,11,12"},
        {"C 1 2 3 4 5 6 7 8 9 10 11 12 13", "C1,2,3,4,5,6 C7,8,9,10,11,12 C13,NaN,NaN,NaN,NaN,NaN"},
        {"Z 1 2 3", "Z"},
        {"M0 0z", "M0,0 z"},
        {"A 1 2 3 4 5 6 7 L 1 2", "L1,2"},
        {"Q1 2 3 4T5 6S1 2 3 4 L9 9", "L9,9"},
        {"M1e2-3", "M100,-3"},
        {"M0.5.5", "M0.5,0.5"},
        {"M-.5+.5", "M-0.5,0.5"},
        {"M 1E2 3 4 L 5 6", "M1,NaN L5,6"},  // after E up to the next command letter is lost
        {"  , 3 4 M 1 2", "M1,2"},           // text before the first command letter is ignored
        {"M 5. 6", "M5,6"},
        {"L", ""},
        {"", ""},
        {"M 1,2 L 3 4 H 9 V 8 C 1 1 2 2 3 3 Z", "M1,2 L3,4 H9,0 V0,8 C1,1,2,2,3,3 Z"},
    };
    for (const auto& c : cases) EXPECT_EQ(render(SVGParserCommon::parsePathData(c.d)), c.expected) << c.d;
}

TEST(PathData, InvalidLetterLogsOnceAndParsingGoesOn) {
    engine::LogCapture log;
    EXPECT_EQ(render(SVGParserCommon::parsePathData("K 1 2 3 4 L 1 2")), "L1,2");
    EXPECT_EQ(log.count("Invalid PathCommand type: K"), 1u);
    // Without this the line from the first parse would still be counted below.
    log.clear();
    // No numbers: nothing produced and nothing written.
    EXPECT_EQ(render(SVGParserCommon::parsePathData("K L 1 2")), "L1,2");
    EXPECT_EQ(log.count("Invalid PathCommand type"), 0u);
}

TEST(PathData, SplitNumericArgs) {
    using V = std::vector<std::string>;
    EXPECT_EQ(SVGParserCommon::splitNumericArgs("1e2-3"), (V{"1e2", "-3"}));
    // A second decimal point starts a new number, just as the minus sign does above.
    EXPECT_EQ(SVGParserCommon::splitNumericArgs("0.5.5"), (V{"0.5", ".5"}));
    // Only a lowercase e makes an exponent here.
    EXPECT_EQ(SVGParserCommon::splitNumericArgs("1E2"), (V{"1", "2"}));
    // A lone sign or e is dropped, and so are the trailing point of "3." and the unfinished
    // exponent of "4e".
    EXPECT_EQ(SVGParserCommon::splitNumericArgs("3. - +4e e5 1e+2"), (V{"3", "+4", "5", "1e+2"}));
    EXPECT_TRUE(std::isinf(SVGParserCommon::toNumber("1e999")));
    // Comparing with 0.0 also accepts negative zero.
    EXPECT_EQ(SVGParserCommon::toNumber("-1e-999"), 0.0);
}

// Text after the number, such as a unit, is ignored. Unlike splitNumericArgs, an uppercase E
// counts as an exponent here, so "1E2" is 100.
TEST(PathData, LeadingNumberOfAttributes) {
    struct Case {
        const char* text;
        double expected;
    } cases[] = {{"1920px", 1920}, {"640mm", 640}, {" -2.5e1x", -25}, {"1E2", 100}, {".5", 0.5}, {"7.", 7}};
    for (const auto& c : cases) EXPECT_EQ(SVGParserCommon::parseLeadingNumber(c.text), c.expected) << c.text;
    for (const char* bad : {"", "px", ".", "-", "e5"}) EXPECT_TRUE(std::isnan(SVGParserCommon::parseLeadingNumber(bad))) << bad;
}

namespace {

Vec2 map(const char* transform, double x, double y) {
    return SVGParserCommon::parseTransformation(transform).transformPoint(x, y);
}

}  // namespace

// For "translate(10) scale(2)" the point (1,1) is first scaled to (2,2) and then moved to (12,2);
// the opposite order gives (11,1) and then (22,2). A rotate with only one centre coordinate takes
// 0 for the other, so "rotate(90 10)" turns about (10,0).
TEST(Transform, ListsMapLastItemFirst) {
    struct Case {
        const char* list;
        double x, y, ex, ey;
    } cases[] = {
        {"translate(10) scale(2)", 1, 1, 12, 2},
        {"scale(2) translate(10)", 1, 1, 22, 2},
        {"rotate(90)", 1, 0, 0, 1},
        {"rotate(90 10 10)", 10, 0, 20, 10},
        {"rotate(90 10)", 10, 1, 9, 0},
        {"Scale(2)", 3, 4, 6, 8},
        {"scale(2, 3)", 1, 1, 2, 3},
        {"matrix(1 0 0 1 5 6)", 1, 1, 6, 7},
        {"skewX(45)", 0, 1, 1, 1},
        {"skewY(45)", 1, 0, 1, 1},
        {"translate(1,2),translate(3 4)", 0, 0, 4, 6},
        {"", 3, 4, 3, 4},
        {"wobble(3)", 3, 4, 3, 4},
        {"translate(5", 3, 4, 3, 4},  // an item without its closing parenthesis is no item
    };
    for (const auto& c : cases) {
        const Vec2 p = map(c.list, c.x, c.y);
        EXPECT_NEAR(p.x, c.ex, 1e-9) << c.list;
        EXPECT_NEAR(p.y, c.ey, 1e-9) << c.list;
    }
    EXPECT_TRUE(SVGParserCommon::parseTransformation("").isIdentity());
    EXPECT_TRUE(SVGParserCommon::parseTransformation("wobble(3)").isIdentity());
    EXPECT_NEAR(SVGParserCommon::parseTransformation("skewX(45)").c, std::tan(std::numbers::pi / 4), 1e-15);
    // Short argument lists give NaN entries.
    EXPECT_TRUE(std::isnan(SVGParserCommon::parseTransformation("matrix(1 0 0 1)").tx));
}

TEST(Transform, ViewBoxAndAspectRatio) {
    auto vb = SVGParserCommon::parseViewBox("0 0 1024 640");
    ASSERT_TRUE(vb);
    EXPECT_EQ(vb->width, 1024);
    EXPECT_EQ(vb->height, 640);
    // An empty viewBox gives no value, whereas an empty preserveAspectRatio below gives a full set
    // of defaults.
    EXPECT_FALSE(SVGParserCommon::parseViewBox(""));
    auto par = SVGParserCommon::parsePreserveAspectRatio("defer xMinYMax slice");
    EXPECT_TRUE(par.defer);
    // The align word comes back in lower case, so comparisons must use that spelling.
    EXPECT_EQ(par.align, "xminymax");
    EXPECT_EQ(par.meetOrSlice, "slice");
    auto plain = SVGParserCommon::parsePreserveAspectRatio("");
    EXPECT_FALSE(plain.defer);
    EXPECT_EQ(plain.align, "xmidymid");
    EXPECT_EQ(plain.meetOrSlice, "meet");
}
