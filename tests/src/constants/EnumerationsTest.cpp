/*
 * Checks the small lookup classes that turn modes, picture numbers, atom letters, panel kinds and
 * pull values into names or flags. Most are plain functions of their argument. The game mode
 * suffix also depends on a static source that a caller installs, so that test has to put it back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "constants/BgMenuType.h"
#include "constants/BottomPanelButtonsType.h"
#include "constants/ChapterID.h"
#include "constants/GameModeType.h"
#include "constants/HeroMoveParam.h"
#include "constants/OneAtomType.h"
#include "events/InGameEvent.h"

using namespace tristate;

TEST(GameModeType, LayerSuffixes) {
    EXPECT_EQ(GameModeType::getLayerNameEnd("SmallLightGameMode"), "SL");
    EXPECT_EQ(GameModeType::getLayerNameEnd("BoostersGameMode"), "");
    EXPECT_EQ(GameModeType::getLayerNameEnd("NormalGameMode"), "");
    EXPECT_EQ(GameModeType::nowLayerNameEnd(), "");  // no level running
    // The source is static and would outlive this test, so resetStatics has to run before the end.
    // Without a source the suffix is empty.
    GameModeType::setCurrentModeSource([] { return std::string(GameModeType::SMALL_LIGHT); });
    EXPECT_EQ(GameModeType::nowLayerNameEnd(), "SL");
    GameModeType::resetStatics();
    EXPECT_EQ(GameModeType::nowLayerNameEnd(), "");
}

// Pictures 4 and 5 sit on either side of a range boundary, as do 8 and 9, so a shift by one in the
// grouping shows here.
TEST(BgMenuType, FourPicturesPerAtlas) {
    EXPECT_EQ(BgMenuType::getTextureAtlasName(1), "BgMenu1_4");
    EXPECT_EQ(BgMenuType::getTextureAtlasName(4), "BgMenu1_4");
    EXPECT_EQ(BgMenuType::getTextureAtlasName(5), "BgMenu5_8");
    EXPECT_EQ(BgMenuType::getTextureAtlasName(8), "BgMenu5_8");
    EXPECT_EQ(BgMenuType::getTextureAtlasName(9), "BgMenu9_12");
}

// An unknown value gives an empty optional, not a default. Letter case counts, and so does the
// kind of key: "O" is a valid letter for getTypeFromHOType but no type name for
// getTextureNameFromType.
TEST(SmallTypes, LookupsAnswerNothingOutsideTheirValues) {
    EXPECT_EQ(OneAtomType::getTypeFromHOType("O"), "typeO");
    EXPECT_EQ(OneAtomType::getTypeFromHOType("H"), "typeH");
    EXPECT_FALSE(OneAtomType::getTypeFromHOType("h"));
    EXPECT_EQ(OneAtomType::getTextureNameFromType("typeO"), "atom_1");
    EXPECT_EQ(OneAtomType::getTextureNameFromType("typeH"), "atom_2");
    EXPECT_FALSE(OneAtomType::getTextureNameFromType("O"));
    for (const char* level : {"1", "2", "80", ""}) EXPECT_FALSE(ChapterID::fromLevelID(level)) << level;

    const HeroMoveParam p = HeroMoveParam::getNew("7");
    EXPECT_EQ(p.levelID, "7");
    EXPECT_FALSE(p.withCurrentLevel);
    EXPECT_TRUE(HeroMoveParam("3", true).withCurrentLevel);
}

// Next belongs to a win alone, and an unknown kind gets no buttons instead of an error.
TEST(BottomPanelButtonsType, ButtonsPerPanelKind) {
    // star, home, replay, next, play
    struct Case {
        const char* kind;
        bool star, home, replay, next, play;
    } cases[] = {{"forWin", true, true, true, true, true},
                 {"forLose", false, true, true, false, false},
                 {"forPause", true, true, true, false, true},
                 {"other", false, false, false, false, false}};
    using B = BottomPanelButtonsType;
    for (const auto& c : cases) {
        EXPECT_EQ(B::needStarButton(c.kind), c.star) << c.kind;
        EXPECT_EQ(B::needHomeButton(c.kind), c.home) << c.kind;
        EXPECT_EQ(B::needReplayButton(c.kind), c.replay) << c.kind;
        EXPECT_EQ(B::needNextButton(c.kind), c.next) << c.kind;
        EXPECT_EQ(B::needPlayButton(c.kind), c.play) << c.kind;
    }
}

// The names add up: a value reports the thresholds below it as well as the highest one reached.
// 74.5 already counts as 75 while 24.4 stays below 25, which fits rounding to a whole number
// before comparing.
TEST(InGameEvent, WebPullThresholdsAreInclusive) {
    using V = std::vector<std::string>;
    EXPECT_EQ(InGameEvent::webJumpThresholdNames(50), (V{"webJump_25", "webJump_50"}));
    EXPECT_EQ(InGameEvent::webJumpThresholdNames(24.4), V{});
    EXPECT_EQ(InGameEvent::webJumpThresholdNames(74.5), (V{"webJump_25", "webJump_50", "webJump_75"}));
    EXPECT_EQ(InGameEvent::webJumpThresholdNames(100).back(), InGameEvent::WEB_JUMP_100);
}
