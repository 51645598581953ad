#pragma once
// Base volume of every loaded sound: a factor the caller passes unchanged to
// the sound group when it starts the sound (it may exceed 1); the group's
// master volume applies on top. Besides the main table, each art set may hold
// its own values ("Lab" and "Cave" play the level music louder).
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tristate {

// Raised by getVolume for a name or art set without a volume. A sound that
// content names (a tutorial step's voice line) can reach this, so frame and
// physics callbacks catch it at their boundary and log it.
class SoundVolumeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class VolumeManager {
public:
    using Table = std::map<std::string, double, std::less<>>;

    // Fills the three tables. Called by the root screen before any sound plays.
    static void init();

    // The table "bgSoundsVolume" + artNameID, falling back to the main table.
    // Throws SoundVolumeError:
    //   No sound vlolume "NAME"             when neither table holds the name,
    //   No objVolume "bgSoundsVolumeART"    when the art set has no table.
    static double getVolume(std::string_view name, std::string_view artNameID = "");

    // Sets every entry other than nameSound, in all tables, to 0.
    static void allMuteOneOn(std::string_view nameSound);

    static const Table& bgSoundsVolume();
    static const Table& bgSoundsVolumeLab();
    static const Table& bgSoundsVolumeCave();

    // Empties the tables (tests).
    static void resetStatics();
};

}  // namespace tristate
