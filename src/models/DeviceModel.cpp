/*
 * Keeps one id text in a shared object of its own.
 */
#include "models/DeviceModel.h"

#include "Options.h"

namespace tristate {

DeviceModel::DeviceModel(engine::runtime::LocalStores& stores) : SharedObjectModel(std::string(MY_DEVICE), stores) {}
DeviceModel::DeviceModel() : SharedObjectModel(std::string(MY_DEVICE)) {}

std::optional<std::string> DeviceModel::deviceId() const {
    const Value* id = find(DEVICE_ID);
    // A stored value of another type counts as no id; it is not converted.
    if (!id || !id->is_string()) return std::nullopt;
    return id->get<std::string>();
}

std::string DeviceModel::resetDeviceId() {
    flushData(DEVICE_ID, Options::getID());
    // Returns what the store now holds, or an empty text if that is not a text.
    return deviceId().value_or(std::string());
}

}  // namespace tristate
