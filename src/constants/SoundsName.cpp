/*
 * Expands the one sound list, TRISTATE_SOUNDS, into two lookups: constant name to sound name, and
 * sound name to its file, load group and volume group. The file and groups are worked out from the
 * name by the helpers below, once, when the table is first asked for. Rows marked as skipped
 * appear only among the constants, and unnamed rows only in the table.
 */
#include "constants/SoundsName.h"

#include <algorithm>

namespace tristate {

namespace {

// Every sound once, in table order.
constexpr std::string_view kNames[] = {
#define TRISTATE_SOUND_NAME(id, value) value,
#define TRISTATE_SOUND_UNNAMED(value) value,
#define TRISTATE_SOUND_SKIP(id, value)
    TRISTATE_SOUNDS(TRISTATE_SOUND_NAME, TRISTATE_SOUND_UNNAMED, TRISTATE_SOUND_SKIP)
#undef TRISTATE_SOUND_SKIP
#undef TRISTATE_SOUND_UNNAMED
#undef TRISTATE_SOUND_NAME
};

// substr stops at the end of the text, so a name shorter than the prefix simply compares unequal.
bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

std::string fileOf(std::string_view name) {
    // Names whose file cannot be derived from the name; they are matched whole, before the prefix
    // rules.
    static const std::pair<std::string_view, std::string_view> kExceptions[] = {
        {"Intro", "ProfessorDrops/Drop Intro 1a"},
        {"Scared Bug", "Bug Surprised"},
        {"Angry Bug", "Bug Annoyed"},
        {"Cloud Idle", "P_05.2016_Drop Theme_Cloud_03"},
        {"Ice Idle", "P_05.2016_Drop Theme_Ice_02"},
        {"InGame", "P_05.2016_Drop Theme_water_01"},
        {"InMenu", "QM_05.2016_Laboratory_02 LOOP"},
        {"t101", "puzzle/T1.1"},
        {"t102", "puzzle/T1.2"},
        {"t201", "puzzle/T2.1"},
        {"t202", "puzzle/T2.2"},
    };
    std::string base = "assets/sounds/";
    for (const auto& [n, file] : kExceptions)
        if (n == name) return base + std::string(file) + ".mp3";
    // Cuts five characters, "fact" and one digit, so the name must have at least five: substr
    // throws when it starts past the end.
    if (startsWith(name, "fact")) return base + "puzzle/F" + std::string(name.substr(5)) + ".mp3";  // fact01 -> F1
    if (startsWith(name, "Drop Hints") || startsWith(name, "Drop Intro") || startsWith(name, "Drop Level Fail"))
        return base + "ProfessorDrops/" + std::string(name) + ".mp3";
    return base + std::string(name) + ".mp3";
}

// A sound without a case here falls into Main, so a new one needs a line only if it loads
// elsewhere.
SoundLoadGroup loadGroupOf(std::string_view name) {
    if (name == SoundsName::SOUND_INTRO) return SoundLoadGroup::Intro;
    if (name == SoundsName::IN_MENU) return SoundLoadGroup::Menus;
    if (name == SoundsName::IN_GAME) return SoundLoadGroup::Level;
    if (name == SoundsName::CLOUD_RAIN || name == SoundsName::ICE_MELT) return SoundLoadGroup::None;
    return SoundLoadGroup::Main;
}

// Independent of loadGroupOf: CLOUD_IDLE counts as music here though it has no load case of its
// own.
std::string_view groupOf(std::string_view name) {
    static constexpr std::string_view kMusic[] = {SoundsName::SOUND_INTRO, SoundsName::IN_MENU,  SoundsName::IN_GAME,
                                                  SoundsName::CLOUD_IDLE,  SoundsName::ICE_IDLE, SoundsName::ANGRY_BLOB,
                                                  SoundsName::WIN_ONE,     SoundsName::WIN_LOOP};
    return std::find(std::begin(kMusic), std::end(kMusic), name) != std::end(kMusic) ? SoundsName::MUSIC_GROUP
                                                                                     : SoundsName::SOUNDS_GROUP;
}

}  // namespace

const std::vector<std::pair<std::string_view, std::string_view>>& SoundsName::constants() {
    static const std::vector<std::pair<std::string_view, std::string_view>> list = {
#define TRISTATE_SOUND_PAIR(id, value) {#id, value},
#define TRISTATE_SOUND_NONE(value)
        TRISTATE_SOUNDS(TRISTATE_SOUND_PAIR, TRISTATE_SOUND_NONE, TRISTATE_SOUND_PAIR)
#undef TRISTATE_SOUND_NONE
#undef TRISTATE_SOUND_PAIR
    };
    return list;
}

std::optional<std::string_view> SoundsName::byConstantName(std::string_view constantName) {
    for (const auto& [id, value] : constants())
        if (id == constantName) return value;
    return std::nullopt;
}

// The list is never changed after it is built, which keeps the pointers that find returns valid.
const std::vector<SoundInfo>& SoundsName::table() {
    static const std::vector<SoundInfo> list = [] {
        std::vector<SoundInfo> out;
        for (std::string_view name : kNames) out.push_back({name, fileOf(name), loadGroupOf(name), groupOf(name)});
        return out;
    }();
    return list;
}

// Takes the sound's name, not its constant's name; an unknown name gives null, which the caller
// must check.
const SoundInfo* SoundsName::find(std::string_view name) {
    for (const auto& info : table())
        if (info.name == name) return &info;
    return nullptr;
}

}  // namespace tristate
