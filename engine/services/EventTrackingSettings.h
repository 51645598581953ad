#pragma once
// The settings of the event-tracking client (EventTracking.h), apart from the
// client so that code passing them on needs no JSON.
#include <cstddef>
#include <string>

namespace engine::services {

struct EventTrackingSettings {
    std::string endpoint;        // http:// or https:// URL; empty: events are dropped
    std::string token;           // the project token
    long timeoutMs = 5000;       // per request
    std::size_t maxQueue = 100;  // events waiting to be sent
    int maxRetries = 2;          // extra attempts after a network error
    long retryBaseMs = 1000;     // back-off before the first retry, doubling after
};

// The settings file name in the data folder.
inline constexpr const char* kServicesSettingsFile = "services.json";
// Environment variables that override the file.
inline constexpr const char* kTrackingEndpointEnv = "TRISTATE_TRACKING_ENDPOINT";
inline constexpr const char* kTrackingTokenEnv = "TRISTATE_TRACKING_TOKEN";

}  // namespace engine::services
