#include "engine/services/EventTracking.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "engine/runtime/Log.h"

namespace engine::services {
namespace {

constexpr const char* kLog = "event tracking: ";

std::string dumpJson(const nlohmann::ordered_json& j) { return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace); }

}  // namespace

EventTrackingSettings loadEventTrackingSettings(const std::filesystem::path& dataDir) {
    EventTrackingSettings s;
    std::filesystem::path file = dataDir / kServicesSettingsFile;
    std::error_code ec;
    if (!dataDir.empty() && std::filesystem::exists(file, ec)) {
        try {
            std::ifstream in(file);
            auto j = nlohmann::json::parse(in);
            const auto& t = j.at("eventTracking");
            s.endpoint = t.value("endpoint", s.endpoint);
            s.token = t.value("token", s.token);
            s.timeoutMs = t.value("timeoutMs", s.timeoutMs);
            s.maxQueue = static_cast<std::size_t>(std::clamp<long long>(t.value("maxQueue", 100LL), 1, 100000));
            s.maxRetries = t.value("maxRetries", s.maxRetries);
            s.retryBaseMs = t.value("retryBaseMs", s.retryBaseMs);
        } catch (const std::exception& e) {
            s = EventTrackingSettings{};
            logLine(std::string(kLog) + "ignoring " + file.string() + ": " + e.what());
        }
    }
    if (const char* v = std::getenv(kTrackingEndpointEnv)) s.endpoint = v;
    if (const char* v = std::getenv(kTrackingTokenEnv)) s.token = v;
    if (s.timeoutMs <= 0) s.timeoutMs = 5000;
    if (s.maxQueue == 0) s.maxQueue = 1;
    if (s.maxRetries < 0) s.maxRetries = 0;
    if (s.retryBaseMs < 0) s.retryBaseMs = 0;
    return s;
}

EventTrackingClient::EventTrackingClient(EventTrackingSettings settings, std::unique_ptr<HttpTransport> transport)
    : settings_(std::move(settings)), transport_(std::move(transport)) {
    if (settings_.endpoint.empty()) return;
    bool http = settings_.endpoint.rfind("http://", 0) == 0 || settings_.endpoint.rfind("https://", 0) == 0;
    if (!http) {
        logLine(std::string(kLog) + "the endpoint is not an http:// or https:// address; events are dropped");
        return;
    }
    if (!transport_) {
        logLine(std::string(kLog) + "no HTTP transport; events are dropped");
        return;
    }
    enabled_ = true;
}

EventTrackingClient::~EventTrackingClient() {
    transport_.reset();
    if (queued() > 0) logLine(std::string(kLog) + std::to_string(queued()) + " event(s) not sent at shutdown");
}

void EventTrackingClient::identify(const std::string& distinctId) { distinctId_ = distinctId; }

void EventTrackingClient::registerProperties(const nlohmann::json& properties) {
    if (!properties.is_object()) return;
    for (auto it = properties.begin(); it != properties.end(); ++it) standing_[it.key()] = it.value();
}

void EventTrackingClient::track(const std::string& name, const nlohmann::json& properties) {
    if (!enabled_) {
        ++dropped_;
        logLine(std::string(kLog) + "no endpoint set; dropped '" + name + "'");
        return;
    }
    std::string text;
    try {
        nlohmann::ordered_json props = standing_;
        if (properties.is_object())
            for (auto it = properties.begin(); it != properties.end(); ++it) props[it.key()] = it.value();
        props["distinct_id"] = distinctId_;
        props["token"] = settings_.token;
        props["time"] = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
        nlohmann::ordered_json body = nlohmann::ordered_json::object();
        body["event"] = name;
        body["properties"] = std::move(props);
        text = dumpJson(body);
    } catch (const std::exception&) {
        ++dropped_;
        logLine(std::string(kLog) + "cannot encode '" + name + "'; dropped");
        return;
    }
    if (waiting_.size() >= settings_.maxQueue) {
        waiting_.pop_front();
        ++dropped_;
        logLine(std::string(kLog) + "queue full; dropped the oldest event (" + std::to_string(dropped_) + " dropped in all)");
    }
    waiting_.push_back(Event{name, std::move(text), 0, {}});
}

void EventTrackingClient::startNext() {
    if (inFlight_ || waiting_.empty()) return;
    if (std::chrono::steady_clock::now() < waiting_.front().notBefore) return;
    current_ = std::move(waiting_.front());
    waiting_.pop_front();
    ++current_.attempts;
    std::string error;
    if (!transport_->startPost(settings_.endpoint, current_.body, settings_.timeoutMs, error)) {
        ++dropped_;
        logLine(std::string(kLog) + error + "; dropped '" + current_.name + "'");
        return;
    }
    inFlight_ = true;
}

void EventTrackingClient::finish(const HttpOutcome& outcome) {
    inFlight_ = false;
    using Kind = HttpOutcome::Kind;
    if (outcome.kind == Kind::Answered && outcome.status >= 200 && outcome.status < 300) {
        ++sent_;
        return;
    }
    if (outcome.kind == Kind::Answered) {
        ++dropped_;
        logLine(std::string(kLog) + "'" + current_.name + "' refused with HTTP " + std::to_string(outcome.status) + "; dropped");
        return;
    }
    if (outcome.kind == Kind::NetworkError && current_.attempts <= settings_.maxRetries) {
        long delay = settings_.retryBaseMs << std::min(current_.attempts - 1, 16);
        current_.notBefore = std::chrono::steady_clock::now() + std::chrono::milliseconds(delay);
        waiting_.push_front(std::move(current_));
        return;
    }
    ++dropped_;
    logLine(std::string(kLog) + "'" + current_.name + "' not sent after " + std::to_string(current_.attempts) + " attempt(s) (" +
            outcome.error + "); dropped");
}

void EventTrackingClient::poll() {
    if (!enabled_) return;
    startNext();
    if (!inFlight_) return;
    if (auto outcome = transport_->poll()) finish(*outcome);
    startNext();
}

}  // namespace engine::services
