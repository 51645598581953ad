/*
 * Gives a model keyed access to one named store. Writes go through flushData, reads through find
 * or readOrStore, and both work on the store's live data, so a value just set is visible at once,
 * before it reaches the disk.
 */
#include "models/SharedObjectModel.h"

#include "engine/runtime/Runtime.h"

namespace tristate {

// The name is moved into storeName_ first, and the store is opened with the member because the
// parameter is moved from by then. This relies on the members' declaration order.
SharedObjectModel::SharedObjectModel(std::string storeName, engine::runtime::LocalStores& stores)
    : storeName_(std::move(storeName)), stores_(&stores), store_(&stores.open(storeName_)) {}

SharedObjectModel::SharedObjectModel(std::string storeName)
    : SharedObjectModel(std::move(storeName), engine::runtime::Runtime::current().stores()) {}

void SharedObjectModel::flushData(std::string_view name, const Value& value) {
    if (!name.empty() && !value.is_null()) store_->set(name, value);
    store_->requestFlush();
}

bool SharedObjectModel::hasProperty(std::string_view name) const { return store_->has(name); }

SharedObjectModel::Value& SharedObjectModel::sharedData() { return store_->data(); }
const SharedObjectModel::Value& SharedObjectModel::sharedData() const { return store_->data(); }

void SharedObjectModel::clear() { store_->clear(); }

void SharedObjectModel::dispose() {
    store_->erase();
    BaseEventDispatcher::dispose();
}

// The pointer leads into the live data, so use it before the key is changed or the store is
// cleared.
const SharedObjectModel::Value* SharedObjectModel::find(std::string_view name) const {
    const Value& data = store_->data();
    auto it = data.find(name);
    return it == data.end() ? nullptr : &*it;
}

const SharedObjectModel::Value& SharedObjectModel::readOrStore(std::string_view name, const Value& fallback) {
    if (!hasProperty(name)) flushData(name, fallback);
    const Value* value = find(name);
    // With a null fallback flushData stores nothing and find returns null; this shared null gives
    // the returned reference something lasting to refer to.
    static const Value null;
    return value ? *value : null;
}

}  // namespace tristate
