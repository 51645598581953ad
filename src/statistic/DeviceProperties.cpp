#include "statistic/DeviceProperties.h"

namespace tristate {

std::string reportedOs(const engine::runtime::DeviceFacts& device) {
    std::string os = "Windows";
    if (device.isAndroid()) os = "Android";
    if (device.isIOS()) os = "iOS";
    return os;
}

nlohmann::json deviceProperties(const engine::runtime::DeviceFacts& device) {
    return nlohmann::json{
        {"os", reportedOs(device)}, {"osVersion", device.os}, {"osLang", device.language}, {"resolution", device.resolution()}};
}

}  // namespace tristate
