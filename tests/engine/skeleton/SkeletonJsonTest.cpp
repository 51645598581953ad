/*
 * Feeds JSON documents to SkeletonJson as text, decoded objects and files, then checks the data,
 * the error text and the log together. Three outcomes are kept apart: a good document reads
 * without a log line, an unsupported part or unmatched picture leaves a log line but still
 * succeeds, and a malformed document fails with an error. The log capture has to exist before the
 * read whose lines it checks.
 */
#include "engine/skeleton/SkeletonJson.h"

#include <gtest/gtest.h>

#include "Fixture.h"
#include "engine/skeleton/Timelines.h"

namespace engine::skeleton {
namespace {

using test::FakeAtlas;
using test::QuietLog;

TEST(SkeletonJson, ReadsTheFixture) {
    FakeAtlas atlas;
    QuietLog log;
    auto data = test::readFixture(atlas);
    ASSERT_TRUE(data);
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(log.capture.lines().empty()) << log.capture.lines().front();
    EXPECT_EQ(data->version, "3.8.99");
    ASSERT_EQ(data->bones.size(), 2u);
    EXPECT_EQ(data->bones[1].parent, 0);
    EXPECT_FLOAT_EQ(data->bones[1].rotation, 90);
    EXPECT_EQ(data->slots[1].blend, BlendMode::Additive);
    // The last byte of "ff000080" is 0x80, so alpha is 128 / 255, about 0.502.
    EXPECT_NEAR(data->slots[1].color.a, 128 / 255.f, 1e-6);
    ASSERT_TRUE(data->defaultSkin);
    // The cast is unchecked and relies on the fixture declaring the body attachment as a mesh. The
    // 0 is the index of the slot "body".
    const auto* body = static_cast<const MeshAttachment*>(data->defaultSkin->find(0, "body"));
    ASSERT_TRUE(body);
    EXPECT_TRUE(body->weighted);
    EXPECT_EQ(body->vertexCount, 4);
    // Bones are stored flat as a count and then that many indices for each vertex: (1, 0), (2, 0,
    // 1), (1, 1), (1, 0).
    EXPECT_EQ(body->bones, (std::vector<int>{1, 0, 2, 0, 1, 1, 1, 1, 0}));
    // Deform offsets are an x and y for each bone influence, not for each vertex: 1 + 2 + 1 + 1 =
    // 5 influences give 10 floats.
    EXPECT_EQ(body->deformLength(), 10u);
    // Mesh uvs map into the region: (1, 1) of the picture is (u2, v2).
    EXPECT_FLOAT_EQ(body->uvs[4], 0.5f);
    EXPECT_FLOAT_EQ(body->uvs[5], 0.5f);
    EXPECT_TRUE(data->findSkin("ICE")->find(1, "hand")->region.has_value());
    // The duration is the time of the last key: "wave" ends at 1 although its event is at 0.5. An
    // unknown name gives 0 and not a failure.
    EXPECT_FLOAT_EQ(data->animationDuration("wave"), 1);
    EXPECT_FLOAT_EQ(data->animationDuration("lift"), 2);
    EXPECT_FLOAT_EQ(data->animationDuration("missing"), 0);
    EXPECT_TRUE(data->hasAnimation("blink"));
    ASSERT_EQ(data->findAnimation("wave")->events.size(), 1u);
    // The key at 0.5 holds just a time and a name, so "left" has to come from the event's
    // definition.
    EXPECT_EQ(data->findAnimation("wave")->events[0].stringValue, "left");

    // The same data as an already-decoded object.
    AtlasAttachmentLoader loader(&atlas, "demo");
    auto decoded = SkeletonJson(&loader).read(nlohmann::json::parse(test::kSkeletonJson), "decoded");
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded.data->animations.size(), 3u);
}

TEST(SkeletonJson, RegionNamesJoinThePrefix) {
    EXPECT_EQ(AtlasAttachmentLoader::joinRegionName("dropGraphics", "cloudbody"), "dropGraphics/cloudbody");
    // A prefix that already ends in a slash must not gain a second one, and an empty prefix must
    // not add a leading one.
    EXPECT_EQ(AtlasAttachmentLoader::joinRegionName("seedMoleculasWindow/atomBg/", "glow"), "seedMoleculasWindow/atomBg/glow");
    EXPECT_EQ(AtlasAttachmentLoader::joinRegionName("", "play_body"), "play_body");

    FakeAtlas atlas;
    QuietLog log;
    // The atlas holds its names under "demo/", so with the prefix "other" no picture of the
    // document is found.
    AtlasAttachmentLoader loader(&atlas, "other");
    auto r = SkeletonJson(&loader).readText(test::kSkeletonJson, "fixture");
    ASSERT_TRUE(r.ok());  // missing pictures are not an error: the attachment is not drawn
    EXPECT_TRUE(log.capture.contains("[SkeletonJson] fixture: no region \"other/hand\" for attachment \"hand\""));
    EXPECT_FALSE(r.data->defaultSkin->find(1, "hand")->region.has_value());
    loader.detach();
    EXPECT_FALSE(loader.resolve("hand").has_value());
}

TEST(SkeletonJson, MalformedDocumentsAreErrors) {
    struct Case {
        const char* json;
        const char* fragment;
    };
    // The less obvious rows: triangle index 3 fails because three uv pairs make vertices 0 to 2,
    // and the weighted run 1, 4, 0, 0, 1 names bone 4 where only bone 0 exists. A draw order
    // offset of 1e30 fits no int, so it has to be refused before any conversion. The row of
    // brackets is never closed, yet the error must speak of depth and not of a broken document.
    const Case cases[] = {
        {"{", "not a JSON document"},
        {"[1, 2]", "is not an object"},
        {R"({"bones": []})", "no bones"},
        {R"({"bones": [{"name": "a"}, {"name": "b", "parent": "zz"}]})", "unknown parent"},
        {R"({"bones": [{"name": "a"}, {"name": "b"}]})", "no parent but is not the first"},
        {R"({"bones": [{"name": "a", "x": "far"}]})", "\"x\" is not a number"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "b"}]})", "unknown bone"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "color": "red"}]})", "not rrggbbaa"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}], "skins": {"default": {"s": {"m":
            {"type": "mesh", "uvs": [0, 0, 1, 0, 1, 1], "vertices": [0, 0, 1, 0, 1, 1], "triangles": [0, 1, 3]}}}}})",
         "bad vertex"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}], "skins": {"default": {"s": {"m":
            {"type": "mesh", "uvs": [0, 0, 1, 0], "vertices": [1, 4, 0, 0, 1, 1, 0, 0, 0, 1], "triangles": []}}}}})",
         "bad bone"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}], "skins": {"default": {"s": {"m":
            {"type": "mesh", "uvs": [0, 0, 1], "vertices": [], "triangles": []}}}}})",
         "odd number of uvs"},
        {R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate":
            [{"time": 1, "angle": 0}, {"time": 0.5, "angle": 1}]}}}}})",
         "out of time order"},
        {R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate":
            [{"time": 0, "angle": 0, "curve": [0.1, 0.2]}]}}}}})",
         "four numbers"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}], "animations": {"x":
            {"drawOrder": [{"offsets": [{"slot": "s", "offset": 3}]}]}}})",
         "out of range"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}], "animations": {"x":
            {"drawOrder": [{"offsets": [{"slot": "s", "offset": 1e30}]}]}}})",
         "out of range"},
        {R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"nobody": {}}}}})", "unknown bone"},
        {"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[", "nesting deeper than 64 levels"},
    };
    FakeAtlas atlas;
    AtlasAttachmentLoader loader(&atlas, "demo");
    const SkeletonJson reader(&loader);
    for (const auto& c : cases) {
        // A fresh capture for each case keeps a line logged by an earlier case from satisfying the
        // check below.
        QuietLog log;
        const auto r = reader.readText(c.json, "bad");
        EXPECT_FALSE(r.ok()) << c.json;
        EXPECT_NE(r.error.find(c.fragment), std::string::npos) << r.error;
        EXPECT_TRUE(log.capture.contains("[SkeletonJson] bad: ")) << c.json;
    }
    QuietLog log;
    // A file that cannot be opened is reported through the result, like a malformed document.
    EXPECT_FALSE(reader.readFile("/nonexistent/skeleton.json").ok());
}

TEST(SkeletonJson, UnsupportedPartsAreSkippedWithALogLine) {
    const char* json = R"({"skeleton": {"spine": "3.8.99"}, "bones": [{"name": "a", "transform": "noScale"}],
        "slots": [{"name": "s", "bone": "a"}], "ik": [], "skins": {"default": {"s": {"c": {"type": "clipping"}}}},
        "animations": {"x": {"bones": {"a": {"rotate": [{"angle": 10}], "wobble": []}}, "ik": {}}}})";
    QuietLog log;
    // No loader is needed here, as the one attachment is of a skipped type and asks for no
    // picture.
    auto r = SkeletonJson(nullptr).readText(json, "odd");
    ASSERT_TRUE(r.ok()) << r.error;
    for (const char* line : {"skipped \"ik\"", "skipped transform \"noScale\" of bone \"a\"", "type \"clipping\"",
                             "\"wobble\" timeline of bone \"a\"", "\"ik\" timelines of animation \"x\""})
        EXPECT_TRUE(log.capture.contains(line)) << line;
    // The one timeline left is "rotate", whose key has no time. "wobble" and "ik" are logged and
    // add nothing.
    EXPECT_EQ(r.data->findAnimation("x")->timelines.size(), 1u);
}

TEST(SkeletonJson, CurvesAreReadByTheFormatVersion) {
    // Each document keys a rotation from 0 to 100 over one second.
    struct Case {
        const char* version;
        const char* key0;
        float atHalf;
    };
    // The same curve is written differently by version: four separate members in 3.8, an array of
    // fractions in 3.6, and an array in seconds and degrees in 4.0, where (0.25, 25) is the
    // fraction (0.25, 0.25) of a key span of 1 second and 100 degrees. For the easing row, x(s) =
    // 1.5s - 0.5s³ reaches 0.5 at s ≈ 0.347, and y(s) = 1.5s² - 0.5s³ is then about 0.16, so the
    // angle is 16.
    const Case cases[] = {
        {"3.8.99", R"("angle": 0)", 50},
        {"3.8.99", R"("angle": 0, "curve": "stepped")", 0},
        {"3.8.99", R"("angle": 0, "curve": 0.25, "c2": 0.25, "c3": 0.75, "c4": 0.75)", 50},
        {"3.6.53", R"("angle": 0, "curve": [0.25, 0.25, 0.75, 0.75])", 50},
        {"3.6.53", R"("angle": 0, "curve": [0.5, 0, 1, 0.5])", 16.0f},   // eases in
        {"4.0.64", R"("value": 0, "curve": [0.25, 25, 0.75, 75])", 50},  // time and value units
    };
    for (const auto& c : cases) {
        // Rotation keys name their number "value" from format 4 on and "angle" before it, so the
        // closing key has to match the version under test.
        const std::string angle = std::string(c.version).starts_with("4") ? "value" : "angle";
        // key0 is spliced in right after "time": 0 and a comma, so it must be one or more members
        // without a comma at either end.
        const std::string json = std::string(R"({"skeleton": {"spine": ")") + c.version +
                                 R"("}, "bones": [{"name": "a"}], "animations": {"r": {"bones": {"a": {"rotate": [{"time": 0, )" +
                                 c.key0 + R"(}, {"time": 1, ")" + angle + R"(": 100}]}}}}})";
        auto r = SkeletonJson(nullptr).readText(json, "curve");
        ASSERT_TRUE(r.ok()) << r.error;
        // The document has a single rotate timeline, which makes index 0 and the unchecked cast
        // valid. The reference points into r.data and must not outlive it.
        const auto& tl = static_cast<const RotateTimeline&>(*r.data->findAnimation("r")->timelines[0]);
        EXPECT_NEAR(tl.valueAt(0.5f, 1), c.atHalf, 0.05) << c.version << " " << c.key0;
        EXPECT_FLOAT_EQ(tl.valueAt(1, 1), 100) << c.key0;
    }
}

}  // namespace
}  // namespace engine::skeleton

namespace engine::skeleton {
namespace {

TEST(SkeletonJson, TheSamplePackSkeletonReadsCleanly) {
    // The sample atlas holds its pictures under the prefix "demoDrop".
    test::FakeAtlas atlas;
    for (const char* n : {"demoDrop/shadow", "demoDrop/body", "demoDrop/body_ice", "demoDrop/eye"})
        atlas.add(n, 0, 0, 1, 1, false);
    AtlasAttachmentLoader loader(&atlas, "demoDrop");
    test::QuietLog log;
    // The path is built from the source directory, so the test does not depend on the working
    // directory.
    auto r = SkeletonJson(&loader).readFile(std::string(TRISTATE_SOURCE_DIR) + "/assets-src/assets/animation/demo_drop.json",
                                            "demo_drop");
    ASSERT_TRUE(r.ok()) << r.error;
    // An unmatched picture does not make the read fail, so ok() alone would not show one. An empty
    // log does.
    EXPECT_TRUE(log.capture.lines().empty()) << log.capture.lines().front();
    EXPECT_FLOAT_EQ(r.data->animationDuration("idle"), 1.2f);
    EXPECT_TRUE(r.data->findSkin("ICE"));
}

}  // namespace
}  // namespace engine::skeleton
