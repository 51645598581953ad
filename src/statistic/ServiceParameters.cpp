/*
 * Copies a flat object by sorting pointers to its entries by key and inserting them in that order
 * into a fresh object.
 */
#include "statistic/ServiceParameters.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/formats/Value.h"

namespace tristate {

engine::formats::Value withSortedKeys(const engine::formats::Value& flat) {
    if (!flat.is_object()) return flat;
    std::vector<std::pair<std::string, const engine::formats::Value*>> entries;
    entries.reserve(flat.size());
    // Pointers spare copying values while sorting; they stay valid because flat is not changed
    // here.
    for (auto it = flat.begin(); it != flat.end(); ++it) entries.emplace_back(it.key(), &it.value());
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    engine::formats::Value out = engine::formats::Value::object();
    for (const auto& [key, value] : entries) out[key] = *value;
    return out;
}

}  // namespace tristate
