/*
 * Posts JSON over HTTP without blocking, one request at a time. startPost() sets up an easy handle
 * and queues it on the multi handle; the transfer then advances only while poll() is called, which
 * hands back the outcome once. easy_ marks the request in flight, so the next one can start only
 * after poll() has returned an outcome.
 */
#include "engine/services/CurlTransport.h"

#include <curl/curl.h>

#include <mutex>

#include "engine/runtime/Log.h"

namespace engine::services {
namespace {

// curl's global setup runs once per process, even when several threads call this; the result is
// kept, so a failure is not retried.
bool curlReady() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] { ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
    return ok;
}

// Returning the full size tells curl the data was taken; a smaller count would end the transfer
// with a write error.
std::size_t discard(char*, std::size_t size, std::size_t n, void*) { return size * n; }

bool isNetworkError(CURLcode code) {
    switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
        case CURLE_OPERATION_TIMEDOUT:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
        case CURLE_SSL_CONNECT_ERROR: return true;
        default: return false;
    }
}

class CurlTransport final : public HttpTransport {
public:
    CurlTransport(CURLM* multi) : multi_(multi), headers_(curl_slist_append(nullptr, "Content-Type: application/json")) {}
    // The easy handle has to leave the multi handle before that is cleaned up, and the header list
    // must outlive the request using it.
    ~CurlTransport() override {
        dropEasy();
        curl_multi_cleanup(multi_);
        curl_slist_free_all(headers_);
    }

    bool startPost(const std::string& url, const std::string& jsonBody, long timeoutMs, std::string& error) override {
        if (easy_) {
            error = "a request is in flight";
            return false;
        }
        CURL* easy = curl_easy_init();
        if (!easy) {
            error = "cannot start a request";
            return false;
        }
        // curl keeps only a pointer to the POSTFIELDS data, so the body is copied into a member
        // that lives as long as the transfer.
        body_ = jsonBody;
        errorBuffer_[0] = '\0';
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body_.c_str());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(body_.size()));
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers_);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, discard);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer_);
        if (curl_multi_add_handle(multi_, easy) != CURLM_OK) {
            curl_easy_cleanup(easy);
            error = "cannot queue a request";
            return false;
        }
        easy_ = easy;
        return true;
    }

    std::optional<HttpOutcome> poll() override {
        if (!easy_) return std::nullopt;
        int running = 0;
        curl_multi_perform(multi_, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
            if (msg->msg != CURLMSG_DONE || msg->easy_handle != easy_) continue;
            HttpOutcome outcome;
            CURLcode code = msg->data.result;
            if (code == CURLE_OK) {
                // Any complete HTTP reply counts as answered, so a 404 arrives here with status
                // 404.
                outcome.kind = HttpOutcome::Kind::Answered;
                curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &outcome.status);
            } else {
                outcome.kind = isNetworkError(code) ? HttpOutcome::Kind::NetworkError : HttpOutcome::Kind::Failed;
                // startPost() emptied the buffer, so text in it comes from this request; when
                // there is none, curl's general text for the code is used.
                outcome.error = errorBuffer_[0] ? errorBuffer_ : curl_easy_strerror(code);
            }
            dropEasy();  // msg belongs to the handle just freed
            return outcome;
        }
        return std::nullopt;
    }

    bool busy() const override { return easy_ != nullptr; }

private:
    void dropEasy() {
        if (!easy_) return;
        curl_multi_remove_handle(multi_, easy_);
        curl_easy_cleanup(easy_);
        easy_ = nullptr;
    }

    CURLM* multi_;
    curl_slist* headers_;
    CURL* easy_ = nullptr;
    std::string body_;
    char errorBuffer_[CURL_ERROR_SIZE] = {};
};

}  // namespace

// The transport takes over the multi handle and frees it in its destructor.
std::unique_ptr<HttpTransport> openCurlTransport() {
    CURLM* multi = curlReady() ? curl_multi_init() : nullptr;
    if (!multi) {
        logLine("event tracking: cannot start curl; events are dropped");
        return nullptr;
    }
    return std::make_unique<CurlTransport>(multi);
}

}  // namespace engine::services
