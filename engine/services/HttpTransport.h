#pragma once
// The HTTP transport of the event-tracking client, chosen by the app like the
// sound library's audio backend: the curl backend (CurlTransport.h) in the
// binary, fakes in tests. One request at a time; nothing may block.
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine::services {

struct HttpOutcome {
    enum class Kind {
        Answered,      // the server answered with `status`
        NetworkError,  // no connection, time-out and the like: worth retrying
        Failed,        // any other failure: not retried
    };
    Kind kind = Kind::Failed;
    long status = 0;    // the HTTP status when answered
    std::string error;  // a reason for log lines when not answered
};

class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    // Starts a POST of a JSON body; false (with the reason in error) when it cannot start.
    // Only http:// and https:// addresses are allowed, redirects included.
    virtual bool startPost(const std::string& url, const std::string& jsonBody, long timeoutMs, std::string& error) = 0;
    // Advances the request in flight without waiting; its outcome once it is over.
    virtual std::optional<HttpOutcome> poll() = 0;
    // Whether a request is in flight.
    virtual bool busy() const = 0;
};

using HttpTransportFactory = std::function<std::unique_ptr<HttpTransport>()>;

}  // namespace engine::services
