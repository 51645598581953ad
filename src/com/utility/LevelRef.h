#pragma once
// A level of the game and the mode it is played in. Level ids travel as
// decimal texts ("1" to "80"; "0" before any level is started), in the stores,
// on the command line and between the screens; this is the one place that reads
// such a text as a number, makes the next level and builds the level's file
// paths. The file names are those of the asset pack and the floor caches that
// earlier runs wrote: "level" + ("_boosters" in the boosters mode) + id.
#include <optional>
#include <string>
#include <string_view>

#include "constants/GameModeType.h"

namespace tristate {

struct LevelRef {
    int number = 0;
    std::string mode = std::string(GameModeType::NORMAL);

    // The number of a level id: a text of plain decimal digits (at most nine), and
    // nothing else; no number for any other text ("firstRun", "", " 7", "7a", "-1").
    static std::optional<int> numberOf(std::string_view id);
    // numberOf, with 0 for an id that is not a number (the rule of every counter,
    // comparison and report that takes a level id).
    static int numberOr0(std::string_view id);
    // The id of the level after `id`: the decimal text of numberOr0(id) + 1, so "1"
    // after "0" or after an id that is not a number. The caller bounds it.
    static std::string nextId(std::string_view id);

    // A level ref of an id and a mode; none when the id is not a number.
    static std::optional<LevelRef> parse(std::string_view id, std::string_view mode = GameModeType::NORMAL);

    std::string id() const { return std::to_string(number); }
    // The next level, in the normal mode.
    LevelRef next() const;
    bool isBoosters() const { return mode == GameModeType::BOOSTERS; }

    // "_boosters" in the boosters mode, else empty: the part of a level's file names
    // between "level" and the id.
    std::string fileInfix() const { return isBoosters() ? "_boosters" : ""; }
    // Relative to the application directory.
    std::string documentPath() const;    // "assets/svg/level" + infix + id + ".svg"
    std::string floorCachePath() const;  // "assets/floorAMF/level" + infix + id + ".amf"

    bool operator==(const LevelRef&) const = default;
};

}  // namespace tristate
