#pragma once
// The device facts that both outside services receive at start-up:
// os, osVersion, osLang and resolution.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/runtime/Device.h"

namespace tristate {

// "Android" on Android, "iOS" on iOS, "Windows" on every other device.
std::string reportedOs(const engine::runtime::DeviceFacts& device);

// {"os", "osVersion" (the operating-system description), "osLang" (the
// language code), "resolution" ("1920x1080")}.
nlohmann::json deviceProperties(const engine::runtime::DeviceFacts& device);

}  // namespace tristate
