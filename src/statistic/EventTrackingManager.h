#pragma once
// The holder of the event-tracking client: created at start-up with the
// project token (a setting), identified by the device id, with the device
// facts as standing properties sent with every event.
//
// The client is created guarded: should its creation fail, start-up goes on
// without it and every track() is dropped after a log line. track() writes
// each event with its own properties to the log and the trace; the token is
// never written. The client is polled once a frame of the runtime while it
// exists, so its transfers advance without blocking.
#include <functional>
#include <memory>
#include <string>

#include "engine/formats/ValueFwd.h"
#include "engine/services/EventTrackingSettings.h"
#include "engine/services/HttpTransport.h"

namespace engine::services {
class EventTrackingClient;
}  // namespace engine::services

namespace tristate {

class EventTrackingManager {
public:
    static constexpr const char* GAME_SESSION_EVENT = "gameSession";

    using ClientFactory =
        std::function<std::unique_ptr<engine::services::EventTrackingClient>(engine::services::EventTrackingSettings settings)>;

    // Creates the client for `settings` (engine::services::loadEventTrackingSettings
    // of the data folder) over the HTTP transport that `transport` makes (none:
    // events are dropped), identifies it and registers the device facts.
    // `factory` replaces the client's construction (tests); an error in it or
    // in the client is logged and leaves the holder without a client.
    static void init(const std::string& deviceId, engine::services::EventTrackingSettings settings,
                     ClientFactory factory = nullptr, engine::services::HttpTransportFactory transport = nullptr);

    // The client; null before init() or when its creation failed.
    static engine::services::EventTrackingClient* client();

    // Tracks an event through the client; properties: a flat object, passed on (and
    // written to the log and the trace) with its keys in sorted order.
    static void track(const std::string& eventName);
    static void track(const std::string& eventName, const engine::formats::Value& properties);

    // The three reports of a level's end, in this order, each with the level
    // id: {level, result}, {level, timeSec}, {level, atoms}.
    static void trackGameSession(const std::string& level, const std::string& result, int timeSec, int atoms);

    // The standing properties registered at init (os, osVersion, osLang, resolution).
    static const engine::formats::Value& standingProperties();

    // Drops the client and stops polling (tests, shutdown).
    static void resetStatics();
};

}  // namespace tristate
