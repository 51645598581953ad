#pragma once
// Base of the persistent models: one named local store per model, kept open
// for the whole run. Every setter of a model writes through flushData: the whole
// store is handed to the store writer before the setter returns, and reaches the
// disk durably on the writer's thread (a frame never waits for the disk; the end
// of a run, a suspend and a stop signal wait for it). Models raise events ("change",
// "crystals") with one data value through the named-callback dispatcher.
#include <string>
#include <string_view>

#include "engine/runtime/LocalStore.h"
#include "events/BaseEventDispatcher.h"

namespace tristate {

class SharedObjectModel : public BaseEventDispatcher {
public:
    using Value = engine::runtime::Value;

    // The common prefix of every store name.
    static constexpr std::string_view ROOT_NAME = "Tovrel/";

    // Opens the store of that name in the given folder of stores (created empty when absent).
    SharedObjectModel(std::string storeName, engine::runtime::LocalStores& stores);
    // The same, in the stores of the current runtime.
    explicit SharedObjectModel(std::string storeName);

    const std::string& storeName() const { return storeName_; }
    engine::runtime::LocalStores& stores() const { return *stores_; }

    // Sets the key to the value when the name is non-empty and the value is not
    // null, then queues a write of the whole store in every case. A refused write
    // leaves the data in memory (with the store's log line); the next flush writes it again.
    void flushData(std::string_view name = {}, const Value& value = Value());
    bool hasProperty(std::string_view name) const;
    // The live data of the store (an object); changes reach the disk at the next flushData.
    Value& sharedData();
    const Value& sharedData() const;
    // Erases every key on disk and leaves the store open and empty.
    void clear();
    // Erases the store on disk and removes every event listener.
    void dispose() override;

protected:
    // The stored value of a key, or null when absent.
    const Value* find(std::string_view name) const;
    // The stored value, storing the default first when the key is absent.
    const Value& readOrStore(std::string_view name, const Value& fallback);

private:
    std::string storeName_;
    engine::runtime::LocalStores* stores_;
    engine::runtime::LocalStore* store_;
};

}  // namespace tristate
