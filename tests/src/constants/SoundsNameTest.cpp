/*
 * Checks the sound table and the constants that lead into it. A constant's name gives a sound
 * name, and find turns a sound name into a table entry with its file, load group and volume group.
 * The first test ties constants and table together by counting distinct names, and the second
 * follows single sounds through to their files.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "constants/SoundsName.h"

using tristate::SoundInfo;
using tristate::SoundLoadGroup;
using tristate::SoundsName;

TEST(SoundsName, ConstantsCoverEveryNameOnce) {
    EXPECT_EQ(SoundsName::table().size(), 94u);
    EXPECT_EQ(SoundsName::constants().size(), 96u);
    std::set<std::string_view> values;
    for (const auto& [id, value] : SoundsName::constants()) {
        // Each constant's value must exist in the table. As the table has 94 distinct names, 94
        // distinct values mean that none is left out.
        EXPECT_NE(SoundsName::find(value), nullptr) << id;
        values.insert(value);
    }
    EXPECT_EQ(values.size(), 94u);  // every name is reachable; the aliases repeat three of them
    EXPECT_EQ(SoundsName::SOUND_ATOM_3, "Drop Hints 20");
    EXPECT_EQ(SoundsName::byConstantName("SOUND_ATOM_" + std::to_string(3)), "Drop Hints 20");
    EXPECT_EQ(SoundsName::byConstantName("SOUND_ATOM_1"), "Drop Hints 21");
    // The key is the constant's name, not the sound's text in capitals: "Drop Hints 20" is reached
    // through SOUND_ATOM_3.
    EXPECT_EQ(SoundsName::byConstantName("DROP_HINTS_20"), std::nullopt);
    EXPECT_EQ(SoundsName::byConstantName("T1_01"), "t101");
    // The table lists each sound once, in order: the unnamed line sits between its neighbours.
    std::set<std::string_view> names;
    for (const auto& info : SoundsName::table()) names.insert(info.name);
    EXPECT_EQ(names.size(), 94u);
    const auto& table = SoundsName::table();
    // find points into the table's own storage, so subtracting its start gives the entry's index.
    // The name has to exist, since a null pointer has no place in the table.
    auto at = [&](std::string_view name) { return SoundsName::find(name) - table.data(); };
    EXPECT_EQ(at("Drop Hints 20"), at("Drop Hints 19") + 1);
    EXPECT_EQ(at("Drop Hints 21"), at("Drop Hints 20") + 1);
    EXPECT_EQ(table.front().name, "InMenu");
    EXPECT_EQ(table.back().name, "t202");
}

// File names need not follow sound names, as Scared Bug and Angry Bug show. Load group and volume
// group are independent as well: Win One loads with Main but plays as Music, and Cloud Rain
// belongs to no load group.
TEST(SoundsName, FilesAndGroups) {
    struct Case {
        const char* name;
        const char* file;
        SoundLoadGroup load;
        const char* group;
    } cases[] = {
        {"Atom", "assets/sounds/Atom.mp3", SoundLoadGroup::Main, "Sounds"},
        {"Intro", "assets/sounds/ProfessorDrops/Drop Intro 1a.mp3", SoundLoadGroup::Intro, "Music"},
        {"Drop Hints 7", "assets/sounds/ProfessorDrops/Drop Hints 7.mp3", SoundLoadGroup::Main, "Sounds"},
        {"Drop Level Fail 1.1", "assets/sounds/ProfessorDrops/Drop Level Fail 1.1.mp3", SoundLoadGroup::Main, "Sounds"},
        {"Scared Bug", "assets/sounds/Bug Surprised.mp3", SoundLoadGroup::Main, "Sounds"},
        {"Angry Bug", "assets/sounds/Bug Annoyed.mp3", SoundLoadGroup::Main, "Sounds"},
        {"Cloud Idle", "assets/sounds/P_05.2016_Drop Theme_Cloud_03.mp3", SoundLoadGroup::Main, "Music"},
        {"Ice Idle", "assets/sounds/P_05.2016_Drop Theme_Ice_02.mp3", SoundLoadGroup::Main, "Music"},
        {"InGame", "assets/sounds/P_05.2016_Drop Theme_water_01.mp3", SoundLoadGroup::Level, "Music"},
        {"InMenu", "assets/sounds/QM_05.2016_Laboratory_02 LOOP.mp3", SoundLoadGroup::Menus, "Music"},
        {"fact07", "assets/sounds/puzzle/F7.mp3", SoundLoadGroup::Main, "Sounds"},
        {"t202", "assets/sounds/puzzle/T2.2.mp3", SoundLoadGroup::Main, "Sounds"},
        {"Win One", "assets/sounds/Win One.mp3", SoundLoadGroup::Main, "Music"},
        {"Angry Blob", "assets/sounds/Angry Blob.mp3", SoundLoadGroup::Main, "Music"},
        {"Cloud Rain", "assets/sounds/Cloud Rain.mp3", SoundLoadGroup::None, "Sounds"},
    };
    for (const auto& c : cases) {
        const SoundInfo* info = SoundsName::find(c.name);
        // Stops the test here, because the lines below read through the pointer.
        ASSERT_NE(info, nullptr) << c.name;
        EXPECT_EQ(info->file, c.file);
        EXPECT_EQ(info->loadGroup, c.load) << c.name;
        EXPECT_EQ(info->group, c.group) << c.name;
    }
    int music = 0;
    for (const auto& info : SoundsName::table()) music += info.group == SoundsName::MUSIC_GROUP;
    // Seven Music sounds are listed above. The total also catches an entry elsewhere in the table
    // that slips into or out of the group.
    EXPECT_EQ(music, 8);
}
