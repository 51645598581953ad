/*
 * Copies the entries of a JSON object into a record's members. The record supplies a table of
 * names and typed pointers; each key is looked up in it, and the pointer's type picks the
 * conversion. Nested records receive their value through their own setData, so binding descends
 * through the whole tree.
 */
#include "models/data/BaseVO.h"

#include "com/utility/JsValue.h"
#include "engine/runtime/Log.h"

namespace tristate {

void BaseVO::setData(const Json& data) { bindFields(data); }

void BaseVO::bindFields(const Json& data) {
    if (!data.is_object()) {
        // Null counts as an absent section and is passed over without a log line.
        if (!data.is_null())
            engine::logLine("[" + std::string(recordName()) + "] ignored a " + data.type_name() +
                            " where an object was expected");
        return;
    }
    // The table holds pointers into this very object, so it is built anew for each call; a table
    // kept in a member would, after a copy, still point at the source record.
    const std::vector<Field> table = fields();
    for (auto it = data.begin(); it != data.end(); ++it) {
        const std::string& key = it.key();
        const Json& value = it.value();
        const Field* field = nullptr;
        for (const auto& f : table)
            if (f.name == key) {
                field = &f;
                // The first table entry with the name wins.
                break;
            }
        if (!field) continue;
        std::visit(
            [&](auto target) {
                using T = decltype(target);
                // The choice is made at compile time because each branch compiles only for its own
                // pointer type. For example, the text "12" bound to an int field is stored as 12.
                if constexpr (std::is_same_v<T, int*>) {
                    *target = js::toInt(value);
                } else if constexpr (std::is_same_v<T, double*>) {
                    *target = js::toNumber(value);
                } else if constexpr (std::is_same_v<T, std::string*>) {
                    *target = js::toText(value);
                } else if constexpr (std::is_same_v<T, ArrayField>) {
                    if (value.is_array()) *target.value = value;
                    else engine::logLine("[" + std::string(recordName()) + "] \"" + key + "\" is not an array; kept");
                } else if constexpr (std::is_same_v<T, ObjectField>) {
                    if (value.is_object()) *target.value = value;
                    else engine::logLine("[" + std::string(recordName()) + "] \"" + key + "\" is not an object; kept");
                } else {
                    // The call is virtual, so a nested record that replaces setData applies its
                    // own rule here.
                    target->setData(value);
                }
            },
            field->target);
    }
}

}  // namespace tristate
