#pragma once
// Facts about the device, decided in one place. Every platform test of the
// program goes through the predicates here, so they always agree with each
// other and with the platform code.
//
// The Linux desktop build reports:
//   platform code "LNX", manufacturer "Linux", os "Linux <kernel release>",
//   osVersion the kernel release, language from LC_ALL / LC_MESSAGES / LANG
//   (two letters, "en" when unset, "C" or "POSIX"), screen resolution and dpi
//   of the primary display (the stage size and 96 dpi headless), and the
//   application's version label.
#include <string>

namespace engine::runtime {

enum class Platform { Windows, MacOS, Linux, IOS, Android };

struct DeviceFacts {
    Platform platform = Platform::Linux;
    std::string manufacturer;  // "Windows", "Macintosh", "Linux", "iOS", "Android Linux"
    std::string os;            // operating-system description
    std::string osVersion;
    std::string language;  // two-letter code, lower case
    int screenWidth = 0;   // pixels
    int screenHeight = 0;
    double dpi = 96;
    std::string versionLabel;  // the application's version, e.g. "1.0.0.0"

    // "WIN", "MAC", "LNX", "IOS", "AND"
    const char* platformCode() const;
    // A desktop build (Windows, macOS or Linux): desktop keys, writable application directory.
    bool isDesktop() const;
    bool isIOS() const { return platform == Platform::IOS; }
    bool isAndroid() const { return platform == Platform::Android; }
    bool isMobile() const { return isIOS() || isAndroid(); }
    // "1920x1080"
    std::string resolution() const;
};

// Facts of a platform with its fixed texts filled in (tests describe phones this way).
DeviceFacts deviceFactsFor(Platform platform, std::string versionLabel = {});

// Facts of the machine this build runs on; screen size and dpi as given.
DeviceFacts detectDeviceFacts(std::string versionLabel, int screenWidth, int screenHeight, double dpi);

// Two-letter language code from a locale text such as "de_DE.UTF-8"; "en" for empty, "C", "POSIX".
std::string languageFromLocale(const std::string& locale);

}  // namespace engine::runtime
