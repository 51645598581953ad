/*
 * Checks how level ids become numbers, following ids and file paths. numberOf decides what counts
 * as a number, and numberOr0 and parse must agree with it on the same text. The paths are then
 * built from the parsed number and the game mode.
 */
#include <gtest/gtest.h>

#include "com/utility/LevelRef.h"

namespace tristate {
namespace {

// Ten digits are refused although 1234567890 would fit a 32-bit int, while nine nines still pass.
TEST(LevelRef, OnlyPlainDigitsAreLevelNumbers) {
    struct Case {
        const char* id;
        std::optional<int> number;
    } cases[] = {
        {"1", 1},
        {"80", 80},
        {"0", 0},
        {"007", 7},
        {"999999999", 999999999},
        {"", std::nullopt},
        {"firstRun", std::nullopt},
        {" 7", std::nullopt},
        {"7 ", std::nullopt},
        {"7a", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {"7.0", std::nullopt},
        {"1e1", std::nullopt},
        {"0x10", std::nullopt},
        {"1234567890", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LevelRef::numberOf(c.id), c.number) << '"' << c.id << '"';
        EXPECT_EQ(LevelRef::numberOr0(c.id), c.number.value_or(0)) << '"' << c.id << '"';
        EXPECT_EQ(LevelRef::parse(c.id).has_value(), c.number.has_value()) << '"' << c.id << '"';
    }
}

TEST(LevelRef, NextLevelAndFileNames) {
    EXPECT_EQ(LevelRef::nextId("0"), "1");
    // An id without a number counts as 0 here, so firstRun leads to level 1 just as "0" does.
    EXPECT_EQ(LevelRef::nextId("firstRun"), "1");
    EXPECT_EQ(LevelRef::nextId("80"), "81");  // the caller bounds it

    // The next level of a boosters build is the next level in the normal mode.
    const LevelRef boosters{7, std::string(GameModeType::BOOSTERS)};
    EXPECT_EQ(boosters.next(), (LevelRef{8, std::string(GameModeType::NORMAL)}));

    // The names of the pack's documents and of the floor caches earlier runs wrote.
    struct Case {
        // Small light shares the files of the plain level, while boosters has its own. Paths use
        // the number, not the id text, so "012" gives level12.
        LevelRef level;
        const char* document;
        const char* cache;
    } cases[] = {
        {{3}, "assets/svg/level3.svg", "assets/floorAMF/level3.amf"},
        {{3, std::string(GameModeType::SMALL_LIGHT)}, "assets/svg/level3.svg", "assets/floorAMF/level3.amf"},
        {boosters, "assets/svg/level_boosters7.svg", "assets/floorAMF/level_boosters7.amf"},
        {*LevelRef::parse("012"), "assets/svg/level12.svg", "assets/floorAMF/level12.amf"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.level.documentPath(), c.document);
        EXPECT_EQ(c.level.floorCachePath(), c.cache);
    }
}

}  // namespace
}  // namespace tristate
