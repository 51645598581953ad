#pragma once
// The device facts that both outside services receive at start-up:
// os, osVersion, osLang and resolution.
#include <string>

#include "engine/formats/ValueFwd.h"
#include "engine/runtime/Device.h"

namespace tristate {

// "Android" on Android, "iOS" on iOS, "Windows" on every other device.
std::string reportedOs(const engine::runtime::DeviceFacts& device);

// {"os", "osLang" (the language code), "osVersion" (the operating-system
// description), "resolution" ("1920x1080")}, keys in sorted order as the
// services receive them.
engine::formats::Value deviceProperties(const engine::runtime::DeviceFacts& device);

}  // namespace tristate
