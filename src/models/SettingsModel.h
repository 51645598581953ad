#pragma once
// Sound settings and the rate-us flag. Volumes are stored as the decimal text
// of a number from 0 to 1; saving one also sets the master volume of the
// sound group "Music" or "Sounds" when that group exists, and raises "change"
// with the volume.
#include <functional>
#include <string_view>

#include "models/SharedObjectModel.h"

namespace tristate {

class SettingsModel : public SharedObjectModel {
public:
    static constexpr std::string_view SETTINGS_PATH = "Tovrel/offline/settings";
    static constexpr std::string_view MUSIC_GROUP = "Music";
    static constexpr std::string_view SOUNDS_GROUP = "Sounds";

    // Sets a sound group's master volume; installed by the owner of the sound
    // groups once they exist, and empty before (a saved volume is then only stored).
    using GroupVolumeSink = std::function<void(std::string_view group, double volume)>;
    static void setGroupVolumeSink(GroupVolumeSink sink);
    static void resetStatics();

    explicit SettingsModel(engine::runtime::LocalStores& stores);
    SettingsModel();

    // The stored volume; when none (or no number) is stored, 1 is saved first.
    double musicVolume();
    double soundsVolume();
    void saveMusicVolume(double volume);
    void saveSoundsVolume(double volume);

    // Default true, stored on first read.
    bool isNeedRateUs();
    void saveIsNeedRateUs(bool need);

private:
    double volume(std::string_view key, std::string_view group);
    void saveVolume(std::string_view key, std::string_view group, double volume);
};

}  // namespace tristate
