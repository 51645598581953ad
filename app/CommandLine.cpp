/*
 * Turns the argument list into AppOptions in one left-to-right pass that stops at the first error,
 * and supplies the defaults used when an option is absent. Parsing checks only the text of the
 * arguments; checkOptionPaths looks at the disk and is called separately, once the run starts.
 * Mode words pass through gameModeOfOption twice, first to validate them and then to build the
 * level after the whole line has been read.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>

#include "constants/JoystickID.h"

#ifndef TRISTATE_DEFAULT_ASSETS
// Used when the build defines no path of its own; being relative, it is resolved against the
// working directory.
#define TRISTATE_DEFAULT_ASSETS "pack"
#endif

namespace app {

// The names and defaults in this text are written by hand, so a change in parseCommandLine or the
// default functions has to be repeated here.
std::string usageText() {
    return "usage: tristate [options]\n"
           "  --assets DIR       application directory holding assets/ (default: the generated sample pack)\n"
           "  --data DIR         folder of the player's local stores (default: $XDG_DATA_HOME/tristate)\n"
           "  --headless         run without a window (offscreen GL)\n"
           "  --frames N         stop after N frames\n"
           "  --seed N           seed of the random source\n"
           "  --script FILE      scripted input (see README)\n"
           "  --trace FILE       write a JSON-lines trace of the run\n"
           "  --screenshot FILE  write a PNG of the last frame\n"
           "  --until-screen     end the run half a second after the first screen (intro, title, map or level) shows\n"
           "  --portrait         portrait view port (640 x 1024)\n"
           "  --demo             run the engine demo scene instead of the game\n"
           "  --level ID         open level ID once the game has started (skips intro, title and map)\n"
           "  --mode MODE        the level's mode: normal (default), fireflies or boosters\n"
           "  --joystick ID      control scheme: swipes (default), buttons0, buttons1, buttons, joystick or gyroscope\n"
           "  --rebuild-caches   build every level up to the stored progress in turn, then open the map\n"
           "                     (a Windows build also rewrites their floor caches; on Linux nothing is written)\n"
           "  --show-stats       show the version text (its fifth quick tap opens the debug panel)\n"
           "  --help             this text\n";
}

// An empty variable counts as unset. With no XDG_DATA_HOME and HOME=/home/u the result is
// /home/u/.local/share/tristate; with neither, it is a folder relative to the working directory.
std::string defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/tristate";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/tristate";
    return ".tristate-data";
}

std::string defaultAssetsDir() { return TRISTATE_DEFAULT_ASSETS; }

// Defaults are filled in first, so options only overwrite them and a repeated option keeps its
// last value. On an error the options are left half filled, so callers must test ok() before using
// them. --help does not end the pass: an unknown option after it is still an error.
CommandLineResult parseCommandLine(const std::vector<std::string>& args) {
    CommandLineResult r;
    auto& o = r.options;
    std::string levelText;
    o.assetsDir = defaultAssetsDir();
    o.dataDir = defaultDataDir();
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as it stands, even if it begins with a dash, which lets negative
        // numbers reach the number check. A missing or empty value is an error.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                r.error = "option " + a + " needs a value";
                return false;
            }
            // Moving i on keeps the loop from reading the value as an option; a still refers to
            // the option's own name.
            out = args[++i];
            return true;
        };
        // The whole text must be consumed: "12x" stops at the x and is refused, as are "+5" and a
        // number too large for the type of out.
        auto number = [&](auto& out) {
            std::string text;
            if (!value(text)) return false;
            auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
            if (ec != std::errc() || p != text.data() + text.size()) {
                r.error = "option " + a + " needs a whole number, got '" + text + "'";
                return false;
            }
            return true;
        };
        if (a == "--assets") {
            if (!value(o.assetsDir)) return r;
        } else if (a == "--data") {
            if (!value(o.dataDir)) return r;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames") {
            // Parsed into a local so that o.frames stays unset unless the number passes both
            // checks.
            long n = 0;
            if (!number(n)) return r;
            if (n < 0) {
                r.error = "option --frames needs a number >= 0";
                return r;
            }
            o.frames = n;
        } else if (a == "--seed") {
            if (!number(o.seed)) return r;
            // A flag of its own, because zero is a valid seed; openRuntime leaves the configured
            // seed alone without it.
            o.seedGiven = true;
        } else if (a == "--script") {
            if (!value(o.scriptPath)) return r;
        } else if (a == "--trace") {
            if (!value(o.tracePath)) return r;
        } else if (a == "--screenshot") {
            if (!value(o.screenshotPath)) return r;
        } else if (a == "--until-screen") {
            o.untilScreen = true;
        } else if (a == "--portrait") {
            o.portrait = true;
        } else if (a == "--demo") {
            o.demo = true;
        } else if (a == "--rebuild-caches") {
            o.rebuildCaches = true;
        } else if (a == "--show-stats") {
            o.showStats = true;
        } else if (a == "--level") {
            if (!value(levelText)) return r;
            // Checks only that the text is a level number. Whether the level's document exists is
            // tested later, in settleOptions.
            if (!tristate::LevelRef::numberOf(levelText)) {
                r.error = "option --level needs a level number, got '" + levelText + "'";
                return r;
            }
        } else if (a == "--mode") {
            if (!value(o.mode)) return r;
            // o.mode keeps the word from the command line, which later messages print; an empty
            // translation marks an unknown word.
            if (gameModeOfOption(o.mode).empty()) {
                r.error = "option --mode takes normal, fireflies or boosters, got '" + o.mode + "'";
                return r;
            }
        } else if (a == "--joystick") {
            if (!value(o.joystick)) return r;
            if (!tristate::JoystickID::isKnown(o.joystick)) {
                r.error = "option --joystick takes swipes, buttons0, buttons1, buttons, joystick or gyroscope, got '" +
                          o.joystick + "'";
                return r;
            }
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else {
            r.error = "unknown option '" + a + "'";
            return r;
        }
    }
    // The mode may follow the level on the line.
    if (!levelText.empty()) o.level = tristate::LevelRef::parse(levelText, gameModeOfOption(o.mode));
    return r;
}

// Returns an empty string when both folders exist. Passing an error_code makes a missing or
// unreadable path count as "not a folder" instead of throwing. The data folder is not checked
// here.
std::string checkOptionPaths(const AppOptions& options) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(options.assetsDir, ec))
        return "the application directory '" + options.assetsDir + "' (--assets) is not a folder";
    if (!fs::is_directory(fs::path(options.assetsDir) / "assets", ec))
        return "the application directory '" + options.assetsDir + "' (--assets) has no assets/ folder";
    return {};
}

// Matches whole words, case included, so "Normal" gives the empty string that parseCommandLine
// treats as an error.
std::string gameModeOfOption(const std::string& mode) {
    if (mode == "normal") return "NormalGameMode";
    if (mode == "fireflies") return "SmallLightGameMode";
    if (mode == "boosters") return "BoostersGameMode";
    return "";
}

}  // namespace app
