/*
 * Checks the generators that turn manifest entries into AMF files, skeleton bundles and atlases.
 * Each takes a parsed JSON entry and an output folder, adds the files it made to written, and on
 * bad input returns false with a message in error. The good cases read the output back with the
 * engine's own AMF and skeleton readers, so writer and reader are held to the same format.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/formats/Amf3.h"
#include "engine/skeleton/SkeletonJson.h"
#include "tools/assetgen/DataFiles.h"
#include "tools/assetgen/Generator.h"
#include "tests/common/TempDir.h"

namespace fs = std::filesystem;

namespace {}  // namespace

// A bundle decodes back into skeletons the skeleton runtime reads, with the
// common and own animations, the named bones and the timeline event.
TEST(DataFiles, SkeletonBundleRoundTripsThroughAmf3AndTheSkeletonReader) {
    testsupport::TempDir outDir("tristate-assetgen-data-bundle");
    const fs::path& out = outDir.path;
    // The outer animations list applies to the whole bundle, which is why "plain", with an empty
    // description, must still come out with idle. The event belongs to seed_flower and names the
    // animation that fires it.
    auto entry = nlohmann::json::parse(R"({"path": "animation/skeleton/data.amf", "animations": ["idle"],
        "skeletons": {"seed_flower": {"bones": ["stem"], "animations": ["start", "idle"], "event": {"name": "release", "animation": "start"}},
                      "plain": {}}})");
    std::vector<std::string> written;
    std::string error;
    ASSERT_TRUE(assetgen::generateSkeletonBundle(entry, out, written, error)) << error;
    // Written paths are relative to the output folder and include the assets prefix that the
    // generator adds.
    EXPECT_EQ(written, std::vector<std::string>{"assets/animation/skeleton/data.amf"});
    auto decoded = engine::formats::loadAmf3File((out / "assets/animation/skeleton/data.amf").string());
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    ASSERT_EQ(decoded.value.size(), 2u);
    engine::skeleton::SkeletonJson reader(nullptr);
    auto flower = reader.read(nlohmann::json(decoded.value["seed_flower"]), "seed_flower");
    ASSERT_TRUE(flower.ok()) << flower.error;
    // findBone returns an index, so 0 is a valid hit and a negative number means the bone is
    // missing.
    EXPECT_GE(flower.data->findBone("stem"), 0);
    const auto* start = flower.data->findAnimation("start");
    // Fatal, because the next lines read through the pointer.
    ASSERT_NE(start, nullptr);
    EXPECT_GT(start->duration, 0);
    EXPECT_EQ(start->events.size(), 1u);
    EXPECT_NE(flower.data->findAnimation("idle"), nullptr);
    auto plain = reader.read(nlohmann::json(decoded.value["plain"]), "plain");
    ASSERT_TRUE(plain.ok()) << plain.error;
    EXPECT_NE(plain.data->findAnimation("idle"), nullptr);
}

TEST(DataFiles, AmfValuesAndBrokenEntries) {
    testsupport::TempDir outDir("tristate-assetgen-data-amf");
    const fs::path& out = outDir.path;
    std::vector<std::string> written;
    std::string error;
    // The nested lists of points make sure that arrays inside arrays and whole numbers survive the
    // trip through AMF unchanged.
    auto table = nlohmann::json::parse(R"({"box": {"w": 64, "h": 32, "a": [[[0, 0], [64, 0], [64, 32]]]}})");
    ASSERT_TRUE(assetgen::generateAmf({{"path", "physic/objects.amf"}, {"value", table}}, out, written, error)) << error;
    auto decoded = engine::formats::loadAmf3File((out / "assets/physic/objects.amf").string());
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(nlohmann::json(decoded.value), table);

    struct Case {
        const char* json;
        const char* fragment;
    } cases[] = {
        {R"({"value": 1})", "need a path and a value"},
        {R"({"path": "a.amf"})", "need a path and a value"},
    };
    for (const auto& c : cases) {
        // Cleared on each round so that a message left by the previous case cannot satisfy the
        // search below.
        error.clear();
        EXPECT_FALSE(assetgen::generateAmf(nlohmann::json::parse(c.json), out, written, error)) << c.json;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
    }
    // Each description has one fault the bundle generator must refuse. Some refer to a bone, slot,
    // animation or picture that does not exist, some leave a name empty, and some give a size that
    // is not a pair of numbers. Others clash: the ring of three with prefix "b" already makes a
    // bone b1, so listing b1 again is an error.
    const char* badSkeletons[] = {
        R"({"path": "d.amf", "skeletons": {"s": {"bones": ["root"]}}})",
        R"({"path": "d.amf", "skeletons": {"s": {"animations": [""]}}})",
        R"({"path": "d.amf", "skeletons": {"s": {"event": {"name": "e", "animation": "nowhere"}}}})",
        R"({"path": "d.amf", "skeletons": {"s": {"ring": {"count": 2, "radius": 10}}}})",
        R"({"path": "d.amf", "skeletons": {"s": {"bones": [{"name": "a", "parent": "nowhere"}]}}})",
        R"({"path": "d.amf", "skeletons": {"s": {"ring": {"count": 3, "radius": 5, "prefix": "b"}, "bones": ["b1"]}}})",
        R"({"path": "d.amf", "skeletons": {"s": {"skins": {"WATER": {"nowhere": "body"}}}}})",
        R"({"path": "d.amf", "skeletons": {"s": {"durations": {"missing": 1}}}})",
        R"({"path": "d.amf", "skeletons": {"s": {"skins": {"default": {"body": "p"}}, "sizes": {"body": [64]}}}})",
        R"({"path": "d.amf", "skeletons": {"s": {"skins": {"default": {"body": "p"}}, "sizes": {"body": "big"}}}})",
        R"({"path": "d.amf", "skeletons": {"s": {"slots": [{"name": "body", "bone": "nowhere"}]}}})",
        R"({"path": "d.amf", "skeletons": {"s": {"attachments": {"nowhere": {"a": "p"}}}}})",
        R"({"path": "d.amf", "skeletons": {"s": {"attachments": {"body": {"a": ""}}}}})",
        R"({"path": "d.amf", "skeletons": {"s": {"animations": ["idle"], "keys": {"missing": {"body": "body"}}}}})",
        R"({"path": "d.amf", "skeletons": {"s": {"animations": ["idle"], "keys": {"idle": {"body": "nothing"}}}}})",
    };
    for (const char* json : badSkeletons) {
        error.clear();
        EXPECT_FALSE(assetgen::generateSkeletonBundle(nlohmann::json::parse(json), out, written, error)) << json;
        // The message has to name the skeleton, since one bundle can hold many and the return
        // value alone would not tell which is wrong.
        EXPECT_NE(error.find("skeleton 's'"), std::string::npos) << error;
    }
}

// An atlas may keep its description in another folder than its picture.
TEST(DataFiles, AtlasDescriptionInItsOwnFolder) {
    testsupport::TempDir outDir("tristate-assetgen-data-xmlpath");
    const fs::path& out = outDir.path;
    std::vector<std::string> written;
    std::string error;
    // The path key places the picture and xmlPath the description. Without xmlPath both would
    // share one folder, so the last check makes sure that no second description is left beside the
    // picture.
    auto atlas = nlohmann::json::parse(R"({"path": "intro/atf/Scene2", "xmlPath": "intro/xml/Scene2",
        "regions": [{"name": "scene", "w": 8, "h": 8}]})");
    ASSERT_TRUE(assetgen::generateAtlas(atlas, out, {}, written, error)) << error;
    EXPECT_TRUE(fs::exists(out / "assets/intro/atf/Scene2.png"));
    EXPECT_TRUE(fs::exists(out / "assets/intro/xml/Scene2.xml"));
    EXPECT_FALSE(fs::exists(out / "assets/intro/atf/Scene2.xml"));
}
