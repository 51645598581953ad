#include "engine/services/EventTracking.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <type_traits>
#include <mutex>

#include "engine/formats/Json.h"
#include "engine/runtime/LocalStore.h"
#include "engine/runtime/Log.h"

namespace engine::services {
namespace {

constexpr const char* kLog = "event tracking: ";

bool curlReady() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] { ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
    return ok;
}

std::size_t discard(char*, std::size_t size, std::size_t n, void*) { return size * n; }

bool isNetworkError(long code) {
    switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
        case CURLE_OPERATION_TIMEDOUT:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
        case CURLE_SSL_CONNECT_ERROR:
            return true;
        default:
            return false;
    }
}

std::string dumpJson(const nlohmann::ordered_json& j) { return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace); }

}  // namespace

EventTrackingSettings loadEventTrackingSettings(const std::filesystem::path& dataDir) {
    EventTrackingSettings s;
    std::filesystem::path file = dataDir / kServicesSettingsFile;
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
                    v = static_cast<long long>(std::min<unsigned long long>(it->get<unsigned long long>(), static_cast<unsigned long long>(hi)));
                else if (it->is_number_integer())
                    v = it->get<long long>();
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
    if (const char* v = std::getenv(kTrackingEndpointEnv)) s.endpoint = v;
    if (const char* v = std::getenv(kTrackingTokenEnv)) s.token = v;
    if (s.timeoutMs <= 0) s.timeoutMs = 5000;
    if (s.maxQueue == 0) s.maxQueue = 1;
    if (s.maxRetries < 0) s.maxRetries = 0;
    if (s.retryBaseMs < 0) s.retryBaseMs = 0;
    return s;
}

EventTrackingClient::EventTrackingClient(EventTrackingSettings settings) : settings_(std::move(settings)) {
    if (settings_.endpoint.empty()) return;
    bool http = settings_.endpoint.rfind("http://", 0) == 0 || settings_.endpoint.rfind("https://", 0) == 0;
    if (!http) {
        logLine(std::string(kLog) + "the endpoint is not an http:// or https:// address; events are dropped");
        return;
    }
    if (!curlReady() || !(multi_ = curl_multi_init())) {
        logLine(std::string(kLog) + "cannot start curl; events are dropped");
        return;
    }
    headers_ = curl_slist_append(nullptr, "Content-Type: application/json");
    enabled_ = true;
}

EventTrackingClient::~EventTrackingClient() {
    if (easy_) {
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(easy_));
        curl_easy_cleanup(static_cast<CURL*>(easy_));
    }
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
    curl_slist_free_all(static_cast<curl_slist*>(headers_));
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
    CURL* easy = curl_easy_init();
    if (!easy) {
        ++dropped_;
        logLine(std::string(kLog) + "cannot start a request; dropped '" + current_.name + "'");
        return;
    }
    errorBuffer_[0] = '\0';
    curl_easy_setopt(easy, CURLOPT_URL, settings_.endpoint.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, current_.body.c_str());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(current_.body.size()));
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(headers_));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, settings_.timeoutMs);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, settings_.timeoutMs);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, discard);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer_);
    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
        ++dropped_;
        logLine(std::string(kLog) + "cannot queue a request; dropped '" + current_.name + "'");
        return;
    }
    easy_ = easy;
    inFlight_ = true;
}

void EventTrackingClient::finish(long curlCode, long httpStatus, const std::string& curlError) {
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(easy_));
    curl_easy_cleanup(static_cast<CURL*>(easy_));
    easy_ = nullptr;
    inFlight_ = false;
    if (curlCode == CURLE_OK && httpStatus >= 200 && httpStatus < 300) {
        ++sent_;
        return;
    }
    if (curlCode == CURLE_OK) {
        ++dropped_;
        logLine(std::string(kLog) + "'" + current_.name + "' refused with HTTP " + std::to_string(httpStatus) + "; dropped");
        return;
    }
    if (isNetworkError(curlCode) && current_.attempts <= settings_.maxRetries) {
        long delay = settings_.retryBaseMs << std::min(current_.attempts - 1, 16);
        current_.notBefore = std::chrono::steady_clock::now() + std::chrono::milliseconds(delay);
        waiting_.push_front(std::move(current_));
        return;
    }
    ++dropped_;
    logLine(std::string(kLog) + "'" + current_.name + "' not sent after " + std::to_string(current_.attempts) + " attempt(s) (" + curlError +
            "); dropped");
}

void EventTrackingClient::poll() {
    if (!enabled_) return;
    startNext();
    if (!inFlight_) return;
    int running = 0;
    curl_multi_perform(static_cast<CURLM*>(multi_), &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(static_cast<CURLM*>(multi_), &left)) {
        if (msg->msg != CURLMSG_DONE || msg->easy_handle != easy_) continue;
        long status = 0;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_RESPONSE_CODE, &status);
        long code = msg->data.result;
        std::string error = errorBuffer_[0] ? errorBuffer_ : curl_easy_strerror(msg->data.result);
        finish(code, status, error);
        break;  // msg belongs to the handle just freed
    }
    startNext();
}

}  // namespace engine::services
