/*
 * Exercises the static members of Options: starting values and reset, the reading of a level
 * description, text and number conversion, random draws, platform queries and placement geometry.
 * The tests run on ModelsFixture, whose runtime_ supplies the stores, the random source, the
 * device facts and the gc counter that the static calls are checked against. Most rule checks are
 * tables whose rows state an input with its expected results, and SCOPED_TRACE puts the row into
 * the failure message. Since the state is static, rows of one test see what earlier rows left
 * behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "../models/ModelsFixture.h"
#include "Options.h"
#include "models/ConfigModel.h"
#include "models/LevelsModel.h"

namespace {
// Marks table rows whose expected result is NaN. NaN compares unequal even to itself, so such rows
// must be checked with std::isnan instead of EXPECT_EQ.
constexpr double kNoNumber = std::numeric_limits<double>::quiet_NaN();
}

namespace tristate {
namespace {

using Value = engine::formats::Value;

class OptionsTest : public testing::ModelsFixture {};

TEST_F(OptionsTest, InitialValues) {
    EXPECT_EQ(Options::bgGameTexture, "green");
    // The sensor times start at 0.1, whereas applyLevelDescription(nullptr) sets them to 1, so the
    // two sets of defaults are not interchangeable.
    EXPECT_EQ(Options::TIME_TO_ACTIVATE_FIRE_SENSOR, 0.1);
    EXPECT_EQ(Options::TIME_TO_ACTIVATE_ICE_SENSOR, 0.1);
    EXPECT_EQ(Options::START_VELOCITY_VEC_GAS.y, -200);
    EXPECT_EQ(Options::FORCE_VEC_GAS.y, -40);
    EXPECT_EQ(Options::levelID, LevelRef{});
    EXPECT_FALSE(Options::chapterID || Options::scienceID || Options::artNameID || Options::deviceID);
    EXPECT_FALSE(Options::inGame || Options::isEnd || Options::inPause || Options::isTurnDo);
    EXPECT_TRUE(Options::isShowWindow);
    EXPECT_TRUE(Options::cameraToHero);
    EXPECT_EQ(Options::countGame, 0);
    EXPECT_EQ(Options::joystickID, "swipes");
    EXPECT_EQ(Options::buttonJoystickID, "alwaysVisible");
    EXPECT_FALSE(Options::needShowBlocker || Options::needCups || Options::noNeedUI || Options::needShowStats);
    EXPECT_TRUE(Options::needLockWithBlocker && Options::rayIsConus && Options::isPuzzleMode);
    // Models made by init, with their stores open; the later run-wide objects wait for start-up.
    EXPECT_TRUE(Options::levelsModel && Options::progressModel && Options::blockerModel && Options::deviceModel &&
                Options::settingsModel && Options::infoModel && Options::configModel && Options::resoursesModel);
    EXPECT_FALSE(Options::versionModel || Options::puzzleModel || Options::localization);
    EXPECT_TRUE(runtime_->stores().isOpen(LevelsModel::OFFLINE_LEVELS));
    EXPECT_EQ(Options::space, nullptr);
    EXPECT_TRUE(Options::magnetArr.empty());

    // reset restores what a run changed.
    Options::levelID = LevelRef{12, std::string(GameModeType::BOOSTERS)};
    Options::isEnd = true;
    Options::bgGameTexture = "lab";
    // Reset also drops the models, not just the plain values: levelsModel is empty afterwards, so
    // nothing below may go through it.
    Options::resetStatics();
    EXPECT_EQ(Options::levelID, LevelRef{});
    EXPECT_FALSE(Options::isEnd);
    EXPECT_EQ(Options::bgGameTexture, "green");
    EXPECT_FALSE(Options::levelsModel);
}

TEST_F(OptionsTest, LevelDescription) {
    struct Case {
        const char* what;
        Value description;
        std::string texture;
        double fire, ice, velocityY, forceY;
    };
    // Columns after the description are texture, fire, ice, velocityY and forceY. The third row
    // separates number from text: the number 0 counts as missing and gives the fallback 1, while
    // the text "0" is kept and gives 0.
    const std::vector<Case> cases = {
        {"no description", nullptr, "green", 1, 1, -200, -40},
        {"texts are read as numbers",
         {{"TIME_TO_ACTIVATE_FIRE_SENSOR", "0.5"}, {"BG_TEXTURE", "cave"}},
         "cave",
         0.5,
         1,
         -200,
         -40},
        {"the number 0 is no value",
         {{"TIME_TO_ACTIVATE_FIRE_SENSOR", 0}, {"TIME_TO_ACTIVATE_ICE_SENSOR", "0"}},
         "green",
         1,
         0,
         -200,
         -40},
        {"vectors and empties",
         {{"START_VELOCITY_VEC_GAS_Y", -150}, {"FORCE_VEC_GAS_Y", ""}, {"BG_TEXTURE", false}},
         "green",
         1,
         1,
         -150,
         -40},
        {"a text with no number", {{"TIME_TO_ACTIVATE_ICE_SENSOR", "soon"}}, "green", 1, 1, -200, -40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Rows run on the same statics without a reset, so a key left out must be written back to
        // its fallback. The row after "vectors and empties" depends on this: velocityY goes from
        // -150 back to -200.
        Options::applyLevelDescription(c.description);
        EXPECT_EQ(Options::bgGameTexture, c.texture);
        EXPECT_EQ(Options::TIME_TO_ACTIVATE_FIRE_SENSOR, c.fire);
        EXPECT_EQ(Options::TIME_TO_ACTIVATE_ICE_SENSOR, c.ice);
        EXPECT_EQ(Options::START_VELOCITY_VEC_GAS.y, c.velocityY);
        EXPECT_EQ(Options::FORCE_VEC_GAS.y, c.forceY);
    }
}

TEST_F(OptionsTest, TextsAndTimes) {
    // The level after the one last started, in the normal mode; the caller bounds it.
    EXPECT_EQ(Options::nextLevel(), LevelRef{1});
    Options::levelID = LevelRef{80, std::string(GameModeType::SMALL_LIGHT)};
    EXPECT_EQ(Options::nextLevel(), LevelRef{81});

    // The hours part appears only from 3600 seconds on: 65 is 1 * 60 + 5 and gives "01:05", 3605
    // is 3600 + 5 and gives "01:00:05". A negative time shows as zero.
    const std::map<double, std::string> times = {{0, "00:00"},       {59, "00:59"},      {65, "01:05"},
                                                 {3600, "01:00:00"}, {3605, "01:00:05"}, {-5, "00:00"}};
    for (const auto& [seconds, text] : times) EXPECT_EQ(Options::convertToHHMMSS(seconds), text) << seconds;
    EXPECT_EQ(Options::doubleDigitFormat(7u), "07");
    EXPECT_EQ(Options::doubleDigitFormat(10u), "10");
    // A fraction is cut off, not rounded: 7.9 gives "07", not "08".
    EXPECT_EQ(Options::doubleDigitFormat(7.9), "07");
    EXPECT_EQ(Options::getSec(125), 5);
    // The remainder keeps the sign of the input: -125 is -2 * 60 - 5, hence -5 and not 55.
    EXPECT_EQ(Options::getSec(-125), -5);
}

TEST_F(OptionsTest, DocumentValueRules) {
    struct Case {
        Value value;
        bool trueParam;
        double orDefault;           // with default 1
        std::string orDefaultText;  // with default "d"
    };
    // The default replaces only false, the number 0, the empty text and null. Other values are
    // converted, so true and "yes" give NaN rather than the default 1. The text "false" fails
    // isTrueParam yet still is a value, so it gives NaN too. Texts are read up to the first
    // character that no longer fits: "-.5e1x" is -0.5 * 10 = -5.
    const std::vector<Case> cases = {
        {true, true, kNoNumber, "true"},
        {"true", true, kNoNumber, "true"},
        {1, true, 1, "1"},
        {"yes", true, kNoNumber, "yes"},
        {false, false, 1, "d"},
        {"false", false, kNoNumber, "false"},
        {0, false, 1, "d"},
        {"", false, 1, "d"},
        {nullptr, false, 1, "d"},
        {"2.5", true, 2.5, "2.5"},
        {"0", true, 0, "0"},
        {" 2.5px", true, 2.5, " 2.5px"},
        {"-.5e1x", true, -5, "-.5e1x"},
        {3.25, true, 3.25, "3.25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.dump());
        EXPECT_EQ(Options::isTrueParam(c.value), c.trueParam);
        const double got = Options::valueOrDefault(c.value, 1);
        if (std::isnan(c.orDefault)) EXPECT_TRUE(std::isnan(got)) << got;
        else EXPECT_EQ(got, c.orDefault);
        EXPECT_EQ(Options::valueOrDefaultString(c.value, "d"), c.orDefaultText);
    }
    EXPECT_EQ(Options::parseInt("12abc"), 12);
    // A text without leading digits gives NaN, not 0, so callers have to test for it before using
    // the result as a number.
    EXPECT_TRUE(std::isnan(Options::parseInt("firstRun")));
}

TEST_F(OptionsTest, Arithmetic) {
    const double pi = 3.141592653589793;
    // The row with 4 * pi checks that more than one full turn is removed. -pi comes back as pi, so
    // both names of the half turn end in one value.
    const std::vector<std::pair<double, double>> angles = {
        {0, 0}, {Options::DOUBLE_PI, 0}, {-pi, pi}, {0.5 + 4 * pi, 0.5}, {0.5 + 2 * pi, 0.5}};
    for (const auto& [angle, normal] : angles) EXPECT_NEAR(Options::normalAngle(angle), normal, 1e-12) << angle;
    // The two checks enclose the tolerance: a difference of 1e-14 still counts as equal, 1e-12 no
    // longer does.
    EXPECT_TRUE(Options::isEquivalent(1.0, 1.0 + 1e-14));
    EXPECT_FALSE(Options::isEquivalent(1.0, 1.0 + 1e-12));
    EXPECT_EQ(Options::minMaxValue(5, 0, 3), 3);
    EXPECT_EQ(Options::minMaxValue(-1, 0, 3), 0);
    EXPECT_EQ(Options::newValueRange(0.25, 10, 20), 12.5);
    // (30 - 10) / (20 - 10) = 2: a value outside the range gives a share above 1 and is not
    // clamped.
    EXPECT_EQ(Options::valueInMinMax(30, 10, 20), 2);
    EXPECT_EQ(Options::length(3, 4), 5);
    EXPECT_TRUE(Options::isEven(-4));
    EXPECT_FALSE(Options::isEven(3));
}

TEST_F(OptionsTest, RandomRangesOnASeededSource) {
    std::map<double, int> counts;
    for (int i = 0; i < 4000; ++i) ++counts[Options::randomMinMax(1, 3)];
    ASSERT_EQ(counts.size(), 3u);
    // With weights 1:2:1, 4000 draws give about 1000, 2000 and 1000, so the ratio is near 2000 /
    // 2000 = 1. The margin of 0.15 leaves room for the scatter of the draws.
    EXPECT_NEAR(counts[2] / double(counts[1] + counts[3]), 1.0, 0.15);  // the inner value twice as often as each end
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Options::randomMinMax(5, 5), 5);
    for (int i = 0; i < 100; ++i) {
        const double r = Options::randomMinMaxNumber(-2, 2);
        EXPECT_TRUE(r >= -2 && r < 2) << r;
    }
    const double big = Options::getMaxIntRandom();
    EXPECT_EQ(big, std::floor(big));
    EXPECT_LE(big, 1e16);

    // The same seed gives the same draws.
    runtime_->random().reseed(42);
    const std::string first = Options::getID();
    runtime_->random().reseed(42);
    EXPECT_EQ(Options::getID(), first);
    // regex_match has to cover the whole text: hex digits, decimal digits and hex digits, joined
    // by hyphens.
    EXPECT_TRUE(std::regex_match(first, std::regex("[0-9a-f]+-[0-9]+-[0-9a-f]+"))) << first;
}

TEST_F(OptionsTest, PlatformTestsAndGc) {
    EXPECT_FALSE(Options::isOnComputer() || Options::isOnIOS() || Options::isOnAndroid());  // "Linux"
    // The platform queries follow the device set on the runtime at the time of the call, so
    // replacing it switches their answers without a new init.
    runtime_->setDevice(engine::runtime::deviceFactsFor(engine::runtime::Platform::Android));
    EXPECT_TRUE(Options::isOnAndroid() && Options::isOnDevice());
    runtime_->setDevice(engine::runtime::deviceFactsFor(engine::runtime::Platform::Windows));
    EXPECT_TRUE(Options::isOnComputer());
    EXPECT_FALSE(Options::isOnDevice());
    const int before = runtime_->gcHintCount();
    Options::gc();
    EXPECT_GT(runtime_->gcHintCount(), before);
}

TEST_F(OptionsTest, PlacementOnAPlacedObject) {
    struct Case {
        const char* what;
        Options::Matrix matrix;
        Options::Vector offset;
        double x, y, rotation, signX, signY;
    };
    const double half = 1.5707963267948966;
    // The matrix is a, b, c, d, tx, ty, and the result is the image of the box centre (2, 1) plus
    // the offset. Plain gives 100 + 2 and 50 + 1; the quarter turn takes (2, 1) to (-1, 2), hence
    // 99 and 52. A mirror is reported through signX, with rotation staying 0.
    const std::vector<Case> cases = {
        {"plain", {1, 0, 0, 1, 100, 50}, {0, 0}, 102, 51, 0, 1, 1},
        {"offset", {1, 0, 0, 1, 100, 50}, {3, -1}, 105, 50, 0, 1, 1},
        {"mirrored", {-1, 0, 0, 1, 100, 50}, {0, 0}, 98, 51, 0, -1, 1},
        // A quarter turn around the top-left corner: the 4 x 2 box covers x 98..100, y 50..54.
        {"quarter turn", {std::cos(half), std::sin(half), -std::sin(half), std::cos(half), 100, 50}, {0, 0}, 99, 52, half, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Options::Vector offset = c.offset;
        const auto p = Options::placeOnObject(4, 2, offset, c.matrix);
        // The cosine of the quarter turn is a tiny nonzero double, so position and rotation need a
        // tolerance; the signs are compared exactly.
        EXPECT_NEAR(p.x, c.x, 1e-9);
        EXPECT_NEAR(p.y, c.y, 1e-9);
        EXPECT_NEAR(p.rotation, c.rotation, 1e-9);
        EXPECT_EQ(p.signX, c.signX);
        EXPECT_EQ(p.signY, c.signY);
    }
}

}  // namespace
}  // namespace tristate
