#pragma once
// Client of the event-tracking service: named events with properties, sent
// as JSON over HTTP in the background of the frame loop.
//
// Every event is a POST of
//   {"event": NAME, "properties": {...standing, ...own, "distinct_id": ID, "token": TOKEN, "time": UNIX_MS}}
// to the configured endpoint, one request at a time so events arrive in the
// order tracked. poll(), called once a frame, drives the transfer through the
// HTTP transport the app chose (HttpTransport.h) and never blocks. Nothing is
// read back.
//
// Failures never reach the caller: with no endpoint an event is dropped
// after a log line; a full queue drops its oldest event (counted); a network
// error (no connection, time-out) is retried with a doubling back-off up to
// maxRetries, an HTTP error answer is not. The token never appears in a log
// line.
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/formats/Value.h"
#include "engine/services/EventTrackingSettings.h"
#include "engine/services/HttpTransport.h"

namespace engine::services {

// Reads the "eventTracking" object of dataDir/services.json ("endpoint",
// "token", "timeoutMs", "maxQueue", "maxRetries", "retryBaseMs"), then lets
// the environment variables override endpoint and token. A missing file is
// fine; a broken one logs a line and is ignored.
EventTrackingSettings loadEventTrackingSettings(const std::filesystem::path& dataDir);

class EventTrackingClient {
public:
    // Never throws and never aborts: without a transport the client only drops events.
    EventTrackingClient(EventTrackingSettings settings, std::unique_ptr<HttpTransport> transport);
    ~EventTrackingClient();
    EventTrackingClient(const EventTrackingClient&) = delete;
    EventTrackingClient& operator=(const EventTrackingClient&) = delete;

    void identify(const std::string& distinctId);
    const std::string& distinctId() const { return distinctId_; }
    // Merges properties (an object) into the standing properties sent with every later event.
    void registerProperties(const formats::Value& properties);
    // Queues an event; its own properties (an object) override standing ones of the same name.
    void track(const std::string& name, const formats::Value& properties = formats::Value::object());

    // Once a frame: starts, advances and finishes transfers without waiting.
    void poll();

    bool enabled() const { return enabled_; }
    std::size_t queued() const { return waiting_.size() + (inFlight_ ? 1 : 0); }
    std::size_t sent() const { return sent_; }
    std::size_t dropped() const { return dropped_; }

private:
    struct Event {
        std::string name;
        std::string body;
        int attempts = 0;
        std::chrono::steady_clock::time_point notBefore{};
    };

    void startNext();
    void finish(const HttpOutcome& outcome);

    EventTrackingSettings settings_;
    bool enabled_ = false;
    std::string distinctId_;
    formats::Value standing_ = formats::Value::object();
    std::deque<Event> waiting_;
    bool inFlight_ = false;
    Event current_;
    std::unique_ptr<HttpTransport> transport_;
    std::size_t sent_ = 0, dropped_ = 0;
};

}  // namespace engine::services
