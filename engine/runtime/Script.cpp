/*
 * Turns a text script into a list of commands ordered by frame. parseScript walks the text line by
 * line, cuts comments, splits words and fills one ScriptCommand per command line with the help of
 * the small parsers; loadScriptFile only reads the file and hands its bytes on. Parsing is all or
 * nothing: the first bad line ends it with an error naming source, line and reason. Words are
 * views into the caller's text, but a finished command holds its own copies, so the result may
 * outlive the text.
 */
#include "engine/runtime/Script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "engine/runtime/LocalStore.h"

namespace engine {
namespace {

// Any run of whitespace separates words, so tabs work and the carriage return of a CRLF file
// vanishes. The views live only as long as the text behind line.
std::vector<std::string_view> splitWords(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        std::size_t start = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The whole word must be a decimal int: "12" passes; "12x", "+12", "1.5" and values beyond int
// fail. A failed call may still have changed out, as "12x" does, so use it only after true.
bool parseInt(std::string_view s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Numbers are range-checked as doubles before they are narrowed: converting a
// value beyond the target type's range is undefined behaviour.
bool parseNumber(std::string_view s, double limit, double& out) {
    std::string tmp(s);
    char* end = nullptr;
    double v = std::strtod(tmp.c_str(), &end);
    // An empty word needs its own test, since strtod then stops at the start, which is also the
    // end. isfinite turns away "inf" and "nan", which strtod accepts; NaN would slip past the
    // limit, as comparing it gives false.
    if (tmp.empty() || end != tmp.c_str() + tmp.size() || !std::isfinite(v) || std::abs(v) > limit) return false;
    out = v;
    return true;
}

// Stage coordinates: far beyond any screen, well inside float range.
constexpr double kMaxCoordinate = 1e6;
// Swipe durations: up to an hour.
constexpr double kMaxDurationMs = 3.6e6;

bool parseFloat(std::string_view s, float& out) {
    double v = 0;
    if (!parseNumber(s, kMaxCoordinate, v)) return false;
    out = static_cast<float>(v);
    return true;
}

}  // namespace

// Numbers are tried first and taken as codes: "65" and "a" both give 65, but "5" gives code 5, not
// the code of the digit key. Zero and negative codes are refused.
std::optional<int> scriptKeyCode(std::string_view token) {
    int code = 0;
    if (parseInt(token, code)) {
        if (code <= 0) return std::nullopt;
        return code;
    }
    std::string name = lower(token);
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') return std::toupper(name[0]);
    if (name == "space") return 32;
    if (name == "backslash") return 220;
    if (name == "back") return 16777238;
    if (name == "escape") return 27;
    if (name == "enter") return 13;
    return std::nullopt;
}

// Gives the word parseScript accepts for the action; a swipe written as "drag" comes back as
// "swipe". The switch has no default, so a compiler can warn about an unhandled action.
const char* scriptActionName(ScriptAction action) {
    switch (action) {
        case ScriptAction::Tap: return "tap";
        case ScriptAction::Swipe: return "swipe";
        case ScriptAction::TouchDown: return "down";
        case ScriptAction::TouchMove: return "move";
        case ScriptAction::TouchUp: return "up";
        case ScriptAction::KeyDown: return "keydown";
        case ScriptAction::KeyUp: return "keyup";
        case ScriptAction::Back: return "back";
        case ScriptAction::Suspend: return "suspend";
        case ScriptAction::Resume: return "resume";
        case ScriptAction::Screenshot: return "screenshot";
        case ScriptAction::Probe: return "probe";
        case ScriptAction::Quit: return "quit";
        case ScriptAction::Out: return "out";
    }
    return "?";
}

ScriptParseResult parseScript(std::string_view text, std::string_view sourceName) {
    ScriptParseResult result;
    int lineNo = 0;
    std::size_t pos = 0;
    auto fail = [&](const std::string& why) {
        // Commands read so far are dropped, so a caller cannot run half a script.
        result.commands.clear();
        result.error = std::string(sourceName) + ":" + std::to_string(lineNo) + ": " + why;
        return result;
    };
    while (pos <= text.size()) {
        std::size_t nl = text.find('\n', pos);
        std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        // After the last line pos becomes size + 1, which ends the loop; pos equal to size still
        // yields one empty line, which is skipped.
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++lineNo;
        // A '#' starts a comment even inside a word, so a screenshot file name cannot hold one.
        if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        auto words = splitWords(line);
        if (words.empty()) continue;
        if (words.size() < 2) return fail("expected '<frame> <command>'");

        ScriptCommand cmd;
        cmd.line = lineNo;
        if (!parseInt(words[0], cmd.frame) || cmd.frame < 0)
            return fail("frame must be a whole number >= 0, got '" + std::string(words[0]) + "'");
        std::string name = lower(words[1]);
        std::vector<std::string_view> args(words.begin() + 2, words.end());
        auto needArgs = [&](std::size_t n) { return args.size() == n; };
        auto floats = [&](std::initializer_list<float*> outs) {
            std::size_t i = 0;
            for (float* o : outs)
                if (!parseFloat(args[i++], *o)) return false;
            return true;
        };

        if (name == "tap" || name == "down" || name == "move" || name == "up") {
            // The count is checked first because floats indexes args without a bounds check.
            if (!needArgs(2) || !floats({&cmd.x, &cmd.y})) return fail(name + " takes X Y (each within +-1000000)");
            cmd.action = name == "tap"    ? ScriptAction::Tap
                         : name == "down" ? ScriptAction::TouchDown
                         : name == "move" ? ScriptAction::TouchMove
                                          : ScriptAction::TouchUp;
        } else if (name == "swipe" || name == "drag") {
            double ms = 0;
            if (!needArgs(5) || !floats({&cmd.x, &cmd.y, &cmd.x2, &cmd.y2}) || !parseNumber(args[4], kMaxDurationMs, ms) ||
                ms < 0)
                return fail(name + " takes X1 Y1 X2 Y2 MS (coordinates within +-1000000, MS from 0 to 3600000)");
            cmd.action = ScriptAction::Swipe;
            // Drops the fraction: 99.9 becomes 99. The limit of 3600000 fits an int.
            cmd.durationMs = static_cast<int>(ms);
        } else if (name == "keydown" || name == "keyup") {
            if (args.empty() || args.size() > 2) return fail(name + " takes KEY [ctrl]");
            auto code = scriptKeyCode(args[0]);
            if (!code) return fail("unknown key '" + std::string(args[0]) + "'");
            cmd.keyCode = *code;
            if (args.size() == 2) {
                if (lower(args[1]) != "ctrl") return fail("expected 'ctrl' after the key");
                cmd.ctrl = true;
            }
            cmd.action = name == "keydown" ? ScriptAction::KeyDown : ScriptAction::KeyUp;
        } else if (name == "back" || name == "suspend" || name == "resume" || name == "quit" || name == "out" ||
                   name == "probe") {
            if (!needArgs(0)) return fail(name + " takes no arguments");
            // Quit is the last arm, so a name added to the condition above without an arm of its
            // own would become Quit.
            cmd.action = name == "back"      ? ScriptAction::Back
                         : name == "suspend" ? ScriptAction::Suspend
                         : name == "resume"  ? ScriptAction::Resume
                         : name == "out"     ? ScriptAction::Out
                         : name == "probe"   ? ScriptAction::Probe
                                             : ScriptAction::Quit;
        } else if (name == "screenshot") {
            if (!needArgs(1)) return fail("screenshot takes FILE");
            cmd.action = ScriptAction::Screenshot;
            cmd.path = std::string(args[0]);
        } else {
            return fail("unknown command '" + std::string(words[1]) + "'");
        }
        result.commands.push_back(std::move(cmd));
    }
    // Stable, so file order holds within a frame: lines for frames 5, 2, 5 end up as second,
    // first, third.
    std::stable_sort(result.commands.begin(), result.commands.end(),
                     [](const auto& a, const auto& b) { return a.frame < b.frame; });
    return result;
}

// The size limit is 16 << 20 = 16777216 bytes. A failed read is reported through error, as a bad
// line is, but without a line number.
ScriptParseResult loadScriptFile(const std::string& path) {
    // A script is small; a folder, a FIFO or a huge file is refused rather than read.
    auto read = runtime::readRegularFile(path, std::size_t{16} << 20);
    if (!read.ok()) {
        ScriptParseResult r;
        r.error = "cannot read script file '" + path + "': " + read.error;
        return r;
    }
    return parseScript(read.bytes, path);
}

}  // namespace engine
