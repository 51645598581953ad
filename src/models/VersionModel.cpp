/*
 * Holds a version number in its own store and uses it to decide whether the levels store must be
 * converted. updateDataVersion reads the version, rewrites old level entries in place, and records
 * the current version as its last step.
 */
#include "models/VersionModel.h"

#include "com/utility/JsValue.h"
#include "engine/runtime/Log.h"
#include "models/LevelsModel.h"

namespace tristate {

VersionModel::VersionModel(engine::runtime::LocalStores& stores) : SharedObjectModel(std::string(OFFLINE_VERSION), stores) {}
VersionModel::VersionModel() : SharedObjectModel(std::string(OFFLINE_VERSION)) {}

int VersionModel::dataVersion() { return js::toInt(readOrStore("dataVersion", 0)); }

void VersionModel::setDataVersion(int version) { flushData("dataVersion", version); }

void VersionModel::updateDataVersion() {
    const int version = dataVersion();
    if (version >= NOW_VERSION) return;
    // 0 is also what a store without a version yields, so this branch can meet converted or empty
    // level data as well as old data.
    if (version == 0) {
        engine::runtime::LocalStore& levels = stores().open(LevelsModel::OFFLINE_LEVELS);
        for (auto& [key, value] : levels.data().items()) {
            (void)key;
            if (value.is_object()) continue;  // already a result record
            Value record = Value::object();
            record["normal"] = value.is_array() ? value : Value();
            value = std::move(record);
        }
        // The loop changed the live data directly, without any setter, so the write has to be
        // requested here.
        levels.requestFlush();
    }
    if (version == 0 || version == 1) engine::logLine("this data version " + std::to_string(NOW_VERSION));
    // Set only after the conversion: a run that stops earlier still has version 0 and converts
    // again, passing over finished records.
    setDataVersion(NOW_VERSION);
}

}  // namespace tristate
