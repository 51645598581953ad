/*
 * Loads the tracking settings and runs an event client whose transfers move forward only when
 * poll() is called. track() turns an event into finished JSON text and appends it to waiting_;
 * startNext() moves the front one into current_ and hands it to the transport; finish() counts it
 * as sent, drops it or puts it back for another attempt. inFlight_ links these steps and keeps
 * them to one request at a time. The constructor decides once, through enabled_, whether events
 * are sent at all.
 */
#include "engine/services/EventTracking.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string_view>
#include <type_traits>

#include "engine/formats/Json.h"
#include "engine/runtime/LocalStore.h"
#include "engine/runtime/Log.h"

namespace engine::services {
namespace {

constexpr const char* kLog = "event tracking: ";

// Invalid UTF-8 in a name or property is replaced instead of making dump() throw; -1 gives compact
// text on one line.
std::string dumpJson(const formats::Value& j) { return j.dump(-1, ' ', false, formats::Value::error_handler_t::replace); }

// Whether the authority at the start of an address (after "http://") names this machine:
// localhost, an address of 127.0.0.0/8 or [::1].
bool loopbackHost(std::string_view rest) {
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    std::string_view host = authority;
    // The colons inside an IPv6 literal are not port separators, so a bracketed host runs to its
    // closing bracket. Without one, npos + 1 wraps to 0 and the empty host is refused.
    if (host.starts_with('[')) host = host.substr(0, host.find(']') + 1);
    else host = host.substr(0, host.find(':'));
    std::string lower(host);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "localhost" || lower == "[::1]") return true;
    // Four dot-separated numbers of at most three digits, the first 127.
    if (!lower.starts_with("127.")) return false;
    int parts = 0, digits = 0;
    for (char c : lower) {
        if (c == '.') {
            if (digits == 0) return false;
            ++parts, digits = 0;
        } else if (c >= '0' && c <= '9' && digits < 3) {
            ++digits;
        } else {
            return false;
        }
    }
    return parts == 3 && digits > 0;
}

}  // namespace

// Later sources win: the struct's defaults, then the file, then the environment, and last the
// limits that apply to whatever came out.
EventTrackingSettings loadEventTrackingSettings(const std::filesystem::path& dataDir) {
    EventTrackingSettings s;
    std::filesystem::path file = dataDir / kServicesSettingsFile;
    // An empty dataDir counts as a missing file; otherwise the bare file name would be looked up
    // in the working directory.
    auto read = dataDir.empty() ? runtime::RegularFileRead{runtime::RegularFileRead::Outcome::Missing, {}, {}}
                                : runtime::readRegularFile(file);
    if (read.outcome == runtime::RegularFileRead::Outcome::Missing) {
        // No file: the defaults and the environment.
    } else if (!read.ok()) {
        logLine(std::string(kLog) + "ignoring " + file.string() + ": " + read.error);
    } else {
        // The parser's messages quote the text around an error, and the text holds the
        // token: every failure gets one fixed line that says nothing of the content.
        auto parsed = formats::parseJson(read.bytes, kServicesSettingsFile);
        const formats::Value& j = parsed.value;
        const formats::Value* t = nullptr;
        if (parsed.ok() && j.is_object())
            if (auto it = j.find("eventTracking"); it != j.end() && it->is_object()) t = &*it;
        if (!t) {
            logLine(std::string(kLog) + "ignoring " + file.string() + ": not a JSON object with an \"eventTracking\" object");
        } else {
            bool bad = false;
            // An absent key quietly keeps the default, while a wrong type sets bad, which leads to
            // a single log line for all keys together.
            auto text = [&](const char* key, std::string& out) {
                auto it = t->find(key);
                if (it == t->end()) return;
                if (it->is_string()) out = it->get<std::string>();
                else bad = true;
            };
            // Numbers are clamped to [lo, hi] before they are narrowed (a value beyond the
            // target type is undefined behaviour); other types keep the default.
            auto number = [&](const char* key, long long lo, long long hi, auto& out) {
                auto it = t->find(key);
                if (it == t->end()) return;
                long long v = 0;
                if (it->is_number_unsigned())
                    v = static_cast<long long>(
                        std::min<unsigned long long>(it->get<unsigned long long>(), static_cast<unsigned long long>(hi)));
                else if (it->is_number_integer()) v = it->get<long long>();
                else if (it->is_number_float() && std::isfinite(it->get<double>()))
                    v = static_cast<long long>(std::clamp(it->get<double>(), static_cast<double>(lo), static_cast<double>(hi)));
                else {
                    bad = true;
                    return;
                }
                out = static_cast<std::remove_reference_t<decltype(out)>>(std::clamp(v, lo, hi));
            };
            text("endpoint", s.endpoint);
            text("token", s.token);
            // Zero and negative values fall back below, as they always have.
            number("timeoutMs", -1, 3600000, s.timeoutMs);
            number("maxQueue", 1, 100000, s.maxQueue);
            number("maxRetries", -1, 100, s.maxRetries);
            number("retryBaseMs", -1, 3600000, s.retryBaseMs);
            if (bad) logLine(std::string(kLog) + file.string() + ": a value of the wrong type or out of range keeps its default");
        }
    }
    // A variable that is set but empty still overrides the file, so it can switch the endpoint
    // off.
    if (const char* v = std::getenv(kTrackingEndpointEnv)) s.endpoint = v;
    if (const char* v = std::getenv(kTrackingTokenEnv)) s.token = v;
    // A timeoutMs of -20 in the file was clamped to -1 and becomes 5000 here. Zero stays valid for
    // the retry values: no second attempt, or no wait before it.
    if (s.timeoutMs <= 0) s.timeoutMs = 5000;
    if (s.maxQueue == 0) s.maxQueue = 1;
    if (s.maxRetries < 0) s.maxRetries = 0;
    if (s.retryBaseMs < 0) s.retryBaseMs = 0;
    return s;
}

// Each early return leaves enabled_ false. Reaching the end therefore proves that transport_ is
// set, which poll() and startNext() rely on without checking.
EventTrackingClient::EventTrackingClient(EventTrackingSettings settings, std::unique_ptr<HttpTransport> transport)
    : settings_(std::move(settings)), transport_(std::move(transport)) {
    if (settings_.endpoint.empty()) return;
    const bool https = settings_.endpoint.rfind("https://", 0) == 0, http = settings_.endpoint.rfind("http://", 0) == 0;
    if (!https && !http) {
        logLine(std::string(kLog) + "the endpoint is not an http:// or https:// address; events are dropped");
        return;
    }
    // Every event carries the token: in the clear it may only go to this machine.
    if (http && !loopbackHost(settings_.endpoint.substr(7))) {
        logLine(std::string(kLog) +
                "the endpoint is a plain http:// address of another machine; events are dropped (the token is sent over "
                "https only)");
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
    // inFlight_ is still set if a request was cut off, so queued() counts that event too.
    if (queued() > 0) logLine(std::string(kLog) + std::to_string(queued()) + " event(s) not sent at shutdown");
}

// Affects events tracked from now on; those already queued carry the old id in their text.
void EventTrackingClient::identify(const std::string& distinctId) { distinctId_ = distinctId; }

void EventTrackingClient::registerProperties(const formats::Value& properties) {
    if (!properties.is_object()) return;
    for (auto it = properties.begin(); it != properties.end(); ++it) standing_[it.key()] = it.value();
}

void EventTrackingClient::track(const std::string& name, const formats::Value& properties) {
    if (!enabled_) {
        ++dropped_;
        logLine(std::string(kLog) + "no endpoint set; dropped '" + name + "'");
        return;
    }
    std::string text;
    try {
        formats::Value props = standing_;
        if (properties.is_object())
            for (auto it = properties.begin(); it != properties.end(); ++it) props[it.key()] = it.value();
        // Written after both merges, so a property named distinct_id, token or time cannot replace
        // these values. The time is that of tracking, not of sending, and stays the same through
        // retries.
        props["distinct_id"] = distinctId_;
        props["token"] = settings_.token;
        props["time"] =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
        formats::Value body = formats::Value::object();
        body["event"] = name;
        body["properties"] = std::move(props);
        text = dumpJson(body);
    } catch (const std::exception&) {
        ++dropped_;
        logLine(std::string(kLog) + "cannot encode '" + name + "'; dropped");
        return;
    }
    // The event in flight sits in current_ and does not count here. With maxQueue 2 and A and B
    // waiting, tracking C leaves B and C.
    if (waiting_.size() >= settings_.maxQueue) {
        waiting_.pop_front();
        ++dropped_;
        logLine(std::string(kLog) + "queue full; dropped the oldest event (" + std::to_string(dropped_) + " dropped in all)");
    }
    waiting_.push_back(Event{name, std::move(text), 0, {}});
}

void EventTrackingClient::startNext() {
    if (inFlight_ || waiting_.empty()) return;
    // Only the front is examined: an event waiting for its retry holds back those behind it, which
    // keeps the order. A new event has the clock's epoch as notBefore and is due at once.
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
        // With retryBaseMs 1000 the first failure waits 1000 ms and the second 2000 ms; with
        // maxRetries 2 the third failure falls through and is dropped.
        long delay = settings_.retryBaseMs << std::min(current_.attempts - 1, 16);
        current_.notBefore = std::chrono::steady_clock::now() + std::chrono::milliseconds(delay);
        // Back at the front, so that later events cannot overtake it.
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
    // Lets the next event start in the same frame in which one finished.
    startNext();
}

}  // namespace engine::services
