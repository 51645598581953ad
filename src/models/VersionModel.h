#pragma once
// The stored data version and the migration of older stored data, run once
// at every start-up after the device id is settled.
#include "models/SharedObjectModel.h"

namespace tristate {

class VersionModel : public SharedObjectModel {
public:
    static constexpr std::string_view OFFLINE_VERSION = "Tovrel/offline/version";
    static constexpr int NOW_VERSION = 2;

    explicit VersionModel(engine::runtime::LocalStores& stores);
    VersionModel();

    // Read with default 0, stored on first read.
    int dataVersion();
    void setDataVersion(int version);

    // Brings stored data of an older version to the current one:
    //   version 0 kept a level's normal-mode atom array directly under the level
    //   id; each such array becomes a result record {"normal": array}. Records
    //   already in the current form (objects) are left as they are, so a version
    //   store that was reset while the levels store kept current records loses
    //   nothing. Any other value becomes {"normal": null}.
    //   version 1 needs no conversion; both end at NOW_VERSION.
    void updateDataVersion();
};

}  // namespace tristate
