/*
 * Settles the device id and then the data version, keeping both in the Options registry, whose
 * deviceModel and stores it reads.
 */
#include "storage/StoredDataStartup.h"

#include <memory>

#include "Options.h"
#include "engine/runtime/Log.h"
#include "models/DeviceModel.h"
#include "models/VersionModel.h"

namespace tristate {

bool StoredDataStartup::run() {
    if (!Options::initialised() || !Options::deviceModel) {
        engine::logLine("[StoredDataStartup] the registry is not initialised; the stored data stays as it is");
        return false;
    }
    bool freshInstall = false;
    // An id already set in Options skips the stored one, and such a run does not count as a fresh
    // install.
    if (!Options::haveString(Options::deviceID)) {
        auto stored = Options::deviceModel->deviceId();
        // A stored but empty id counts as none.
        if (stored && !stored->empty()) {
            Options::deviceID = *stored;
        } else {
            freshInstall = true;
            Options::deviceID = Options::deviceModel->resetDeviceId();
        }
        engine::logLine("Device ID: " + Options::deviceID.value_or(std::string()));
    }
    Options::versionModel = std::make_shared<VersionModel>(*Options::stores);
    if (freshInstall) Options::versionModel->setDataVersion(VersionModel::NOW_VERSION);
    Options::versionModel->updateDataVersion();
    return freshInstall;
}

}  // namespace tristate
