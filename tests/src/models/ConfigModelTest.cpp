/*
 * Binds small hand-written documents to a ConfigModel and checks what each section makes of them:
 * conversion of texts to numbers, defaults for missing or wrong sections, level queries with their
 * fallbacks, the cup rule, and the puzzle, gate and question lists. Each case parses JSON, passes
 * it to setData() and then queries the model. Bad content is expected to end in a default or
 * fallback value, with a log report when a whole section has the wrong kind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/runtime/Log.h"
#include "models/ConfigModel.h"
#include "models/data/GameCupType.h"

using tristate::ConfigModel;
using tristate::GameCupType;
using tristate::LevelRef;
using Json = ConfigModel::Json;

namespace {

class ConfigModelTest : public ::testing::Test {
protected:
    // Several tests feed in wrong sections on purpose. With the echo off their reports stay out of
    // the test output, while LogCapture still records them.
    void SetUp() override { engine::setLogEcho(false); }
    void TearDown() override { engine::setLogEcho(true); }

    // Parses with Json::parse directly rather than parseDocument(), so a typing mistake in a
    // test's JSON throws instead of quietly giving the defaults.
    static ConfigModel bound(const char* json) {
        ConfigModel c;
        c.setData(Json::parse(json));
        return c;
    }
};

// Two levels shaped like the document's: a normal one and a firefly one.
constexpr const char* kLevels = R"({"levelsParam": {
    "1": {"id": "1", "artName": "", "normal": {"cup": {"1": "30", "2": "25", "3": "20"}}},
    "3": {"id": "3", "artName": "Cave", "normal": {"cup": {"1": "40"}}},
    "6": {"id": "6", "artName": "Lab", "smallLight": {"count": "15", "time": "75.9",
          "cup": {"1": "10", "2": "20", "3": "30"}}, "boosters": {}}
}})";

}  // namespace

TEST_F(ConfigModelTest, BindsNumbersWrittenAsTextsAndIgnoresUnknownKeys) {
    ConfigModel c = bound(R"({
        "game": {"countForRateUs": "3", "startEnergy": "7.9", "maxEnergy": "lots", "startCrystals": 12,
                 "energyRecoveryTime": "0.5", "energyForGame": "soon", "unknown": "1"},
        "menu": {"maxLevelCount": "-4.5"},
        "notDeclared": {"a": 1}
    })");
    EXPECT_EQ(c.game.countForRateUs, 3);
    EXPECT_EQ(c.game.startEnergy, 7);  // truncated
    EXPECT_EQ(c.game.maxEnergy, 0);    // not a number
    EXPECT_EQ(c.game.startCrystals, 12);
    EXPECT_EQ(c.game.energyRecoveryTime, 0.5);
    // Text that is no number gives NaN in a fractional field but 0 in a whole-number field such as
    // maxEnergy.
    EXPECT_TRUE(std::isnan(c.game.energyForGame));
    EXPECT_EQ(c.game.energyRecoveryForCrystals, 0);  // not mentioned: initial value
    // Truncation goes toward zero: -4.5 becomes -4, where rounding down would give -5.
    EXPECT_EQ(c.menu.maxLevelCount, -4);
}

TEST_F(ConfigModelTest, MissingSectionsKeepTheirDefaults) {
    ConfigModel c = bound("{}");
    // Not every default is zero: the level count is 80 and the banner list has two entries even
    // for an empty document.
    EXPECT_EQ(c.menu.maxLevelCount, 80);
    EXPECT_EQ(c.blocker.count, 0);
    EXPECT_EQ(c.questions.count, 0);
    EXPECT_TRUE(c.puzzle.puzzles().empty());
    ASSERT_EQ(c.internalBanner.size(), 2u);
    EXPECT_EQ(c.internalBanner[0]["name"], "copperkettle_0");
    EXPECT_EQ(c.internalBanner[0]["image"], "baner_qv_2");
    EXPECT_EQ(c.internalBanner[1]["image"], "baner_qv_1");
    EXPECT_EQ(c.getLevelArtName(LevelRef{1}), "");

    // A section of the wrong kind is reported and leaves the defaults.
    engine::LogCapture log;
    ConfigModel d = bound(R"({"internalBanner": "none", "levelsParam": [1], "game": 5, "blocker": [1]})");
    EXPECT_EQ(d.internalBanner.size(), 2u);
    EXPECT_TRUE(d.levelsParam.is_object());
    EXPECT_EQ(d.blocker.count, 0);
    // Four sections have the wrong kind, and each is reported once under the prefix of the class
    // that reads it.
    EXPECT_EQ(log.count("[ConfigModel]") + log.count("[GameConfig]") + log.count("[BlockerConfig]"), 4u);

    // A valid banner list replaces the two defaults instead of adding to them.
    ConfigModel e = bound(R"({"internalBanner": [{"name": "x", "image": "y", "android": "z"}]})");
    ASSERT_EQ(e.internalBanner.size(), 1u);
    EXPECT_EQ(e.internalBanner[0]["name"], "x");
}

TEST_F(ConfigModelTest, LevelQueriesAndTheirFallbacks) {
    ConfigModel c = bound(kLevels);
    EXPECT_EQ(c.getLevelArtName(LevelRef{3}), "Cave");
    EXPECT_EQ(c.getLevelArtName(LevelRef{6}), "Lab");
    EXPECT_EQ(c.getLevelArtName(LevelRef{99}), "");
    EXPECT_TRUE(c.hasLevelSmallLight(LevelRef{6}));
    EXPECT_FALSE(c.hasLevelSmallLight(LevelRef{1}));
    EXPECT_FALSE(c.hasLevelSmallLight(LevelRef{99}));
    // The document says "75.9"; the time is cut to whole seconds.
    EXPECT_EQ(c.getLevelSmallLightTime(LevelRef{6}), 75);
    // A level without a firefly section gets the time 5 and the count -1, so a caller can tell a
    // missing count from a real one.
    EXPECT_EQ(c.getLevelSmallLightTime(LevelRef{1}), 5);
    EXPECT_EQ(c.getLevelSmallLightCount(LevelRef{6}), 15);
    EXPECT_EQ(c.getLevelSmallLightCount(LevelRef{1}), -1);
    ASSERT_NE(c.getNormalGameCupConfig(LevelRef{1}), nullptr);
    EXPECT_EQ((*c.getNormalGameCupConfig(LevelRef{1}))["2"], "25");
    // A null pointer means that the level has no cup thresholds for that mode; callers must test
    // for it before reading.
    EXPECT_EQ(c.getNormalGameCupConfig(LevelRef{6}), nullptr);
    EXPECT_EQ(c.getSmallLightGameCupConfig(LevelRef{1}), nullptr);
    EXPECT_NE(c.getSmallLightGameCupConfig(LevelRef{6}), nullptr);

    engine::LogCapture log;
    EXPECT_TRUE(c.hasLevelBoosters(LevelRef{6}));
    EXPECT_FALSE(c.hasLevelBoosters(LevelRef{1}));
    EXPECT_FALSE(c.hasLevelBoosters(LevelRef{99}));
    // Each of the three queries logs two lines, the level's name and its entry. Index 5 is thus
    // the entry of level 99, printed as null because the level is unknown.
    ASSERT_EQ(log.lines().size(), 6u);
    EXPECT_EQ(log.lines()[0], "levelName: 6");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(log.lines()[1].rfind("levelsParam[levelName]: {", 0), 0u);
    EXPECT_EQ(log.lines()[5], "levelsParam[levelName]: null");

    // Garbage in a firefly section gives the fallbacks, not a bogus time or count.
    ConfigModel g = bound(R"({"levelsParam": {"7": {"smallLight": {"count": "many", "time": "later"}}}})");
    EXPECT_EQ(g.getLevelSmallLightTime(LevelRef{7}), 5);
    EXPECT_EQ(g.getLevelSmallLightCount(LevelRef{7}), -1);
}

TEST_F(ConfigModelTest, CupRule) {
    // Cups are tried from 3 down to 1. In the normal mode less time is better: 22 misses cup 3
    // (20) but is within cup 2 (25). In the firefly mode more is better: 20 misses cup 3 (30) but
    // reaches cup 2 (20). A time equal to the threshold earns the cup, and 0 means none.
    ConfigModel c = bound(kLevels);
    struct Case {
        const char* level;
        std::string_view mode;
        double time;
        int cup;
    } cases[] = {
        {"1", "NormalGameMode", 18, 3},     {"1", "NormalGameMode", 20, 3},    {"1", "NormalGameMode", 22, 2},
        {"1", "NormalGameMode", 30, 1},     {"1", "NormalGameMode", 31, 0},    {"6", "SmallLightGameMode", 35, 3},
        {"6", "SmallLightGameMode", 20, 2}, {"6", "SmallLightGameMode", 9, 0}, {"6", "SmallLightGameMode", 10, 1},
        {"3", "NormalGameMode", 10, 1},      // only cup 1 configured: missing thresholds meet nothing
        {"1", "SmallLightGameMode", 50, 0},  // no firefly thresholds
        {"1", "BoostersGameMode", 1, 0},    {"99", "NormalGameMode", 1, 0},
    };
    for (const auto& c2 : cases)
        EXPECT_EQ(GameCupType::getNowCupType(c, *LevelRef::parse(c2.level), c2.mode, c2.time), c2.cup)
            << c2.level << " " << c2.mode << " " << c2.time;
}

TEST_F(ConfigModelTest, PuzzleSection) {
    ConfigModel c = bound(R"({"puzzle": {
        "1": {"level": "1", "1": "101", "2": "", "3": "103"},
        "2": {"level": "2", "1": "301", "2": "302"},
        "3": {"level": "3", "1": "", "2": "", "3": ""},
        "5": {"level": "5", "1": "501"}
    }})");
    // Keys are read as 1, 2, 3 and so on until one is missing. Without "4", entry "5" never
    // reaches the list, and lookups that go through the list do not find it.
    ASSERT_EQ(c.puzzle.items().size(), 3u);  // read up to the first gap
    // Slot "2" is empty and does not count, so three slots give two parts. Slot numbers are not
    // closed up: "103" stays in slot 3.
    EXPECT_EQ(c.puzzle.items()[0].count, 2);
    EXPECT_EQ(c.puzzle.getCountPuzzlePartsByLevel(LevelRef{1}), 2);
    EXPECT_EQ(c.puzzle.getPartsByLevel(LevelRef{1}), (std::vector<std::string>{"101", "103"}));
    EXPECT_EQ(c.puzzle.getPuzzleID(LevelRef{1}, 2), "");
    EXPECT_EQ(c.puzzle.getPuzzleID(LevelRef{1}, 3), "103");
    EXPECT_EQ(c.puzzle.getPuzzleID(LevelRef{5}, 1), "501");  // by key, from the raw section
    EXPECT_EQ(c.puzzle.getPuzzleID(LevelRef{9}, 1), "");
    EXPECT_EQ(c.puzzle.getCountPuzzlePartsByLevel(LevelRef{3}), 0);
    EXPECT_EQ(c.puzzle.getCountPuzzlePartsByLevel(LevelRef{9}), 0);
    EXPECT_TRUE(c.puzzle.getPartsByLevel(LevelRef{9}).empty());

    // The result maps both ways, from slot to part and from part to slot: "1" gives "101", and
    // "103" gives 3.
    const Json parts = c.puzzle.getPuzzlePartsByLevel(LevelRef{1});
    EXPECT_EQ(parts["1"], "101");
    EXPECT_EQ(parts["103"], 3);
    EXPECT_TRUE(c.puzzle.getPuzzlePartsByLevel(LevelRef{9}).empty());

    EXPECT_EQ(c.puzzle.getLevelByPuzzlePartID("302"), "2");
    // A round hundred names a whole puzzle and leads to the level that holds its parts: 300 covers
    // 301 and 302, so the answer is level 2. Both numbers and texts are accepted, and "0" means
    // not found.
    EXPECT_EQ(c.puzzle.getLevelByPuzzlePartID(300), "2");
    EXPECT_EQ(c.puzzle.getLevelByPuzzlePartID("100"), "1");
    EXPECT_EQ(c.puzzle.getLevelByPuzzlePartID("999"), "0");
    EXPECT_EQ(c.puzzle.getLevelByPuzzlePartID("501"), "0");  // beyond the gap
    // Puzzles are derived from the parts, 101 and 103 giving 100. Level 3 has only empty slots and
    // adds none.
    EXPECT_EQ(c.puzzle.puzzles(), (std::vector<int>{100, 300}));
}

TEST_F(ConfigModelTest, GatesAndQuestionsFollowTheDocumentKeyOrder) {
    ConfigModel c = bound(R"({
        "blocker": {"10": {"lvl": "21", "questions": ["q2", "q1"]}, "2": {"lvl": 11, "id": "own"}},
        "questions": {"q2": {"question": "Why?", "answer": "a", "answers": [{"id": "a", "text": "Because"}]},
                      "q1": {"question": "How?", "answer": 3}}
    })");
    // Numeric order would put gate "2" first, and sorting by name would put "q1" before "q2". The
    // indexes follow neither, only the order in which the document lists the entries.
    ASSERT_EQ(c.blocker.count, 2);
    EXPECT_EQ(c.blocker.items[0].id, "10");
    EXPECT_EQ(c.blocker.items[0].index, 0);
    EXPECT_EQ(c.blocker.items[0].lvl, 21);
    EXPECT_EQ(c.blocker.items[0].questions, Json::parse(R"(["q2", "q1"])"));
    EXPECT_EQ(c.blocker.items[1].id, "own");  // the entry's own id wins
    EXPECT_EQ(c.blocker.items[1].index, 1);
    // Lookups return pointers into the item list, not copies, so they are valid only as long as
    // that list is left unchanged.
    EXPECT_EQ(c.blocker.getBlockerByLevel(11), &c.blocker.items[1]);
    EXPECT_EQ(c.blocker.getBlockerByLevel(12), nullptr);
    EXPECT_EQ(c.blocker.getBlockerByID("10"), &c.blocker.items[0]);
    // Once an entry brings its own id, its key "2" no longer finds it.
    EXPECT_EQ(c.blocker.getBlockerByID("2"), nullptr);

    ASSERT_EQ(c.questions.count, 2);
    EXPECT_EQ(c.questions.items[0].id, "q2");
    EXPECT_EQ(c.questions.items[1].index, 1);
    const auto* q = c.questions.getQuestionDataByID("q1");
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->question, "How?");
    EXPECT_EQ(q->answer, "3");  // text field: the number's text form
    EXPECT_EQ(c.questions.getQuestionDataByID("q2")->answers[0]["text"], "Because");
    EXPECT_EQ(c.questions.getQuestionDataByID("q3"), nullptr);
}
