#pragma once
// Credentials and addresses of the outside services. They are settings of the
// build, never code, and never appear in a log line or the trace.
//
// Read from the data folder's services.json, beside the event-tracking object
// that engine/services reads:
//   {"analytics": {"firstKey": "...", "secondKey": "..."},
//    "social": {"applicationId": "...", "storePage": "https://..."}}
// The environment variables below override the file. A missing file is fine;
// a broken one logs a line (without its content) and is ignored.
#include <filesystem>
#include <string>

namespace tristate {

inline constexpr const char* kAnalyticsFirstKeyEnv = "TRISTATE_ANALYTICS_KEY1";
inline constexpr const char* kAnalyticsSecondKeyEnv = "TRISTATE_ANALYTICS_KEY2";
inline constexpr const char* kSocialApplicationIdEnv = "TRISTATE_SOCIAL_APP_ID";
inline constexpr const char* kStorePageEnv = "TRISTATE_STORE_PAGE";

struct ServiceSettings {
    // The analytics service's two API keys, in the order they are passed.
    std::string analyticsFirstKey, analyticsSecondKey;
    // The app's application id at the social network and its store-page address.
    std::string socialApplicationId, storePage;
};

ServiceSettings loadServiceSettings(const std::filesystem::path& dataDir);

}  // namespace tristate
