/*
 * Builds a DeviceFacts value in two layers. deviceFactsFor fills in the texts that are fixed for a
 * platform; detectDeviceFacts picks the platform at compile time, calls it, then lays what the
 * running machine reports over the result. Nothing is cached, so a call reads the environment
 * afresh.
 */
#include "engine/runtime/Device.h"

#include <sys/utsname.h>

#include <cctype>
#include <cstdlib>

namespace engine::runtime {

const char* DeviceFacts::platformCode() const {
    switch (platform) {
        case Platform::Windows: return "WIN";
        case Platform::MacOS: return "MAC";
        case Platform::Linux: return "LNX";
        case Platform::IOS: return "IOS";
        case Platform::Android: return "AND";
    }
    // Reached only by a value outside the enumerators; it takes the same code as the default
    // platform of the struct.
    return "LNX";
}

bool DeviceFacts::isDesktop() const {
    return platform == Platform::Windows || platform == Platform::MacOS || platform == Platform::Linux;
}

std::string DeviceFacts::resolution() const { return std::to_string(screenWidth) + "x" + std::to_string(screenHeight); }

DeviceFacts deviceFactsFor(Platform platform, std::string versionLabel) {
    DeviceFacts f;
    f.platform = platform;
    f.versionLabel = std::move(versionLabel);
    f.language = "en";
    switch (platform) {
        case Platform::Windows:
            f.manufacturer = "Windows";
            f.os = "Windows";
            break;
        case Platform::MacOS:
            f.manufacturer = "Macintosh";
            f.os = "Mac OS";
            break;
        case Platform::Linux:
            f.manufacturer = "Linux";
            f.os = "Linux";
            break;
        case Platform::IOS:
            f.manufacturer = "iOS";
            f.os = "iPhone OS";
            break;
        case Platform::Android:
            f.manufacturer = "Android Linux";
            f.os = "Android";
            break;
    }
    return f;
}

std::string languageFromLocale(const std::string& locale) {
    std::string code;
    for (char c : locale) {
        // The first non-letter ends the code, so "de_DE.UTF-8" is read as "de".
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        code.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    // "C" already fails the length test, but "posix" would otherwise be cut to "po". Longer codes
    // are cut as well: "deu" gives "de".
    if (code.size() < 2 || code == "c" || code == "posix") return "en";
    return code.substr(0, 2);
}

DeviceFacts detectDeviceFacts(std::string versionLabel, int screenWidth, int screenHeight, double dpi) {
#if defined(_WIN32)
    DeviceFacts f = deviceFactsFor(Platform::Windows, std::move(versionLabel));
#elif defined(__APPLE__)
    DeviceFacts f = deviceFactsFor(Platform::MacOS, std::move(versionLabel));
#else
    DeviceFacts f = deviceFactsFor(Platform::Linux, std::move(versionLabel));
    struct utsname u {};
    // If uname fails, os keeps the plain "Linux" and osVersion stays empty.
    if (uname(&u) == 0) {
        f.osVersion = u.release;
        f.os = std::string(u.sysname) + " " + u.release;
    }
#endif
    std::string locale;
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        // A variable that is set but empty counts as unset, so the next one is tried.
        if (v && *v) {
            locale = v;
            break;
        }
    }
    f.language = languageFromLocale(locale);
    f.screenWidth = screenWidth;
    f.screenHeight = screenHeight;
    // Zero, negative and NaN all fail the comparison and give 96.
    f.dpi = dpi > 0 ? dpi : 96;
    return f;
}

}  // namespace engine::runtime
