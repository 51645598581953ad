/*
 * Level ids are read through numberOf, which the other id functions build on; the two path
 * functions go the other way, from number and mode to text.
 */
#include "com/utility/LevelRef.h"

namespace tristate {

std::optional<int> LevelRef::numberOf(std::string_view id) {
    // Nine digits reach at most 999999999, which an int holds even after nextId adds 1. Leading
    // zeros pass, so "007" reads as 7.
    if (id.empty() || id.size() > 9) return std::nullopt;
    int n = 0;
    for (char c : id) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

int LevelRef::numberOr0(std::string_view id) { return numberOf(id).value_or(0); }

std::string LevelRef::nextId(std::string_view id) { return std::to_string(numberOr0(id) + 1); }

std::optional<LevelRef> LevelRef::parse(std::string_view id, std::string_view mode) {
    const auto n = numberOf(id);
    if (!n) return std::nullopt;
    return LevelRef{*n, std::string(mode)};
}

LevelRef LevelRef::next() const { return LevelRef{number + 1, std::string(GameModeType::NORMAL)}; }

std::string LevelRef::documentPath() const { return "assets/svg/level" + fileInfix() + id() + ".svg"; }

std::string LevelRef::floorCachePath() const { return "assets/floorAMF/level" + fileInfix() + id() + ".amf"; }

}  // namespace tristate
