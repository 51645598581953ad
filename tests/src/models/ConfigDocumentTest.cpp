// The configuration document that ships with the game.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/runtime/Log.h"
#include "models/ConfigModel.h"

using tristate::ConfigModel;
using tristate::LevelRef;

namespace {
// Reads in binary mode so that line endings stay as they are and the comparison is byte for byte.
// A file that cannot be opened gives an empty text.
std::string sourceDocument() {
    std::ifstream in(std::string(TRISTATE_SOURCE_DIR) + "/assets-src/assets/config.json", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
}  // namespace

// An edit to config.json has to reach the compiled-in copy as well, or this comparison fails.
TEST(ConfigDocument, IsCompiledInFromTheAssetSources) { EXPECT_EQ(ConfigModel::embeddedDocument(), sourceDocument()); }

TEST(ConfigDocument, DescribesEightyLevelsAndNoGates) {
    ConfigModel c;
    // Capturing starts before parsing, so complaints from both parseDocument() and setData() are
    // caught. The first line is read only if the check below fails, so an empty log is not
    // accessed.
    engine::LogCapture log;
    c.setData(ConfigModel::parseDocument(ConfigModel::embeddedDocument()));
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();

    ASSERT_EQ(c.levelsParam.size(), 80u);
    for (int level = 1; level <= 80; ++level) {
        const std::string id = std::to_string(level);
        const auto& entry = c.levelsParam[id];
        // Each level has exactly one of the two modes: having both fails this check, and so does
        // having neither.
        EXPECT_NE(entry.contains("normal"), entry.contains("smallLight")) << id;
        const std::string art = c.getLevelArtName(LevelRef{level});
        EXPECT_TRUE(art.empty() || art == "Cave" || art == "Lab") << id;
    }
    EXPECT_EQ(c.getLevelArtName(LevelRef{1}), "");
    EXPECT_EQ(c.getLevelArtName(LevelRef{3}), "Cave");
    for (int level = 15; level <= 23; ++level) EXPECT_EQ(c.getLevelArtName(LevelRef{level}), "Lab");
    EXPECT_EQ((*c.getNormalGameCupConfig(LevelRef{1})), ConfigModel::Json::parse(R"({"1": "30", "2": "25", "3": "20"})"));
    EXPECT_TRUE(c.hasLevelSmallLight(LevelRef{6}));
    EXPECT_EQ(c.getLevelSmallLightCount(LevelRef{6}), 15);
    EXPECT_EQ(c.getLevelSmallLightTime(LevelRef{6}), 75);
    EXPECT_EQ((*c.getSmallLightGameCupConfig(LevelRef{6})), ConfigModel::Json::parse(R"({"1": "10", "2": "20", "3": "30"})"));

    EXPECT_EQ(c.blocker.count, 0);
    EXPECT_EQ(c.puzzle.puzzles(), (std::vector<int>{100, 200, 300, 400, 500, 600, 700, 800}));
    EXPECT_EQ(c.puzzle.items().size(), 80u);
    EXPECT_GT(c.game.countForRateUs, 0);
    EXPECT_EQ(c.internalBanner.size(), 2u);
}

TEST(ConfigDocument, AnUnreadableDocumentGivesTheDefaults) {
    engine::setLogEcho(false);
    engine::LogCapture log;
    EXPECT_TRUE(ConfigModel::parseDocument("{\"levelsParam\": ").empty());
    EXPECT_TRUE(ConfigModel::parseDocument("[1, 2]").empty());
    // 100,000 nested arrays are well-formed JSON, so this document is refused for its depth alone.
    // The two before it fail for broken syntax and for a root that is not an object; each of the
    // three is reported once.
    const std::string deep = "{\"levelsParam\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
    EXPECT_TRUE(ConfigModel::parseDocument(deep).empty());
    EXPECT_EQ(log.count("[ConfigModel]"), 3u);
    EXPECT_EQ(log.count("nesting deeper than 64 levels"), 1u);
    engine::setLogEcho(true);
}
