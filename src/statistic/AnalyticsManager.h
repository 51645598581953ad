#pragma once
// The adapter to the analytics service. Started once at start-up with the two
// API keys (settings) and the device id as user id; every analytics event of
// the game goes through logEvent. Nothing is ever read back from the service.
//
// Where the service is not supported (every desktop build) the adapter stays
// unstarted and logEvent only writes its heading and "\tanalytics == null".
// Events are never queued: those logged before the start or without a service
// are dropped. Each event is also written to the trace (name, parameters,
// whether it was forwarded); the keys never appear in a log line or the trace.
#include <memory>
#include <string>

#include "engine/formats/ValueFwd.h"
#include "engine/services/Analytics.h"

namespace tristate {

class AnalyticsManager {
public:
    static constexpr const char* REGISTER_EVENT = "registor";

    // Starts the service; any error is caught and written as "ERROR::" + its
    // message. `service` replaces the platform's backend (tests); null takes
    // createAnalyticsService(). Missing keys leave the adapter unstarted.
    static void init(const std::string& deviceId, const std::string& firstKey, const std::string& secondKey,
                     std::unique_ptr<engine::services::AnalyticsService> service = nullptr);

    // parameters: a flat object of texts and numbers, or null for none. The service,
    // the log and the trace receive its keys in sorted order, whatever order the
    // caller built them in.
    static void logEvent(const std::string& eventName);
    static void logEvent(const std::string& eventName, const engine::formats::Value& parameters, bool isTimed = false);
    static void logError(const std::string& name, const std::string& message);

    // A new session when the service is supported and started; the end of the
    // session when it is supported. Nothing calls them: suspension leaves the
    // session alone.
    static void active();
    static void deactive();

    // Whether the service's interface has been taken (events are forwarded).
    static bool hasService();
    // Whether the start-up finished (after "registor" was logged).
    static bool isStarted();

    // Drops the service and the started flag (tests).
    static void resetStatics();
};

}  // namespace tristate
