/*
 * Feeds script text to the parser and checks the command list or the error that results. Accepted
 * text gives commands ordered by frame, with ties kept in file order. Rejected text gives an error
 * that starts with the script's name, and no commands. Loading from a path reports failure through
 * the same kind of result, so a caller tests ok() in both cases.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/runtime/Script.h"

using engine::ScriptAction;

TEST(Script, ParsesEveryCommandAndSortsStablyByFrame) {
    auto r = engine::parseScript(
        "# a comment line\n"
        "10 swipe 100 300 400 300 250   # swipe right\n"
        "5 tap 512 320\n"
        "5 keydown A ctrl\n"
        "6 keyup 65\n"
        "7 back\n"
        "8 suspend\n"
        "9 resume\n"
        "\n"
        "10 screenshot out/shot.png\n"
        "11 down 1 2\n"
        "11 move 3.5 4\n"
        "11 up 5 6\n"
        "12 keydown SPACE\n"
        "12 keydown backslash\n"
        "20 quit\n"
        "21 probe\n");
    ASSERT_TRUE(r.ok()) << r.error;
    // Comment and blank lines yield nothing, which leaves 15 commands. The swipe is written first
    // but lands at index 6, behind the six commands of frames 5 to 9.
    ASSERT_EQ(r.commands.size(), 15u);
    EXPECT_EQ(r.commands[0].action, ScriptAction::Tap);
    EXPECT_EQ(r.commands[0].frame, 5);
    EXPECT_EQ(r.commands[1].action, ScriptAction::KeyDown);
    // A key may be given by name or by number: "A" here and "65" in the keyup line reach the same
    // code.
    EXPECT_EQ(r.commands[1].keyCode, 65);
    EXPECT_TRUE(r.commands[1].ctrl);
    EXPECT_EQ(r.commands[2].keyCode, 65);
    EXPECT_FALSE(r.commands[2].ctrl);
    // frame 10 keeps file order: swipe before screenshot
    EXPECT_EQ(r.commands[6].action, ScriptAction::Swipe);
    EXPECT_FLOAT_EQ(r.commands[6].x2, 400);
    EXPECT_EQ(r.commands[6].durationMs, 250);
    EXPECT_EQ(r.commands[7].action, ScriptAction::Screenshot);
    EXPECT_EQ(r.commands[7].path, "out/shot.png");
    EXPECT_FLOAT_EQ(r.commands[9].x, 3.5f);
    EXPECT_EQ(r.commands[11].keyCode, 32);
    EXPECT_EQ(r.commands[12].keyCode, 220);
    EXPECT_EQ(r.commands[13].action, ScriptAction::Quit);
    EXPECT_EQ(r.commands[14].action, ScriptAction::Probe);
}

TEST(Script, RejectsBadLinesWithTheirLineNumber) {
    // The fragment may occur anywhere in the error, so a row states only the part it tests. Line
    // numbers count from 1 and include blank lines, which is why two leading newlines give ":3:".
    struct Case {
        const char* text;
        const char* fragment;
    } cases[] = {
        {"x tap 1 2", ":1: frame must be"},
        {"-1 tap 1 2", ":1: frame must be"},
        {"1 tap 1", ":1: tap takes X Y"},
        {"1 tap 1 nan", ":1: tap takes X Y"},
        {"\n\n1 fly 2 3", ":3: unknown command 'fly'"},
        {"1 keydown F13", "unknown key 'F13'"},
        {"1 keydown A shift", "expected 'ctrl'"},
        {"1 swipe 1 2 3 4", "swipe takes"},
        {"1 swipe 1 2 3 4 -5", "swipe takes"},
        {"1 back now", "back takes no arguments"},
        {"1 probe hero", "probe takes no arguments"},
        {"1 screenshot", "screenshot takes FILE"},
        {"7", ":1: expected"},
        // Numbers beyond what the command's types hold are refused before any conversion.
        {"1 tap 1e39 5", ":1: tap takes X Y"},
        {"1 move 5 -1000001", ":1: move takes X Y"},
        {"\n1 swipe 0 0 10 10 3e9", ":2: swipe takes"},
        {"1 drag 1e300 0 10 10 100", ":1: drag takes"},
        {"99999999999 tap 1 2", ":1: frame must be"},
    };
    for (const auto& c : cases) {
        auto r = engine::parseScript(c.text, "s.txt");
        EXPECT_FALSE(r.ok()) << c.text;
        EXPECT_NE(r.error.find(c.fragment), std::string::npos) << c.text << " -> " << r.error;
        // A search from position 0 matches only at the start, so the name passed to parseScript
        // must lead the message.
        EXPECT_EQ(r.error.rfind("s.txt:", 0), 0u) << r.error;
        EXPECT_TRUE(r.commands.empty());
    }
}

TEST(Script, NumbersAtTheLimitsAreAccepted) {
    // Coordinates may reach one million in either direction and a duration 3600000 ms, which is
    // one hour. The rejected -1000001 above lies just past the limit.
    auto r = engine::parseScript("1 tap 1000000 -1000000\n2 swipe 0 0 1 1 3600000\n");
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_FLOAT_EQ(r.commands[0].y, -1e6f);
    EXPECT_EQ(r.commands[1].durationMs, 3600000);
}

TEST(Script, MissingOrNonRegularFileIsAnError) {
    // The path must name a regular file, not merely exist. Reading /dev/zero never reaches an end,
    // so without that check the load would not return.
    for (const char* path : {"/nonexistent/dir/script.txt", "/tmp", "/dev/zero"}) {
        auto r = engine::loadScriptFile(path);
        EXPECT_FALSE(r.ok()) << path;
        EXPECT_NE(r.error.find("cannot read script file '" + std::string(path) + "'"), std::string::npos) << r.error;
    }
}
