/*
 * Forwards events and errors to an analytics service and writes them to the log, whether or not
 * there is a service. One shared State holds the service and its flags: init() fills it, the
 * logging calls read it, and resetStatics() empties it. Events logged before init() has taken a
 * service reach only the log and the trace.
 */
#include "statistic/AnalyticsManager.h"

#include "engine/formats/Value.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Trace.h"
#include "statistic/DeviceProperties.h"
#include "statistic/ServiceParameters.h"

namespace tristate {
namespace {

// supported can be true without a service, when the keys are missing, so callers that use the
// service check the pointer too. started turns true only at the very end of init().
struct State {
    std::unique_ptr<engine::services::AnalyticsService> service;
    bool supported = false;
    bool started = false;
};

// Never destroyed: nothing of it may run during static destruction at exit
// (resetStatics() releases it).
State& state() {
    static State* s = new State;
    return *s;
}

void log(const std::string& line) { engine::logLine(line); }

// Writes one line (indent -1) and replaces invalid UTF-8, where the strict handler would throw in
// the middle of logging.
std::string dump(const engine::formats::Value& j) {
    return j.dump(-1, ' ', false, engine::formats::Value::error_handler_t::replace);
}

}  // namespace

void AnalyticsManager::init(const std::string& deviceId, const std::string& firstKey, const std::string& secondKey,
                            std::unique_ptr<engine::services::AnalyticsService> service) {
    auto& s = state();
    try {
        auto candidate = service ? std::move(service) : engine::services::createAnalyticsService();
        s.supported = candidate && candidate->supported();
        log(std::string("[AnalyticsManager] analytics supported: ") + (s.supported ? "true" : "false"));
        if (!s.supported) return;
        if (firstKey.empty() || secondKey.empty()) {
            log("[AnalyticsManager] the analytics API keys are not set; the service is not started");
            return;
        }
        // Stored only after the support and key checks, so that until then logEvent() finds no
        // service. If a later step throws, the service stays stored and events are still
        // forwarded, but started remains false.
        s.service = std::move(candidate);
        s.service->init(firstKey, secondKey);
        log("[AnalyticsManager] version: " + s.service->version());
        log("[AnalyticsManager] agent version: " + s.service->agentVersion());
        s.service->setLogging(true);
        s.service->setCrashReports(true);
        s.service->setUserId(deviceId);
        s.service->startSession();
        // Needs s.service to be set already, or the event would not be forwarded. logEvent()
        // catches standard exceptions itself, so a failure of this event alone does not keep
        // started from being set.
        logEvent(REGISTER_EVENT, deviceProperties(engine::runtime::device()));
        s.started = true;
    } catch (const std::exception& e) {
        log(std::string("ERROR::") + e.what());
    } catch (...) {
        log("ERROR::unknown error");
    }
}

void AnalyticsManager::logEvent(const std::string& eventName) { logEvent(eventName, nullptr); }

void AnalyticsManager::logEvent(const std::string& eventName, const engine::formats::Value& given, bool isTimed) {
    auto& s = state();
    const engine::formats::Value parameters = withSortedKeys(given);
    log("[AnalyticsManager] logEvent: " + eventName);
    // Stays false without a service and also when the service throws a standard exception; the
    // trace entry is written in both cases.
    bool forwarded = false;
    if (s.service) {
        try {
            s.service->logEvent(eventName, parameters, isTimed);
            forwarded = true;
        } catch (const std::exception& e) {
            log(std::string("ERROR::") + e.what());
        }
        log("\teventName: " + eventName);
        log("\tparameters: " + dump(parameters));
        log(std::string("\tisTimed: ") + (isTimed ? "true" : "false"));
    } else {
        log("\tanalytics == null");
    }
    engine::trace(
        "analytics",
        engine::formats::Value{{"name", eventName}, {"parameters", parameters}, {"timed", isTimed}, {"forwarded", forwarded}});
}

// Unlike logEvent(), writes no trace entry. An exception from the service is logged and goes no
// further.
void AnalyticsManager::logError(const std::string& name, const std::string& message) {
    auto& s = state();
    log("[AnalyticsManager] logError: " + name);
    if (s.service) {
        try {
            s.service->logError(name, message);
        } catch (const std::exception& e) {
            log(std::string("ERROR::") + e.what());
        }
        log("\tname: " + name);
        log("\tmessage: " + message);
    } else {
        log("\tanalytics == null");
    }
}

void AnalyticsManager::active() {
    auto& s = state();
    if (s.supported && s.started && s.service) s.service->startSession();
}

// Does not ask for started, so a session whose start-up broke off after the service was stored can
// still be ended.
void AnalyticsManager::deactive() {
    auto& s = state();
    if (s.supported && s.service) s.service->endSession();
}

bool AnalyticsManager::hasService() { return state().service != nullptr; }
bool AnalyticsManager::isStarted() { return state().started; }

// Assigning a fresh State destroys the service and clears both flags; the State object itself
// stays.
void AnalyticsManager::resetStatics() { state() = State{}; }

}  // namespace tristate
