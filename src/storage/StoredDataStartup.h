#pragma once
// The start-up steps that settle the stored data, run by Main right after
// Options::init:
//   1. the device id: Options::deviceID, else the stored one, else (a fresh
//      install) a new one that is stored; the line "Device ID: <id>" is logged;
//   2. the data version: VersionModel goes into Options::versionModel; a fresh
//      install stores the current version first, so it is never converted;
//      then the migration runs.
#include <string>

namespace tristate {

struct StoredDataStartup {
    // True when this run is a fresh install (no device id was stored).
    static bool run();
};

}  // namespace tristate
