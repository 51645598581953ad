/*
 * Fixes the key names and value types of a game session in its object and text forms. Level and
 * hints are text while the counts are numbers, so a changed type fails the first comparison.
 */
#include <gtest/gtest.h>

#include "constants/GameModeType.h"
#include "engine/formats/Value.h"
#include "statistic/GameSession.h"

namespace tristate {
namespace {

TEST(GameSessionTest, ObjectAndTextForms) {
    GameSession session;
    EXPECT_EQ(session.object(), (engine::formats::Value{{"level", "0"},
                                                        {"result", ""},
                                                        {"time", 0},
                                                        {"remainingTime", 0},
                                                        {"atoms", 0},
                                                        {"hints", "false"},
                                                        {"currentStars", 0},
                                                        {"mod", "normal"},
                                                        {"fireFlies", 0}}));
    session.level = "12";
    session.result = "win";
    session.fireFlies = 4;
    session.setModType(GameModeType::SMALL_LIGHT);
    // The text is parsed back before the checks, so they do not depend on key order or spacing.
    const auto parsed = engine::formats::Value::parse(session.string());
    EXPECT_EQ(parsed["level"], "12");
    // The mode is stored under its reported name: SMALL_LIGHT becomes "fireflies", and an
    // untouched session says "normal".
    EXPECT_EQ(parsed["mod"], "fireflies");
    EXPECT_EQ(parsed["fireFlies"], 4);
    EXPECT_FALSE(parsed.contains("restart"));
    EXPECT_EQ(GameSession::getModType("NormalGameMode"), "normal");
}

}  // namespace
}  // namespace tristate
