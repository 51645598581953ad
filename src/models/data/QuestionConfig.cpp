/*
 * Turns a JSON object into a list of questions, in the order the object yields its keys, and finds
 * one by id with a linear search.
 */
#include "models/data/QuestionConfig.h"

#include "engine/runtime/Log.h"

namespace tristate {

void QuestionConfig::setData(const Json& data) {
    if (!data.is_object()) {
        if (!data.is_null()) engine::logLine("[QuestionConfig] the question section is not an object; no questions");
        return;
    }
    for (const auto& [key, entry] : data.items()) {
        // The key and position are only starting values; binding the entry can replace both.
        QuestionData item(key, static_cast<int>(items.size()));
        item.setData(entry);
        items.push_back(std::move(item));
    }
    count = static_cast<int>(items.size());
}

// The pointer leads into items, so it must not be kept across a change to that vector.
const QuestionData* QuestionConfig::getQuestionDataByID(std::string_view id) const {
    for (const auto& item : items)
        if (item.id == id) return &item;
    return nullptr;
}

}  // namespace tristate
