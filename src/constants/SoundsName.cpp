#include "constants/SoundsName.h"

#include <algorithm>

namespace tristate {

namespace {

constexpr std::string_view kNames[] = {
    "InMenu",
    "InGame",
    "Water On Plant",
    "Bounce 1.1",
    "Bounce 1.2",
    "Bounce 1.3",
    "Atom",
    "Scared Bug",
    "Angry Bug",
    "Web Jump",
    "Web Break",
    "Into Ice",
    "Into Cloud",
    "Boiling",
    "Cloud Idle",
    "Grass 1.1",
    "Grass 1.2",
    "Grass 1.3",
    "Ice Slide",
    "Fire Idle 1",
    "Fire Idle 2",
    "Click 1.1",
    "Click 1.2",
    "Ice Idle",
    "Glass Tube",
    "Bug Grumbling",
    "Bug Grunt",
    "Bug Step 1",
    "Angry Blob",
    "Win One",
    "Win Loop",
    "Intro",
    "Drop Intro 1b",
    "Drop Intro 1c",
    "Drop Intro 1d",
    "Drop Hints 1",
    "Drop Hints 2",
    "Drop Hints 3",
    "Drop Hints 4",
    "Drop Hints 5",
    "Drop Hints 6",
    "Drop Hints 7",
    "Drop Hints 8",
    "Drop Hints 9",
    "Drop Hints 10",
    "Drop Hints 11",
    "Drop Hints 12",
    "Drop Hints 13",
    "Drop Hints 14",
    "Drop Hints 15",
    "Drop Hints 16",
    "Drop Hints 17",
    "Drop Hints 18",
    "Drop Hints 19",
    "Drop Hints 20",
    "Drop Hints 21",
    "Drop Hints 22",
    "Drop Hints 23",
    "Drop Hints 24",
    "Drop Hints 25",
    "Drop Hints 26",
    "Drop Hints 27",
    "Drop Hints 28",
    "Drop Hints 29",
    "Drop Hints 30",
    "Drop Hints 31",
    "Drop Level Fail 1.1",
    "Drop Level Fail 1.2",
    "Drop Level Fail 1",
    "Drop Level Fail 2",
    "Jump02",
    "Drop01",
    "Drop02",
    "Drop03",
    "Drop04",
    "Drop05",
    "Drop06",
    "Geyser01",
    "Geyser02",
    "Geyser03",
    "Geyser04",
    "Cloud Rain",
    "Ice Melt",
    "fact01",
    "fact02",
    "fact03",
    "fact04",
    "fact05",
    "fact06",
    "fact07",
    "t101",
    "t102",
    "t201",
    "t202",
};

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

std::string fileOf(std::string_view name) {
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
    if (startsWith(name, "fact")) return base + "puzzle/F" + std::string(name.substr(5)) + ".mp3";  // fact01 -> F1
    if (startsWith(name, "Drop Hints") || startsWith(name, "Drop Intro") || startsWith(name, "Drop Level Fail"))
        return base + "ProfessorDrops/" + std::string(name) + ".mp3";
    return base + std::string(name) + ".mp3";
}

SoundLoadGroup loadGroupOf(std::string_view name) {
    if (name == SoundsName::SOUND_INTRO) return SoundLoadGroup::Intro;
    if (name == SoundsName::IN_MENU) return SoundLoadGroup::Menus;
    if (name == SoundsName::IN_GAME) return SoundLoadGroup::Level;
    if (name == SoundsName::CLOUD_RAIN || name == SoundsName::ICE_MELT) return SoundLoadGroup::None;
    return SoundLoadGroup::Main;
}

std::string_view groupOf(std::string_view name) {
    static constexpr std::string_view kMusic[] = {SoundsName::SOUND_INTRO, SoundsName::IN_MENU,    SoundsName::IN_GAME,
                                                  SoundsName::CLOUD_IDLE,  SoundsName::ICE_IDLE,   SoundsName::ANGRY_BLOB,
                                                  SoundsName::WIN_ONE,     SoundsName::WIN_LOOP};
    return std::find(std::begin(kMusic), std::end(kMusic), name) != std::end(kMusic) ? SoundsName::MUSIC_GROUP
                                                                                     : SoundsName::SOUNDS_GROUP;
}

}  // namespace

const std::vector<std::pair<std::string_view, std::string_view>>& SoundsName::constants() {
    static const std::vector<std::pair<std::string_view, std::string_view>> list = {
#define TRISTATE_SOUND_PAIR(id, value) {#id, value},
        TRISTATE_SOUND_CONSTANTS(TRISTATE_SOUND_PAIR)
#undef TRISTATE_SOUND_PAIR
    };
    return list;
}

std::optional<std::string_view> SoundsName::byConstantName(std::string_view constantName) {
    for (const auto& [id, value] : constants())
        if (id == constantName) return value;
    return std::nullopt;
}

const std::vector<SoundInfo>& SoundsName::table() {
    static const std::vector<SoundInfo> list = [] {
        std::vector<SoundInfo> out;
        for (std::string_view name : kNames) out.push_back({name, fileOf(name), loadGroupOf(name), groupOf(name)});
        return out;
    }();
    return list;
}

const SoundInfo* SoundsName::find(std::string_view name) {
    for (const auto& info : table())
        if (info.name == name) return &info;
    return nullptr;
}

}  // namespace tristate
