/*
 * Looks texts up in a two-level document, key first and language second, and finishes them by
 * filling in arguments. Both public paths share lookup() and replacePlaceholders(); they part on a
 * missing text, on the case of the key and on line breaks. Changing the document or the language
 * only stores the new state and raises events, so listeners have to fetch their texts again.
 */
#include "managers/LocalizationManager.h"

#include "engine/runtime/Log.h"

namespace tristate {

namespace {

std::unique_ptr<LocalizationManager>& instanceSlot() {
    static std::unique_ptr<LocalizationManager> instance;
    return instance;
}

// Changes only the bytes A to Z, so the bytes of other UTF-8 letters pass through unaltered.
std::string lowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

void replacePlaceholders(std::string& text, const std::vector<std::string>& args) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string placeholder = "{" + std::to_string(i) + "}";
        // Each search begins at the start of the text, so placeholders may stand in any order:
        // "{1}/{0}" with "3" and "10" becomes "{1}/3", then "10/3". An argument without a
        // placeholder is dropped.
        std::size_t at = text.find(placeholder);
        if (at != std::string::npos) text.replace(at, placeholder.size(), args[i]);
    }
}

void convertLineBreaks(std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The length test comes before the look at the next character, so a backslash that ends
        // the text is copied as it is.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    text.swap(out);
}

}  // namespace

LocalizationManager& LocalizationManager::getInctance() {
    auto& slot = instanceSlot();
    if (!slot) slot.reset(new LocalizationManager());
    return *slot;
}

// References obtained from getInctance() are invalid after this; the next call builds a new
// instance with no language and no texts.
void LocalizationManager::resetStatics() { instanceSlot().reset(); }

void LocalizationManager::setData(const Json& value, std::string_view baseLanguage) {
    language_ = std::string(baseLanguage);
    if (value.is_object()) {
        document_ = value;
    } else {
        // Null counts as "no document" and is accepted without a log line.
        if (!value.is_null()) engine::logLine("[LocalizationManager] localisation document is not an object; no texts loaded");
        document_ = Json::object();
    }
    dispatchEventWith(UPDATE);
}

void LocalizationManager::setLanguage(std::string_view language) {
    // Stored before either event, so listeners of both already read the new language.
    language_ = std::string(language);
    dispatchEventWith(CHANGE_LANGUAGE);
    dispatchEventWith(UPDATE);
}

// The result points into document_ and holds only until the next setData(), which is why the
// callers copy the text before editing it.
const std::string* LocalizationManager::lookup(std::string_view key, std::string_view lang) const {
    auto entry = document_.find(std::string(key));
    if (entry == document_.end() || !entry->is_object()) return nullptr;
    auto text = entry->find(std::string(lang));
    if (text == entry->end() || !text->is_string()) return nullptr;
    return &text->get_ref<const std::string&>();
}

std::string LocalizationManager::getTextArgs(std::string_view key, const std::vector<std::string>& args) const {
    const std::string lowered = lowerAscii(key);
    const std::string* found = lookup(lowered, language_);
    std::string text = found ? *found : lowered;
    replacePlaceholders(text, args);
    // Runs after the arguments are in place, so a backslash-n pair inside an argument also becomes
    // a line break.
    convertLineBreaks(text);
    return text;
}

std::string LocalizationManager::getTextByLanguageArgs(std::string_view key, std::string_view lang,
                                                       const std::vector<std::string>& args) const {
    const std::string* found = lookup(key, lang);
    if (!found) return {};
    std::string text = *found;
    replacePlaceholders(text, args);
    return text;
}

}  // namespace tristate
