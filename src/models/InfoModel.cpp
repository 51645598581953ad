/*
 * Keeps a one-time flag in a shared object.
 */
#include "models/InfoModel.h"

#include "com/utility/JsValue.h"

namespace tristate {

InfoModel::InfoModel(engine::runtime::LocalStores& stores) : SharedObjectModel(std::string(OFFLINE_INFO), stores) {}
InfoModel::InfoModel() : SharedObjectModel(std::string(OFFLINE_INFO)) {}

bool InfoModel::isWinFireflies() {
    const Value& value = readOrStore("isWinFireflies", false);
    // A stored value that is not a boolean is read as a number: 1 counts as won, 0 does not.
    return value.is_boolean() ? value.get<bool>() : js::toNumber(value) != 0;
}

void InfoModel::setIsWinFireflies(bool won) { flushData("isWinFireflies", won); }

}  // namespace tristate
