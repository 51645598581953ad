// The event-tracking client over a scripted transport: no network, no curl.
#include <gtest/gtest.h>

#include <deque>

#include "engine/runtime/Log.h"
#include "engine/services/EventTracking.h"

using namespace engine::services;

namespace {

// Answers each request with the next scripted outcome, one poll after it started.
struct ScriptedTransport : HttpTransport {
    std::deque<HttpOutcome> outcomes;
    std::vector<std::string> bodies;
    bool inFlight = false;
    bool refuseStart = false;

    bool startPost(const std::string&, const std::string& body, long, std::string& error) override {
        // A refused start leaves inFlight false and records no body, so bodies holds accepted
        // requests only.
        if (refuseStart) {
            error = "cannot start a request";
            return false;
        }
        bodies.push_back(body);
        inFlight = true;
        return true;
    }
    std::optional<HttpOutcome> poll() override {
        // Once the script is used up, a started request stays in flight: poll() keeps returning
        // nothing and busy() stays true.
        if (!inFlight || outcomes.empty()) return std::nullopt;
        inFlight = false;
        auto next = outcomes.front();
        outcomes.pop_front();
        return next;
    }
    bool busy() const override { return inFlight; }
};

EventTrackingSettings settings() {
    EventTrackingSettings s;
    s.endpoint = "https://tracking.invalid/track";
    s.token = "secret-token";
    // With no wait between attempts, a plain loop of polls reaches the retry without sleeping.
    s.retryBaseMs = 0;
    s.maxRetries = 1;
    return s;
}

using Kind = HttpOutcome::Kind;

}  // namespace

TEST(EventTrackingClient, RetriesANetworkErrorOnceThenSendsAndDropsWhatTheTransportRefuses) {
    engine::setLogEcho(false);
    engine::LogCapture log;
    auto transport = std::make_unique<ScriptedTransport>();
    // The pointer is used after ownership moves to the client, so it must not be touched once the
    // client is gone.
    auto* t = transport.get();
    // Outcomes are consumed in order across events: "a" takes the first two, "b" the third and "c"
    // the last two.
    t->outcomes = {{Kind::NetworkError, 0, "timed out"},
                   {Kind::Answered, 200, ""},        // retried, then sent
                   {Kind::Failed, 0, "bad option"},  // not retried
                   {Kind::NetworkError, 0, "down"},
                   {Kind::NetworkError, 0, "down"}};  // retries spent
    EventTrackingClient client(settings(), std::move(transport));
    ASSERT_TRUE(client.enabled());
    client.track("a");
    client.track("b");
    client.track("c");
    for (int i = 0; i < 20; ++i) client.poll();
    EXPECT_EQ(client.sent(), 1u);
    EXPECT_EQ(client.dropped(), 2u);
    EXPECT_EQ(client.queued(), 0u);
    // Five posts are two for "a", one for "b" and two for "c", since maxRetries = 1 allows a
    // second attempt. Index 1 is therefore the repeat of "a".
    ASSERT_EQ(t->bodies.size(), 5u);
    EXPECT_EQ(nlohmann::json::parse(t->bodies[1])["event"], "a");
    EXPECT_TRUE(log.contains("'b' not sent after 1 attempt(s) (bad option); dropped"));
    EXPECT_TRUE(log.contains("'c' not sent after 2 attempt(s) (down); dropped"));

    // From here the transport rejects the start itself, and the event is dropped without an
    // attempt reaching bodies.
    t->refuseStart = true;
    client.track("d");
    client.poll();
    EXPECT_TRUE(log.contains("cannot start a request; dropped 'd'"));
    for (const auto& l : log.lines()) EXPECT_EQ(l.find("secret-token"), std::string::npos) << l;
    // The echo switch outlives the test, so it is turned back on for whatever runs next.
    engine::setLogEcho(true);
}

TEST(EventTrackingClient, WithoutATransportEventsAreDroppedAfterALogLine) {
    engine::setLogEcho(false);
    engine::LogCapture log;
    EventTrackingClient client(settings(), nullptr);
    EXPECT_FALSE(client.enabled());
    client.track("gameSession");
    client.poll();
    // The drop is counted although no transport exists, so the loss shows in the counter as well
    // as in the log.
    EXPECT_EQ(client.dropped(), 1u);
    EXPECT_TRUE(log.contains("event tracking: no HTTP transport; events are dropped"));
    engine::setLogEcho(true);
}
