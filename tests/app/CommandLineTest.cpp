/*
 * Checks the command line parser and the default data folder. Arguments go in as plain lists
 * without a program name, and each result is judged by ok(), its options and its error text. The
 * first two tests cover accepted and rejected input; the last one sets environment variables,
 * which belong to the whole process.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

TEST(CommandLine, DefaultsAndEveryOption) {
    // The result for an empty list is kept, because the defaults of several options are read from
    // it further down.
    auto d = app::parseCommandLine({});
    ASSERT_TRUE(d.ok());
    EXPECT_EQ(d.options.assetsDir, app::defaultAssetsDir());
    EXPECT_FALSE(d.options.frames.has_value());
    EXPECT_FALSE(d.options.headless);
    EXPECT_FALSE(d.options.demo);  // the game's own start-up by default

    // Flags and options with values are mixed so that a flag swallowing the next word would show:
    // --headless stands before --frames, and --demo before --until-screen.
    auto r =
        app::parseCommandLine({"--assets", "/a", "--data", "/d", "--headless", "--frames", "30", "--seed", "42", "--script",
                               "s.txt", "--trace", "t.jsonl", "--screenshot", "o.png", "--portrait", "--demo", "--until-screen"});
    // ASSERT ends the test here on a failed parse and prints the parser's own message, so the
    // checks below run only on a successful result.
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.options.assetsDir, "/a");
    EXPECT_EQ(r.options.dataDir, "/d");
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.frames, 30);
    EXPECT_EQ(r.options.seed, 42u);
    EXPECT_TRUE(r.options.seedGiven);
    EXPECT_EQ(r.options.scriptPath, "s.txt");
    EXPECT_EQ(r.options.tracePath, "t.jsonl");
    EXPECT_EQ(r.options.screenshotPath, "o.png");
    EXPECT_TRUE(r.options.portrait);
    EXPECT_TRUE(r.options.demo);
    EXPECT_TRUE(r.options.untilScreen);
    EXPECT_FALSE(d.options.untilScreen);

    auto level = app::parseCommandLine({"--level", "12", "--mode", "fireflies"});
    ASSERT_TRUE(level.ok()) << level.error;
    // The mode word becomes a game mode name, so fireflies is expected as SmallLightGameMode next
    // to the number 12. The outer parentheses keep the comma inside the braces from splitting the
    // macro's arguments.
    EXPECT_EQ(level.options.level, (tristate::LevelRef{12, "SmallLightGameMode"}));
    // The mode may come first; the level's document follows its mode.
    auto boosters = app::parseCommandLine({"--mode", "boosters", "--level", "1"});
    // The level is tested for presence along with ok(), since the next check reads through it.
    ASSERT_TRUE(boosters.ok() && boosters.options.level) << boosters.error;
    EXPECT_EQ(boosters.options.level->documentPath(), "assets/svg/level_boosters1.svg");
    EXPECT_FALSE(d.options.level);
    EXPECT_EQ(d.options.mode, "normal");

    // The control scheme, a developer setting; "swipes" unless named.
    EXPECT_EQ(d.options.joystick, "swipes");
    // Every accepted scheme name has to come back unchanged in the options.
    for (const char* id : {"swipes", "buttons0", "buttons1", "buttons", "joystick", "gyroscope"}) {
        auto j = app::parseCommandLine({"--joystick", id});
        ASSERT_TRUE(j.ok()) << j.error;
        EXPECT_EQ(j.options.joystick, id);
    }
}

TEST(CommandLine, RejectsBadInput) {
    // Pairs an argument list with a piece of the expected message, so most cases do not depend on
    // its full wording.
    struct Case {
        std::vector<std::string> args;
        const char* fragment;
    } cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--frames"}, "needs a value"},
        {{"--frames", "ten"}, "whole number"},
        {{"--frames", "-3"}, ">= 0"},
        {{"--seed", "1x"}, "whole number"},
        {{"--assets", ""}, "needs a value"},
        {{"--level", "../x"}, "needs a level number"},
        {{"--mode", "hard"}, "takes normal, fireflies or boosters"},
        {{"--joystick", "tilt"},
         "option --joystick takes swipes, buttons0, buttons1, buttons, joystick or gyroscope, got 'tilt'"},
        {{"--joystick"}, "needs a value"},
    };
    // EXPECT lets the loop go on after a failing case, and a mismatch prints the message that was
    // received.
    for (const auto& c : cases) {
        auto r = app::parseCommandLine(c.args);
        EXPECT_FALSE(r.ok());
        EXPECT_NE(r.error.find(c.fragment), std::string::npos) << r.error;
    }
}

TEST(CommandLine, DataDirFollowsXdg) {
    // The final 1 makes setenv replace a value already present, so the developer's own setting
    // cannot decide the outcome.
    setenv("XDG_DATA_HOME", "/tmp/xdg-test", 1);
    EXPECT_EQ(app::defaultDataDir(), "/tmp/xdg-test/tristate");
    // With the variable gone the folder falls back to .local/share under HOME, so HOME is fixed as
    // well to make the expected path the same on every machine.
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(app::defaultDataDir(), "/home/someone/.local/share/tristate");
}
