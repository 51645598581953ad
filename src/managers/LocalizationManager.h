#pragma once
// Every visible text by key, in the current language, from the localisation
// document: an object of text keys (lower case, words joined by "_"), each an
// object of language code -> text. Inside a text the two characters backslash
// and n stand for a line break, and "{0}", "{1}", ... for arguments.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "com/utility/JsValue.h"
#include "engine/formats/Value.h"
#include "events/SimpleEventDispatcher.h"

namespace tristate {

class LocalizationManager : public SimpleEventDispatcher {
public:
    using Json = engine::formats::Value;

    static constexpr std::string_view UPDATE = "LocalizationModule.update";
    static constexpr std::string_view CHANGE_LANGUAGE = "LocalizationModule.changeLanguage";
    static constexpr std::string_view LANGUAGE_RU = "ru";
    static constexpr std::string_view LANGUAGE_EN = "en";
    static constexpr std::string_view LANGUAGE_DE = "de";
    static constexpr std::string_view LANGUAGE_FR = "fr";

    // The single instance, created on the first call.
    static LocalizationManager& getInctance();
    // Drops the single instance (tests).
    static void resetStatics();

    // Takes the document (an object; anything else counts as an empty one, with
    // a log line) and the language, then raises UPDATE.
    void setData(const Json& value, std::string_view baseLanguage);

    const std::string& language() const { return language_; }
    // Sets the language and raises CHANGE_LANGUAGE, then UPDATE.
    void setLanguage(std::string_view language);

    // The text of the lower-cased key in the current language, or the
    // lower-cased key itself when it is missing; argument i replaces the first
    // "{i}"; every backslash-n pair becomes a line break. Never fails.
    template <class... A>
    std::string getText(std::string_view key, const A&... args) const {
        return getTextArgs(key, {argText(args)...});
    }
    std::string getTextArgs(std::string_view key, const std::vector<std::string>& args) const;

    // The text of exactly key in lang with the placeholders replaced; no
    // lower-casing, no line breaks, and the empty text when the key or the
    // language is missing.
    template <class... A>
    std::string getTextByLanguage(std::string_view key, std::string_view lang, const A&... args) const {
        return getTextByLanguageArgs(key, lang, {argText(args)...});
    }
    std::string getTextByLanguageArgs(std::string_view key, std::string_view lang, const std::vector<std::string>& args) const;

    const Json& document() const { return document_; }

    // An argument as it is written into a text.
    static std::string argText(std::string_view s) { return std::string(s); }
    static std::string argText(const char* s) { return s ? std::string(s) : std::string("null"); }
    static std::string argText(const std::string& s) { return s; }
    static std::string argText(bool b) { return b ? "true" : "false"; }
    template <class N, class = std::enable_if_t<std::is_arithmetic_v<N>>>
    static std::string argText(N n) {
        return js::numberToText(static_cast<double>(n));
    }

private:
    LocalizationManager() = default;
    const std::string* lookup(std::string_view key, std::string_view lang) const;

    std::string language_;
    Json document_ = Json::object();
};

}  // namespace tristate
