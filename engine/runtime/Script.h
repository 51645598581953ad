#pragma once
// Scripted input for headless runs. One command per line:
//
//   <frame> <command> [arguments]      # comment
//
// Commands (coordinates are stage pixels, durations milliseconds):
//   tap X Y                    touch down and up at one point
//   swipe X1 Y1 X2 Y2 MS       touch down, move over MS, touch up (alias: drag)
//   down X Y | move X Y | up X Y   raw touch phases
//   keydown KEY [ctrl]         KEY is a code (65) or a name (A, D, S, SPACE, BACKSLASH)
//   keyup KEY [ctrl]
//   back                       the hardware back key
//   suspend | resume           send the application to the background and back
//   screenshot FILE            write a PNG of that frame
//   probe                      ask the application for one trace line of its state
//   quit                       stop the run after that frame
//
// Frames count from 0. Commands of one frame run in file order; the file need
// not be sorted, the parser sorts it stably by frame.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class ScriptAction {
    Tap,
    Swipe,
    TouchDown,
    TouchMove,
    TouchUp,
    KeyDown,
    KeyUp,
    Back,
    Suspend,
    Resume,
    Screenshot,
    Probe,
    Quit,
    Out
};

struct ScriptCommand {
    int frame = 0;
    ScriptAction action = ScriptAction::Tap;
    float x = 0, y = 0, x2 = 0, y2 = 0;
    int durationMs = 0;
    int keyCode = 0;
    bool ctrl = false;
    std::string path;
    int line = 0;  // source line, for messages
};

struct ScriptParseResult {
    std::vector<ScriptCommand> commands;
    std::string error;  // empty when the script is valid
    bool ok() const { return error.empty(); }
};

// Key code of a key name or decimal code; nullopt when unknown.
std::optional<int> scriptKeyCode(std::string_view token);

const char* scriptActionName(ScriptAction action);

ScriptParseResult parseScript(std::string_view text, std::string_view sourceName = "script");
ScriptParseResult loadScriptFile(const std::string& path);

}  // namespace engine
