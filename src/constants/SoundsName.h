#pragma once
// Names of every sound of the game, the file each is loaded from and the group
// that loads and plays it. Sounds are played by these names through the
// effects group "Sounds" or the music group "Music"; base volumes live in
// VolumeManager.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The one list of the game's sounds, in table order. NAME(constant, value) is
// a sound with its constant; UNNAMED(value) a sound with no constant of its
// own; ALIAS(constant, value) a further constant of a sound listed before.
// The constants (NAME and ALIAS) can also be found by their names (the atom
// pick-up asks for "SOUND_ATOM_" followed by the number of atoms collected);
// the table (NAME and UNNAMED) holds every sound once.
#define TRISTATE_SOUNDS(X, UNNAMED, ALIAS)        \
    X(IN_MENU, "InMenu")                          \
    X(IN_GAME, "InGame")                          \
    X(WATER_ON_PLANT, "Water On Plant")           \
    X(BOUNCE_1_1, "Bounce 1.1")                   \
    X(BOUNCE_1_2, "Bounce 1.2")                   \
    X(BOUNCE_1_3, "Bounce 1.3")                   \
    X(ATOM, "Atom")                               \
    X(SCARED_BUG, "Scared Bug")                   \
    X(ANGRY_BUG, "Angry Bug")                     \
    X(WEB_JUMP, "Web Jump")                       \
    X(WEB_BREAK, "Web Break")                     \
    X(INTO_ICE, "Into Ice")                       \
    X(INTO_CLOUD, "Into Cloud")                   \
    X(BOILING, "Boiling")                         \
    X(CLOUD_IDLE, "Cloud Idle")                   \
    X(GRASS_1_1, "Grass 1.1")                     \
    X(GRASS_1_2, "Grass 1.2")                     \
    X(GRASS_1_3, "Grass 1.3")                     \
    X(ICE_SLIDE, "Ice Slide")                     \
    X(FIRE_IDLE_1, "Fire Idle 1")                 \
    X(FIRE_IDLE_2, "Fire Idle 2")                 \
    X(CLICK_1_1, "Click 1.1")                     \
    X(CLICK_1_2, "Click 1.2")                     \
    X(ICE_IDLE, "Ice Idle")                       \
    X(GLASS_TUBE, "Glass Tube")                   \
    X(BUG_GRUMBLING, "Bug Grumbling")             \
    X(BUG_GRUNT, "Bug Grunt")                     \
    X(BUG_STEP_1, "Bug Step 1")                   \
    X(ANGRY_BLOB, "Angry Blob")                   \
    X(WIN_ONE, "Win One")                         \
    X(WIN_LOOP, "Win Loop")                       \
    X(SOUND_INTRO, "Intro")                       \
    X(DROP_INTRO_1B, "Drop Intro 1b")             \
    X(DROP_INTRO_1C, "Drop Intro 1c")             \
    X(DROP_INTRO_1D, "Drop Intro 1d")             \
    X(DROP_HINTS_1, "Drop Hints 1")               \
    X(DROP_HINTS_2, "Drop Hints 2")               \
    X(DROP_HINTS_3, "Drop Hints 3")               \
    X(DROP_HINTS_4, "Drop Hints 4")               \
    X(DROP_HINTS_5, "Drop Hints 5")               \
    X(DROP_HINTS_6, "Drop Hints 6")               \
    X(DROP_HINTS_7, "Drop Hints 7")               \
    X(DROP_HINTS_8, "Drop Hints 8")               \
    X(DROP_HINTS_9, "Drop Hints 9")               \
    X(DROP_HINTS_10, "Drop Hints 10")             \
    X(DROP_HINTS_11, "Drop Hints 11")             \
    X(DROP_HINTS_12, "Drop Hints 12")             \
    X(DROP_HINTS_13, "Drop Hints 13")             \
    X(DROP_HINTS_14, "Drop Hints 14")             \
    X(DROP_HINTS_15, "Drop Hints 15")             \
    X(DROP_HINTS_16, "Drop Hints 16")             \
    X(DROP_HINTS_17, "Drop Hints 17")             \
    X(DROP_HINTS_18, "Drop Hints 18")             \
    X(DROP_HINTS_19, "Drop Hints 19")             \
    UNNAMED("Drop Hints 20")                      \
    X(DROP_HINTS_21, "Drop Hints 21")             \
    X(DROP_HINTS_22, "Drop Hints 22")             \
    X(DROP_HINTS_23, "Drop Hints 23")             \
    X(DROP_HINTS_24, "Drop Hints 24")             \
    X(DROP_HINTS_25, "Drop Hints 25")             \
    X(DROP_HINTS_26, "Drop Hints 26")             \
    X(DROP_HINTS_27, "Drop Hints 27")             \
    X(DROP_HINTS_28, "Drop Hints 28")             \
    X(DROP_HINTS_29, "Drop Hints 29")             \
    X(DROP_HINTS_30, "Drop Hints 30")             \
    X(DROP_HINTS_31, "Drop Hints 31")             \
    X(DROP_LEVEL_FAIL_1_1, "Drop Level Fail 1.1") \
    X(DROP_LEVEL_FAIL_1_2, "Drop Level Fail 1.2") \
    X(DROP_LEVEL_FAIL_1, "Drop Level Fail 1")     \
    X(DROP_LEVEL_FAIL_2, "Drop Level Fail 2")     \
    X(JUMP_02, "Jump02")                          \
    X(DROP_01, "Drop01")                          \
    X(DROP_02, "Drop02")                          \
    X(DROP_03, "Drop03")                          \
    X(DROP_04, "Drop04")                          \
    X(DROP_05, "Drop05")                          \
    X(DROP_06, "Drop06")                          \
    X(GEYSER_01, "Geyser01")                      \
    X(GEYSER_02, "Geyser02")                      \
    X(GEYSER_03, "Geyser03")                      \
    X(GEYSER_04, "Geyser04")                      \
    X(CLOUD_RAIN, "Cloud Rain")                   \
    X(ICE_MELT, "Ice Melt")                       \
    X(FACT_01, "fact01")                          \
    X(FACT_02, "fact02")                          \
    X(FACT_03, "fact03")                          \
    X(FACT_04, "fact04")                          \
    X(FACT_05, "fact05")                          \
    X(FACT_06, "fact06")                          \
    X(FACT_07, "fact07")                          \
    X(T1_01, "t101")                              \
    X(T1_02, "t102")                              \
    X(T2_01, "t201")                              \
    X(T2_02, "t202")                              \
    ALIAS(SOUND_ATOM_1, "Drop Hints 21")          \
    ALIAS(SOUND_ATOM_2, "Drop Hints 22")          \
    ALIAS(SOUND_ATOM_3, "Drop Hints 20")

namespace tristate {

// The asset group that loads a sound.
enum class SoundLoadGroup {
    Main,   // the main group, kept for the whole run
    Intro,  // the intro group
    Menus,  // the title-screen and level-map groups
    Level,  // the level's main group
    None,   // loaded by no group, never played
};

struct SoundInfo {
    std::string_view name;
    std::string file;  // relative to the application directory
    SoundLoadGroup loadGroup;
    std::string_view group;  // "Sounds" or "Music"
};

struct SoundsName {
#define TRISTATE_SOUND_CONSTANT(id, value) static constexpr std::string_view id = value;
#define TRISTATE_SOUND_NONE(value)
    TRISTATE_SOUNDS(TRISTATE_SOUND_CONSTANT, TRISTATE_SOUND_NONE, TRISTATE_SOUND_CONSTANT)
#undef TRISTATE_SOUND_NONE
#undef TRISTATE_SOUND_CONSTANT

    static constexpr std::string_view SOUNDS_GROUP = "Sounds";
    static constexpr std::string_view MUSIC_GROUP = "Music";

    // The value of a constant by the constant's name ("SOUND_ATOM_3" gives "Drop Hints 20").
    static std::optional<std::string_view> byConstantName(std::string_view constantName);

    // The constants as (name, value) pairs, in declaration order (96).
    static const std::vector<std::pair<std::string_view, std::string_view>>& constants();

    // Every sound name, in order, with its file and groups (94).
    static const std::vector<SoundInfo>& table();

    // The table entry of a name, or null.
    static const SoundInfo* find(std::string_view name);
};

}  // namespace tristate
