/*
 * Collects the device facts to report: "os" is one of three fixed names chosen by platform tests,
 * while "osVersion" carries the device's own os text unchanged.
 */
#include "statistic/DeviceProperties.h"

#include "engine/formats/Value.h"

namespace tristate {

std::string reportedOs(const engine::runtime::DeviceFacts& device) {
    std::string os = "Windows";
    if (device.isAndroid()) os = "Android";
    if (device.isIOS()) os = "iOS";
    return os;
}

engine::formats::Value deviceProperties(const engine::runtime::DeviceFacts& device) {
    return engine::formats::Value{
        {"os", reportedOs(device)}, {"osLang", device.language}, {"osVersion", device.os}, {"resolution", device.resolution()}};
}

}  // namespace tristate
