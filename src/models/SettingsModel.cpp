/*
 * Reads and saves two volumes and a flag in one local store. Both volumes share one read path and
 * one save path, and a save stores the text, calls the process-wide sink if one is set, then
 * raises the event. A read that finds no usable number goes through that same save path.
 */
#include "models/SettingsModel.h"

#include <cmath>
#include <limits>

#include "com/utility/JsValue.h"

namespace tristate {
namespace {
// A function-local static is built on first use, so the sink can be installed before a model
// exists; all instances share it.
SettingsModel::GroupVolumeSink& groupVolumeSink() {
    static SettingsModel::GroupVolumeSink sink;
    return sink;
}
}  // namespace

void SettingsModel::setGroupVolumeSink(GroupVolumeSink sink) { groupVolumeSink() = std::move(sink); }
void SettingsModel::resetStatics() { groupVolumeSink() = nullptr; }

SettingsModel::SettingsModel(engine::runtime::LocalStores& stores) : SharedObjectModel(std::string(SETTINGS_PATH), stores) {}
SettingsModel::SettingsModel() : SharedObjectModel(std::string(SETTINGS_PATH)) {}

double SettingsModel::volume(std::string_view key, std::string_view group) {
    const Value* stored = find(key);
    double value = stored ? js::toNumber(*stored) : std::numeric_limits<double>::quiet_NaN();
    // The null test stands apart from the NaN test because a null may convert to a number; a
    // stored "0.5" passes all three tests and is returned as 0.5.
    if (!stored || stored->is_null() || std::isnan(value)) {
        // This read has the side effects of a save: the sink is called and "change" is raised. The
        // value is stored before the event, so a listener that reads the volume again finds it.
        saveVolume(key, group, 1);
        return 1;
    }
    return value;
}

void SettingsModel::saveVolume(std::string_view key, std::string_view group, double volume) {
    flushData(key, js::numberToText(volume));
    if (groupVolumeSink()) groupVolumeSink()(group, volume);
    dispatchEvent("change", volume);
}

double SettingsModel::musicVolume() { return volume("musicVolume", MUSIC_GROUP); }
double SettingsModel::soundsVolume() { return volume("soundsVolume", SOUNDS_GROUP); }
void SettingsModel::saveMusicVolume(double volume) { saveVolume("musicVolume", MUSIC_GROUP, volume); }
void SettingsModel::saveSoundsVolume(double volume) { saveVolume("soundsVolume", SOUNDS_GROUP, volume); }

bool SettingsModel::isNeedRateUs() {
    const Value& value = readOrStore("isNeedRateUs", true);
    // A flag stored as a number still works: 0 reads as false and 1 as true.
    return value.is_boolean() ? value.get<bool>() : js::toNumber(value) != 0;
}

void SettingsModel::saveIsNeedRateUs(bool need) { flushData("isNeedRateUs", need); }

}  // namespace tristate
