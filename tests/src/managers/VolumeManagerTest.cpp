/*
 * Exercises the static volume table behind VolumeManager: lookup by sound name with an optional
 * art set, the texts thrown for unknown names and sets, and muting all sounds but one. The table
 * is shared by the whole process, so the fixture loads it with init() before each test and clears
 * it afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "constants/SoundsName.h"
#include "managers/VolumeManager.h"

using tristate::SoundsName;
using tristate::SoundVolumeError;
using tristate::VolumeManager;

namespace {

class VolumeManagerTest : public ::testing::Test {
protected:
    void SetUp() override { VolumeManager::init(); }
    void TearDown() override { VolumeManager::resetStatics(); }

    // Turns a lookup's outcome into text, so one comparison checks both that SoundVolumeError was
    // thrown and what it says. Exceptions of other types pass through and fail the test.
    static std::string errorOf(std::string_view name, std::string_view art = "") {
        try {
            VolumeManager::getVolume(name, art);
        } catch (const SoundVolumeError& e) {
            return e.what();
        }
        return "no error";
    }
};

}  // namespace

TEST_F(VolumeManagerTest, LooksUpArtSetThenMainTable) {
    struct Case {
        const char* name;
        const char* art;
        double volume;
    } cases[] = {
        {"InGame", "", 0.5},   {"InGame", "Lab", 1},  {"InGame", "Cave", 1}, {"Jump02", "Lab", 4},     {"Atom", "", 0.5},
        {"Bounce 1.2", "", 0}, {"Bug Step 1", "", 0}, {"Drop04", "", 0.7},   {"t101", "", 2},          {"t201", "", 2},
        {"t102", "", 1},       {"Intro", "", 1},      {"InMenu", "", 1},     {"Drop Hints 20", "", 1}, {"Win Loop", "Cave", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(VolumeManager::getVolume(c.name, c.art), c.volume) << c.name << "/" << c.art;
    EXPECT_EQ(VolumeManager::bgSoundsVolume().size(), 92u);
}

TEST_F(VolumeManagerTest, UnknownNamesAndArtSetsThrowTheirMessages) {
    EXPECT_EQ(errorOf("Cloud Rain"), "No sound vlolume \"Cloud Rain\"");
    EXPECT_EQ(errorOf("Ice Melt", "Lab"), "No sound vlolume \"Ice Melt\"");
    // "Atom" has a volume in the main table, but an unknown art set throws instead of falling back
    // to it.
    EXPECT_EQ(errorOf("Atom", "Forest"), "No objVolume \"bgSoundsVolumeForest\"");
    VolumeManager::resetStatics();
    EXPECT_EQ(errorOf("Atom"), "No sound vlolume \"Atom\"");  // before init every name is unknown
}

TEST_F(VolumeManagerTest, AllMuteOneOnSilencesEveryOtherEntry) {
    VolumeManager::allMuteOneOn("Atom");
    EXPECT_EQ(VolumeManager::getVolume("Atom"), 0.5);
    EXPECT_EQ(VolumeManager::getVolume("Jump02"), 0);
    // Muting reaches the art set tables too, where this entry was 1.
    EXPECT_EQ(VolumeManager::getVolume("InGame", "Lab"), 0);
}
