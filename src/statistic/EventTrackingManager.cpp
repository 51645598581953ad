/*
 * Keeps one event-tracking client and sends events through it. init() drops any earlier client,
 * builds and identifies the new one and hooks it to the runtime's frame signal, where each frame
 * polls it. track() logs and traces an event first and then hands it to the client, so dropped
 * events can still be seen. The client, the standing properties and the frame hook live in one
 * shared State.
 */
#include "statistic/EventTrackingManager.h"

#include <stdexcept>

#include "engine/formats/Value.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Trace.h"
#include "engine/services/EventTracking.h"
#include "statistic/DeviceProperties.h"
#include "statistic/ServiceParameters.h"

namespace tristate {
namespace {

// standing begins as an empty object, so standingProperties() can be read before init(). A
// pollHandle of 0 means that no frame hook is set.
struct State {
    std::unique_ptr<engine::services::EventTrackingClient> client;
    engine::formats::Value standing = engine::formats::Value::object();
    engine::runtime::Runtime* polledRuntime = nullptr;
    int pollHandle = 0;
};

// Never destroyed: nothing of it may run during static destruction at exit
// (resetStatics() releases it).
State& state() {
    static State* s = new State;
    return *s;
}

std::string dump(const engine::formats::Value& j) {
    return j.dump(-1, ' ', false, engine::formats::Value::error_handler_t::replace);
}

// Clears the handle in every case, so a repeated call does nothing.
void stopPolling() {
    auto& s = state();
    // The runtime the handle belongs to may have been replaced (tests); only
    // the installed one is touched.
    if (s.pollHandle && s.polledRuntime && engine::runtime::Runtime::hasCurrent() &&
        &engine::runtime::Runtime::current() == s.polledRuntime)
        s.polledRuntime->stage().frame.remove(s.pollHandle);
    s.pollHandle = 0;
    s.polledRuntime = nullptr;
}

}  // namespace

void EventTrackingManager::init(const std::string& deviceId, engine::services::EventTrackingSettings settings,
                                ClientFactory factory, engine::services::HttpTransportFactory transport) {
    auto& s = state();
    // The old hook and client go first; otherwise a second init() would leave two hooks polling in
    // each frame.
    stopPolling();
    s.client.reset();
    // Set before the client is made, so the facts stay readable even when its creation fails.
    s.standing = deviceProperties(engine::runtime::device());
    try {
        // A given factory wins, and transport is then not used. Only one branch runs, so settings
        // is moved from once.
        s.client = factory ? factory(std::move(settings))
                           : std::make_unique<engine::services::EventTrackingClient>(std::move(settings),
                                                                                     transport ? transport() : nullptr);
        // Sends a factory that returns null down the same path as one that throws.
        if (!s.client) throw std::runtime_error("no client");
        // An error here or in the next call also drops the client, so one that is only half set up
        // is never kept.
        s.client->identify(deviceId);
        s.client->registerProperties(s.standing);
    } catch (const std::exception& e) {
        s.client.reset();
        engine::logLine(std::string("[EventTrackingManager] the event-tracking client could not be created (") + e.what() +
                        "); events are dropped");
        return;
    } catch (...) {
        s.client.reset();
        engine::logLine("[EventTrackingManager] the event-tracking client could not be created; events are dropped");
        return;
    }
    // A client that is not enabled gets no frame hook but is kept, and track() still calls it.
    if (s.client->enabled()) {
        auto& runtime = engine::runtime::Runtime::current();
        s.polledRuntime = &runtime;
        // Looks the client up anew in each frame instead of capturing it, so the hook never holds
        // a pointer to a replaced client.
        s.pollHandle = runtime.stage().frame.add([](const engine::runtime::FrameEvent&) {
            if (auto* c = state().client.get()) c->poll();
        });
    }
}

engine::services::EventTrackingClient* EventTrackingManager::client() { return state().client.get(); }

const engine::formats::Value& EventTrackingManager::standingProperties() { return state().standing; }

void EventTrackingManager::track(const std::string& eventName) { track(eventName, engine::formats::Value::object()); }

// Only the event's own properties are written and passed on here; the standing ones were
// registered with the client at init().
void EventTrackingManager::track(const std::string& eventName, const engine::formats::Value& given) {
    auto& s = state();
    const engine::formats::Value properties = withSortedKeys(given);
    engine::logLine("[EventTrackingManager] track " + eventName + " " + dump(properties));
    engine::trace("eventTracking", engine::formats::Value{{"name", eventName}, {"properties", properties}});
    if (!s.client) {
        engine::logLine("[EventTrackingManager] no event-tracking client; '" + eventName + "' dropped");
        return;
    }
    s.client->track(eventName, properties);
}

// For example ("12", "win", 95, 40) sends three events: level 12 with result win, with timeSec 95
// and with atoms 40.
void EventTrackingManager::trackGameSession(const std::string& level, const std::string& result, int timeSec, int atoms) {
    track(GAME_SESSION_EVENT, {{"level", level}, {"result", result}});
    track(GAME_SESSION_EVENT, {{"level", level}, {"timeSec", timeSec}});
    track(GAME_SESSION_EVENT, {{"level", level}, {"atoms", atoms}});
}

void EventTrackingManager::resetStatics() {
    // Must come before the reset, which would lose the handle and the runtime needed to remove the
    // hook.
    stopPolling();
    state() = State{};
}

}  // namespace tristate
