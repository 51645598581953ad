#pragma once
// The web addresses the menus open (the store listing of the rate-us screen, the
// maker's privacy-policy and home pages of the about screen). They are settings:
// the section "links" of the configuration document, key -> address. A missing
// or empty address opens nothing (one log line); an address is handed to the
// runtime's link opener, which takes only web links and never runs a shell.
#include <string>
#include <string_view>

namespace tristate {

struct MenuLinks {
    static constexpr std::string_view RATE_US_ANDROID = "rateUsAndroid";
    static constexpr std::string_view RATE_US_IOS = "rateUsIOS";
    static constexpr std::string_view RATE_US_DESKTOP = "rateUsDesktop";
    static constexpr std::string_view PRIVACY_POLICY = "privacyPolicy";
    static constexpr std::string_view MAKER_HOME = "makerHome";

    // The configured address, "" when there is none.
    static std::string address(std::string_view key);
    // The store listing's key for the platform the game runs on.
    static std::string_view storeKeyForPlatform();
    // Opens an address through the runtime; false (and a log line) for an empty one.
    static bool openUrl(const std::string& url, std::string_view what);
    static bool open(std::string_view key) { return openUrl(address(key), key); }
};

}  // namespace tristate
