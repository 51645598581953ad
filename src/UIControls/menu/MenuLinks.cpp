/*
 * Finds a menu's web address in the configuration document and hands it to the runtime. address()
 * gives an empty string for anything absent, which openUrl() turns into a log line and false.
 */
#include "UIControls/menu/MenuLinks.h"

#include "Options.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "storage/AssetsStorage.h"

namespace tristate {

std::string MenuLinks::address(std::string_view key) {
    if (!AssetsStorage::manager) return {};
    auto config = AssetsStorage::manager->getObject("config");
    if (!config || !config->is_object()) return {};
    const std::string k(key);
    // Every level is checked before it is read, since at() and get() throw on an absent key or a
    // wrong type.
    if (!config->contains("links")) return {};
    const auto& links = config->at("links");
    if (!links.is_object() || !links.contains(k) || !links.at(k).is_string()) return {};
    return links.at(k).get<std::string>();
}

std::string_view MenuLinks::storeKeyForPlatform() {
    if (Options::isOnIOS()) return RATE_US_IOS;
    if (Options::isOnAndroid()) return RATE_US_ANDROID;
    return RATE_US_DESKTOP;
}

bool MenuLinks::openUrl(const std::string& url, std::string_view what) {
    if (url.empty()) {
        engine::logLine("[MenuLinks] no address for \"" + std::string(what) + "\"; nothing opens");
        return false;
    }
    return engine::runtime::Runtime::current().openLink(url);
}

}  // namespace tristate
