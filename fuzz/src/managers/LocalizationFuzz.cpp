// The localisation reader takes any document and any key: getText always
// answers, and a key the document lacks comes back lower-cased.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/runtime/Log.h"
#include "managers/LocalizationManager.h"

using tristate::LocalizationManager;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (engine::setLogEcho(false), true);
    (void)quiet;
    // The first line is a key and an argument, the rest the document.
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = input.find('\n');
    const std::string_view head = input.substr(0, newline);
    const std::string_view body = newline == std::string_view::npos ? std::string_view{} : input.substr(newline + 1);
    const std::size_t tab = head.find('\t');
    const std::string key(head.substr(0, tab));
    const std::string arg(tab == std::string_view::npos ? std::string_view{} : head.substr(tab + 1));

    auto doc = LocalizationManager::Json::parse(body.begin(), body.end(), nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) doc = nullptr;

    LocalizationManager& loc = LocalizationManager::getInctance();
    loc.setData(doc, "en");
    (void)loc.getText(key, arg, 3, 2.5);
    (void)loc.getTextByLanguage(key, "ru", arg);
    if (doc.is_object()) {
        int n = 0;
        for (auto it = doc.begin(); it != doc.end() && n < 64; ++it, ++n) {
            (void)loc.getText(it.key(), arg);
            (void)loc.getTextByLanguage(it.key(), "en", arg, arg);
        }
    }

    // A plain key the document does not hold comes back lower-cased.
    std::string lowered = key;
    bool plain = true;
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c == '\\' || c == '{') plain = false;
    }
    if (plain && !(doc.is_object() && doc.contains(lowered)) && loc.getText(key) != lowered) __builtin_trap();
    LocalizationManager::resetStatics();
    return 0;
}
