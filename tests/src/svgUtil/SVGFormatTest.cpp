/*
 * Reads whole SVG documents through SVGFormat::fromText and checks the object tree that comes out:
 * document, layers, elements, and their params, commands and transforms. Tests on FixtureLevel use
 * a document loaded from a fixture file, while the others write small documents inline to reach
 * one rule at a time. Damage inside a document is expected to stay local, as NaN, empty params or
 * an unset field, often with a log line. In these tests the read as a whole fails only for text
 * that is not XML or has no svg root. A LogCapture must be open before the read whose lines are
 * counted.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>

#include "TestHelpers.h"
#include "engine/runtime/Log.h"
#include "svgUtil/svgParser/SVGFormat.h"
#include "svgUtil/svgParser/SVGParams.h"
#include "svgUtil/svgParser/graphic/SVGCircle.h"
#include "svgUtil/svgParser/graphic/SVGEllipse.h"
#include "svgUtil/svgParser/graphic/SVGImage.h"
#include "svgUtil/svgParser/graphic/SVGPath.h"

using namespace tristate;

namespace {

// A file that cannot be opened gives an empty string, which SetUp turns into a failure.
std::string fixtureText() {
    std::ifstream in(TRISTATE_SOURCE_DIR "/tests/src/svgUtil/data/fixture_level.svg", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Hands ownership of the document to the caller. EXPECT records a failed read without stopping the
// test, so callers assert the pointer before they use it.
std::unique_ptr<SVGFormat> readText(const std::string& text) {
    auto r = SVGFormat::fromText(text);
    EXPECT_TRUE(r.ok()) << r.error;
    return std::move(r.format);
}

// Gives null when the layer is null, when no element has the id, or when the first element with
// that id is not a T. The null check after each call therefore also checks the element's kind. The
// element still belongs to the layer.
template <class T>
const T* elementById(const SVGLayer* layer, const std::string& id) {
    if (!layer) return nullptr;
    for (const auto& g : layer->paths)
        if (g->id == id) return dynamic_cast<const T*>(g.get());
    return nullptr;
}

}  // namespace

// GoogleTest builds a new object of this class for each test, so a test that disposes the document
// does not disturb the others.
class FixtureLevel : public ::testing::Test {
protected:
    // A fatal failure here keeps GoogleTest from running the test body, so the tests can use doc
    // and objects without checking them again.
    void SetUp() override {
        text = fixtureText();
        ASSERT_FALSE(text.empty());
        doc = readText(text);
        ASSERT_TRUE(doc);
        objects = doc->getLayerByName("Objects");
        ASSERT_NE(objects, nullptr);
    }
    // As a member it exists before SetUp runs, so it holds the lines written while the fixture is
    // parsed.
    engine::LogCapture log;
    std::string text;
    std::unique_ptr<SVGFormat> doc;
    // Points into doc and must not be used once doc has been disposed.
    const SVGLayer* objects = nullptr;
};

TEST_F(FixtureLevel, DocumentSizeVersionAndSettings) {
    EXPECT_EQ(doc->width, 1024);
    EXPECT_EQ(doc->height, 640);
    EXPECT_EQ(doc->version, "1.1");  // the plain attribute comes first in the document
    ASSERT_TRUE(doc->metadata);
    ASSERT_TRUE(doc->metadata->description);
    EXPECT_EQ((*doc->metadata->description)["artSet"], "Cave");
    EXPECT_EQ((*doc->metadata->description)["time"], 90);
}

TEST_F(FixtureLevel, LayersAndLookupByLabel) {
    ASSERT_EQ(doc->layersCount(), 4u);
    const SVGLayer* floor = doc->getLayerByName("Floor");
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->id, "floorB");  // the later of two layers with one label wins
    // An unknown label gives null, whereas a layer without elements is a real object with a count
    // of 0; code has to tell the two apart.
    EXPECT_EQ(doc->getLayerByName("Grass"), nullptr);
    const SVGLayer* empty = doc->getLayerByName("Empty");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->pathsCount(), 0u);
    // Each layer's label is written as a line of its own.
    EXPECT_EQ(log.count("Floor"), 2u);
    // A rect directly under the root belongs to no layer; a path in a nested group is not read.
    for (const auto& layer : doc->layers)
        for (const auto& g : layer->paths) {
            EXPECT_NE(g->id, "stray");
            EXPECT_NE(g->id, "deep");
        }
    // Only the five drawable kinds are read from the Objects layer.
    EXPECT_EQ(objects->pathsCount(), 5u);
}

TEST_F(FixtureLevel, ParamsAndNames) {
    const auto* rect = elementById<SVGRect>(objects, "turned");
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->params["index"], 2);
    ASSERT_TRUE(rect->name);
    EXPECT_EQ(*rect->name, "second title");
    const auto* circle = elementById<SVGCircle>(objects, "dot");
    ASSERT_NE(circle, nullptr);
    EXPECT_TRUE(circle->params.is_object());  // a desc of null leaves empty params
    EXPECT_TRUE(circle->params.empty());
    EXPECT_FALSE(circle->name);
    // A desc that is not valid JSON: empty params and one line naming the element.
    const auto* broken = elementById<SVGPath>(objects, "broken");
    ASSERT_NE(broken, nullptr);
    EXPECT_TRUE(broken->params.is_object());
    EXPECT_TRUE(broken->params.empty());
    EXPECT_EQ(log.count("[SVGPath] Ignored the desc of SVGPath \"broken\" (bad params): invalid JSON"), 1u);
    // Only the desc is refused; the element stays in its layer with its commands.
    EXPECT_EQ(test::render(broken->commands), "M1,2");
}

TEST_F(FixtureLevel, ElementKindsAndCommands) {
    const auto* image = elementById<SVGImage>(objects, "stone");
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(image->imgName);
    EXPECT_EQ(*image->imgName, "stone");
    EXPECT_EQ(image->href, "stone.png");
    // Elements that are not paths also carry commands: here a single one, whose type is a word
    // instead of a path letter.
    ASSERT_EQ(image->commands.size(), 1u);
    EXPECT_EQ(image->commands[0]->type, "rect");

    const auto* oval = elementById<SVGEllipse>(objects, "oval");
    ASSERT_NE(oval, nullptr);
    EXPECT_EQ(oval->r, 3);
    EXPECT_EQ(oval->rx, 3);
    EXPECT_EQ(oval->ry, 3);
    // The cast gives null for a command of another class, so the reads below rest on a real
    // ellipse command.
    const auto* cmd = dynamic_cast<const SVGEllipseCommand*>(oval->commands.at(0).get());
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->rx, 3);
    EXPECT_EQ(cmd->x, 1);
}

TEST_F(FixtureLevel, ElementTransformFollowedByLayerTransform) {
    const auto* rect = elementById<SVGRect>(objects, "turned");
    ASSERT_NE(rect, nullptr);
    // rotate(90) first, then the layer's translate(100,50): (1, 0) -> (0, 1) -> (100, 51).
    const Vec2 p = rect->allTransform().transformPoint(1, 0);
    EXPECT_NEAR(p.x, 100, 1e-12);
    EXPECT_NEAR(p.y, 51, 1e-12);
    // An element without a transform gets the identity, combined with its layer's.
    const auto* image = elementById<SVGImage>(objects, "stone");
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->transform->isIdentity());
    // The stored transform stays the element's own. Only allTransform brings in the layer's, which
    // is where the 100 comes from.
    EXPECT_EQ(image->allTransform().tx, 100);
    // The root's own transform reaches no layer.
    EXPECT_EQ(doc->getLayerByName("Floor")->allTransform().tx, 0);
}

// The object can still be queried after dispose: the layer count is 0, and the metadata and
// transform test as absent.
TEST_F(FixtureLevel, DisposeEmptiesEverything) {
    doc->dispose();
    EXPECT_EQ(doc->layersCount(), 0u);
    EXPECT_FALSE(doc->metadata);
    EXPECT_FALSE(doc->transform);
}

// The name runs from behind the last backslash to the last dot, so "big.stone.png" loses only
// ".png". Text without a dot gives an empty name. Forward slashes do not separate, which is why
// the Unix path keeps its directories.
TEST(SVGFormat, PictureNames) {
    struct Case {
        const char* absref;
        const char* name;
    } cases[] = {{"C:\\art\\objects\\stone.png", "stone"},
                 {"stone", ""},
                 {"D:\\a\\big.stone.png", "big.stone"},
                 {"/unix/style/stone.png", "/unix/style/stone"},
                 {"C:\\art\\", ""}};
    for (const auto& c : cases) EXPECT_EQ(SVGImage::pictureName(c.absref), c.name) << c.absref;
}

TEST(SVGFormat, AttributeOrderRules) {
    // The first of two attributes with one local name wins; an empty or zero
    // value leaves the field open to the next.
    auto doc = readText(R"~(<svg xmlns:x="urn:x" x:version="9" version="1" width="0" x:width="800" height="abc" x:height="600">)~"
                        R"~(<g><ellipse id="e" r="3" rx="5" ry="7"/><ellipse id="f" rx="5" ry="7" r="0"/></g></svg>)~");
    ASSERT_TRUE(doc);
    // Prefixes do not count, so x:version and version compete and the earlier one is kept. The
    // width of 0 and the unreadable height are passed over for 800 and 600.
    EXPECT_EQ(doc->version, "9");
    EXPECT_EQ(doc->width, 800);
    EXPECT_EQ(doc->height, 600);
    const auto* e = elementById<SVGEllipse>(doc->layers.at(0).get(), "e");
    ASSERT_NE(e, nullptr);
    // An r overrides the separate radii from either position: here it stands first and the later 5
    // and 7 are ignored, while in the second ellipse it stands last and replaces them.
    EXPECT_EQ(e->rx, 3);
    EXPECT_EQ(e->ry, 3);
    const auto* f = elementById<SVGEllipse>(doc->layers.at(0).get(), "f");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->rx, 0);  // an r of 0 still sets both radii
    EXPECT_EQ(f->ry, 0);
}

TEST(SVGFormat, MissingPartsAndBadInput) {
    engine::LogCapture log;
    struct Bad {
        const char* text;
        const char* error;
    } bad[] = {{"", "not an XML document"},
               {"\x01\x02 garbage <<<", "not an XML document"},
               {"<svg><g></svg>", "not an XML document"},
               {"<html/>", "no root svg"}};
    for (const auto& b : bad) {
        auto r = SVGFormat::fromText(b.text);
        EXPECT_FALSE(r.ok());
        // Searches for a fragment because the error text may say more than the reason.
        EXPECT_NE(r.error.find(b.error), std::string::npos) << r.error;
    }
    // One line for each of the four refused texts. Counting here keeps the later reads out of the
    // total.
    EXPECT_EQ(log.count("[SVGFormat] Cannot read the level document"), 4u);

    // No metadata; a metadata too shallow for its description; a path without d;
    // a desc that is a number; a missing width.
    auto doc = readText(
        R"~(<svg:svg xmlns:svg="http://www.w3.org/2000/svg"><svg:metadata><a><description>{}</description></a></svg:metadata>)~"
        R"~(<svg:g><svg:path id="p"><svg:desc>5</svg:desc></svg:path><svg:rect id="r" x="1px"/></svg:g></svg:svg>)~");
    ASSERT_TRUE(doc);
    ASSERT_TRUE(doc->metadata);
    EXPECT_FALSE(doc->metadata->description);
    EXPECT_TRUE(std::isnan(doc->width));
    const auto* path = elementById<SVGPath>(doc->layers.at(0).get(), "p");
    ASSERT_NE(path, nullptr);
    EXPECT_TRUE(path->commands.empty());
    EXPECT_TRUE(path->params.is_object());
    // The number 5 is valid JSON, but params have to be an object, so it is replaced by an empty
    // one and reported with a message of its own.
    EXPECT_EQ(log.count("not a JSON object"), 1u);
    const auto* rect = elementById<SVGRect>(doc->layers.at(0).get(), "r");
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->x, 1);
    EXPECT_TRUE(std::isnan(rect->width));  // flows on into the commands

    // Here the description lies one element deeper than in the document above, so it is found and
    // reaches the JSON parser. That refuses the unquoted key, and the description stays unset.
    auto badSettings = readText("<svg><metadata><a><b><description>{time: 9}</description></b></a></metadata></svg>");
    ASSERT_TRUE(badSettings);
    ASSERT_TRUE(badSettings->metadata);
    EXPECT_FALSE(badSettings->metadata->description);
    EXPECT_EQ(log.count("[SVGMetadata] Ignored the level settings: invalid JSON"), 1u);

    // A bare root is a complete document: it reads without error and has neither metadata nor
    // layers.
    auto noMeta = readText("<svg/>");
    ASSERT_TRUE(noMeta);
    EXPECT_FALSE(noMeta->metadata);
    EXPECT_EQ(noMeta->layersCount(), 0u);
}

TEST(SVGFormat, EveryLayerWritesItsLabelLineAlsoWithoutALabel) {
    engine::LogCapture log;
    auto doc = readText(R"(<svg xmlns:i="urn:i"><g i:label="Floor"/><g/><g i:label="Wood"/></svg>)");
    ASSERT_TRUE(doc);
    // Comparing the whole list also fixes the order and would fail on any additional line.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Floor", "", "Wood"}));
}

TEST(SVGFormat, DeeplyNestedParamsAreRefused) {
    engine::LogCapture log;
    // A recursive parser would nest one call per bracket, 100000 in all, so the depth limit has to
    // stop it early. The path itself is still read, only with empty params.
    std::string deep(100000, '[');
    auto doc = readText("<svg><g><path id=\"p\" d=\"M0 0\"><desc>" + deep + "</desc></path></g></svg>");
    ASSERT_TRUE(doc);
    EXPECT_TRUE(doc->layers.at(0)->paths.at(0)->params.empty());
    EXPECT_EQ(log.count("nesting deeper than 64 levels"), 1u);
}

// The default of 7 replaces a missing key, null, false, empty text and the number 0, but not the
// text "0", which is read as 0. Other values that are not numeric, among them true and a list,
// give NaN instead of the default.
TEST(SVGParams, NumberDefaultsAndFlags) {
    const auto params = engine::formats::Value::parse(
        R"~({"n": 2.5, "t": "2.5px", "zero": 0, "zt": "0", "empty": "", "no": false, "nul": null,
            "word": "abc", "one": "1", "oneN": 1, "yes": true, "list": [1]})~");
    struct Case {
        const char* key;
        double expected;  // NaN written as -999
    } cases[] = {{"n", 2.5}, {"t", 2.5},     {"zero", 7},    {"zt", 0},     {"empty", 7},  {"no", 7},
                 {"nul", 7}, {"missing", 7}, {"word", -999}, {"yes", -999}, {"list", -999}};
    for (const auto& c : cases) {
        const double v = SVGParams::number(params, c.key, 7);
        // NaN is not equal even to itself, so it needs this branch in place of EXPECT_EQ.
        if (c.expected == -999) {
            EXPECT_TRUE(std::isnan(v)) << c.key;
        } else {
            EXPECT_EQ(v, c.expected) << c.key;
        }
    }
    // The flag is set by the text "1" or the number 1, and true does not count.
    EXPECT_TRUE(SVGParams::isOneFlag(params, "one"));
    EXPECT_TRUE(SVGParams::isOneFlag(params, "oneN"));
    EXPECT_FALSE(SVGParams::isOneFlag(params, "yes"));
    EXPECT_FALSE(SVGParams::isOneFlag(params, "missing"));
    // A number is turned into text, while null gives no value at all.
    EXPECT_EQ(SVGParams::text(params, "oneN"), "1");
    EXPECT_FALSE(SVGParams::text(params, "nul"));
}
