/*
 * Keeps gate states as plain texts in one shared object, keyed by gate id.
 */
#include "models/BlockerModel.h"

#include "com/utility/JsValue.h"

namespace tristate {

BlockerModel::BlockerModel(engine::runtime::LocalStores& stores) : SharedObjectModel(std::string(OFFLINE_BLOCKERS), stores) {}
BlockerModel::BlockerModel() : SharedObjectModel(std::string(OFFLINE_BLOCKERS)) {}

std::string BlockerModel::getStateBlocker(std::string_view blockerID) {
    // Reading can write: an id with no value gets "locked" stored first.
    return js::toText(readOrStore(blockerID, std::string(LOCKED)));
}

void BlockerModel::saveStateBlocker(std::string_view blockerID, std::string_view state) {
    flushData(blockerID, std::string(state));
}

}  // namespace tristate
