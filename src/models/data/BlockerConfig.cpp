/*
 * Turns a JSON object into a list of gates and finds one by id or by level with a linear search.
 * Each gate starts with its key and position, then binds its own entry over them.
 */
#include "models/data/BlockerConfig.h"

#include "engine/runtime/Log.h"

namespace tristate {

void BlockerConfig::setData(const Json& data) {
    if (!data.is_object()) {
        if (!data.is_null()) engine::logLine("[BlockerConfig] the gate section is not an object; no gates");
        return;
    }
    for (const auto& [key, entry] : data.items()) {
        // The size before the push is the position: 0 for the first gate, 1 for the second. An
        // "id" or "index" in the entry replaces these starting values.
        BlockerItemData item(key, static_cast<int>(items.size()));
        item.setData(entry);
        items.push_back(std::move(item));
    }
    count = static_cast<int>(items.size());
}

// The pointer leads into items and is valid only until that vector changes.
const BlockerItemData* BlockerConfig::getBlockerByID(std::string_view id) const {
    for (const auto& item : items)
        if (item.id == id) return &item;
    return nullptr;
}

const BlockerItemData* BlockerConfig::getBlockerByLevel(int level) const {
    for (const auto& item : items)
        if (item.lvl == level) return &item;
    return nullptr;
}

}  // namespace tristate
