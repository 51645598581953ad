/*
 * Pins how JSON and XML text becomes a result that carries either a value or an error message,
 * with no exception reaching the caller. Each failure checked by its text names the source passed
 * as the second argument or, for the file loaders, the path.
 */
#include <gtest/gtest.h>

#include "engine/formats/Json.h"
#include "engine/formats/Xml.h"

using engine::formats::parseJson;
using engine::formats::parseXml;

TEST(Json, KeepsKeyOrderAndNumberKinds) {
    auto r = parseJson(R"({"z": 1, "a": 1.0, "m": [2, 2.5]})", "config.json");
    ASSERT_TRUE(r.ok()) << r.error;
    // A container sorted by key would yield "a" first, so "z" proves that insertion order survives
    // parsing.
    EXPECT_EQ(r.value.begin().key(), "z");
    EXPECT_TRUE(r.value["z"].is_number_integer());
    EXPECT_TRUE(r.value["a"].is_number_float());
    EXPECT_EQ(engine::formats::dumpJson(r.value, -1), R"({"z":1,"a":1.0,"m":[2,2.5]})");
}

TEST(Json, ErrorsNameFileLineAndColumn) {
    struct Case {
        const char* text;
        const char* prefix;
    } cases[] = {
        {"{\n  \"a\": 1,\n  \"b\" 2\n}", "levels.json:3:7: "},
        {"[1, 2", "levels.json:1:6: "},
        {"", "levels.json:1:1: "},
    };
    for (const auto& c : cases) {
        auto r = parseJson(c.text, "levels.json");
        EXPECT_FALSE(r.ok());
        EXPECT_TRUE(r.value.is_null());
        EXPECT_EQ(r.error.rfind(c.prefix, 0), 0u) << r.error;
    }
    // A number beyond the range of a double is an error, not an exception.
    auto huge = parseJson(R"({"a": 1e99999})", "levels.json");
    EXPECT_FALSE(huge.ok());
    // Only a space may follow the name's colon here, so this error carries no line or column.
    EXPECT_EQ(huge.error.rfind("levels.json: ", 0), 0u) << huge.error;
    EXPECT_NE(engine::formats::loadJsonFile("/nonexistent/x.json").error.find("/nonexistent/x.json"), std::string::npos);
}

// One nesting limit for every document: 64 levels are read, the 65th bracket
// is an error at its position, and brackets inside strings do not count.
TEST(Json, NestingDeeperThanTheLimitIsAnError) {
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_TRUE(parseJson(nested(64)).ok());
    EXPECT_TRUE(parseJson("[\"" + std::string(1000, '{') + "\"]").ok());
    for (int depth : {65, 100000}) {
        auto r = parseJson(nested(depth), "progress.json");
        EXPECT_FALSE(r.ok());
        EXPECT_TRUE(r.value.is_null());
        EXPECT_EQ(r.error, "progress.json:1:65: nesting deeper than 64 levels") << depth;
    }
    // The third brace already breaks the grammar, yet the depth message must win.
    auto objects = parseJson(R"({"a": )" + std::string(70, '{') + "}");
    EXPECT_NE(objects.error.find("nesting deeper than 64 levels"), std::string::npos) << objects.error;
}

TEST(Xml, ParsesAndNamesErrorPositions) {
    auto ok = parseXml("<svg width=\"10\"><g id=\"a\"/></svg>", "level1.svg");
    ASSERT_TRUE(ok.ok()) << ok.error;
    EXPECT_EQ(ok.document->document_element().attribute("width").as_int(), 10);

    auto bad = parseXml("<svg>\n  <g>\n</svg>", "level1.svg");
    EXPECT_FALSE(bad.ok());
    EXPECT_EQ(bad.document, nullptr);
    // Only the line is pinned; the column may vary.
    EXPECT_EQ(bad.error.rfind("level1.svg:3:", 0), 0u) << bad.error;

    EXPECT_FALSE(parseXml("", "empty.xml").ok());
    EXPECT_NE(engine::formats::loadXmlFile("/nonexistent/a.xml").error.find("/nonexistent/a.xml"), std::string::npos);
}
