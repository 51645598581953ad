#pragma once
// The device id: the user id of the analytics and event-tracking services.
#include <optional>
#include <string>

#include "models/SharedObjectModel.h"

namespace tristate {

class DeviceModel : public SharedObjectModel {
public:
    static constexpr std::string_view MY_DEVICE = "Tovrel/temp/device";
    static constexpr std::string_view DEVICE_ID = "id";

    explicit DeviceModel(engine::runtime::LocalStores& stores);
    DeviceModel();

    // The stored id; none when absent or not a text.
    std::optional<std::string> deviceId() const;
    // Makes a new id (Options::getID), stores it and returns the stored value.
    std::string resetDeviceId();
};

}  // namespace tristate
