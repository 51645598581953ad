/*
 * Drives the event-tracking client with the curl transport against a server on the loopback
 * interface, so requests pass through real sockets. A test builds settings with settingsFor(),
 * queues events with track() and then uses pollUntil(), because the client advances through
 * poll(). It compares the client's sent, dropped and queued counts with the requests the server
 * recorded. The fixture captures log lines throughout, and TearDown() searches them for the token.
 * Two tests load settings from files instead, and clear the environment variables first because
 * those override the file.
 */
#include "engine/services/EventTracking.h"
#include "engine/services/CurlTransport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/runtime/Log.h"
#include "tests/engine/services/LocalHttpServer.h"
#include "tests/common/TempDir.h"

using namespace engine::services;

namespace {

// TearDown() searches the log for this exact text, so a test has to use it as its token for that
// check to mean anything.
const std::string kToken = "0123456789abcdef0123456789abcdef";

// Polls like the frame loop until done() or a few seconds have passed.
bool pollUntil(EventTrackingClient& client, const std::function<bool()>& done) {
    // A steady clock keeps the five-second limit independent of changes to the system time.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
        client.poll();
        // The condition is checked right after a poll, so a result from that poll returns without
        // another sleep. False means the time ran out, which callers turn into a failure with
        // ASSERT_TRUE.
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

EventTrackingSettings settingsFor(const std::string& endpoint) {
    EventTrackingSettings s;
    s.endpoint = endpoint;
    s.token = kToken;
    // Short times keep a timeout or a back-off well inside the five seconds of pollUntil(). Tests
    // that need other limits change the returned copy before building a client.
    s.timeoutMs = 2000;
    s.retryBaseMs = 10;
    return s;
}

class EventTrackingTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setLogEcho(false);
        // The only traffic of these tests goes to their own server: no proxy in between.
        setenv("no_proxy", "*", 1);
        // Both spellings are set because libcurl reads either one, and "*" exempts all hosts. The
        // variables stay set for the rest of the process.
        setenv("NO_PROXY", "*", 1);
    }
    void TearDown() override {
        engine::setLogEcho(true);
        // The check runs after each test of the fixture, so a new test gets it without asking.
        for (const auto& l : log.lines()) EXPECT_EQ(l.find(kToken), std::string::npos) << "token in a log line: " << l;
    }
    // As a member it captures from before SetUp() until after TearDown(), which lets TearDown()
    // read the lines of the whole test.
    engine::LogCapture log;
};

TEST_F(EventTrackingTest, EventsArriveInOrderWithStandingPropertiesAndTheDistinctId) {
    httptest::LocalHttpServer server;
    EventTrackingClient client(settingsFor(server.url()), openCurlTransport());
    ASSERT_TRUE(client.enabled());
    client.identify("device-42");
    client.registerProperties({{"os", "Windows"}, {"osLang", "en"}, {"resolution", "1024x640"}});
    client.track("gameSession", {{"level", "3"}, {"result", "win"}});
    client.track("gameSession", {{"level", "3"}, {"timeSec", 41}});
    client.track("gameSession", {{"level", "3"}, {"atoms", 2}, {"os", "override"}});
    ASSERT_TRUE(pollUntil(client, [&] { return client.sent() == 3; })) << "sent " << client.sent();
    EXPECT_EQ(client.queued(), 0u);

    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    // Entry i names the property that only event i carries, so finding it in request i also proves
    // the order of arrival.
    const char* extra[] = {"result", "timeSec", "atoms"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(requests[i].method, "POST");
        EXPECT_EQ(requests[i].path, "/track");
        EXPECT_NE(requests[i].headers.find("Content-Type: application/json"), std::string::npos);
        auto body = nlohmann::json::parse(requests[i].body);
        EXPECT_EQ(body["event"], "gameSession");
        const auto& p = body["properties"];
        EXPECT_EQ(p["distinct_id"], "device-42");
        EXPECT_EQ(p["token"], kToken);
        EXPECT_EQ(p["level"], "3");
        EXPECT_TRUE(p.contains(extra[i])) << i;
        EXPECT_EQ(p["osLang"], "en");
        EXPECT_EQ(p["resolution"], "1024x640");
        EXPECT_TRUE(p["time"].is_number());
    }
    // A property passed to track() replaces the standing one of the same name for that event: the
    // third body has "override" while the first still has "Windows".
    EXPECT_EQ(nlohmann::json::parse(requests[0].body)["properties"]["os"], "Windows");
    EXPECT_EQ(nlohmann::json::parse(requests[2].body)["properties"]["os"], "override");
    EXPECT_EQ(nlohmann::json::parse(requests[1].body)["properties"]["timeSec"], 41);
}

TEST_F(EventTrackingTest, AServerThatNeverAnswersBlocksNoFrameAndTheEventIsDroppedAfterTheTimeout) {
    // Status 0 makes the server record the request and keep the connection open, so the client's
    // own timeout has to end it.
    httptest::LocalHttpServer server(0);
    auto settings = settingsFor(server.url());
    settings.timeoutMs = 300;
    // Without retries the first timeout is final, which is why the log line below speaks of 1
    // attempt.
    settings.maxRetries = 0;
    EventTrackingClient client(settings, openCurlTransport());
    client.track("gameSession", {{"level", "1"}});
    // The request reaches the server and hangs there while frames go on polling.
    ASSERT_TRUE(pollUntil(client, [&] { return server.requests().size() == 1; }));
    client.poll();
    // An event in flight still counts as queued; it leaves the queue when it is sent or dropped.
    EXPECT_EQ(client.queued(), 1u);
    EXPECT_EQ(client.dropped(), 0u);
    ASSERT_TRUE(pollUntil(client, [&] { return client.dropped() == 1; }));
    EXPECT_EQ(client.queued(), 0u);
    EXPECT_TRUE(log.contains("event tracking: 'gameSession' not sent after 1 attempt(s)"));
}

TEST_F(EventTrackingTest, NoEndpointSendsNothing) {
    httptest::LocalHttpServer server;
    // A working transport is passed in, so the missing endpoint alone is what disables the client.
    EventTrackingClient client(settingsFor(""), openCurlTransport());
    EXPECT_FALSE(client.enabled());
    client.identify("device-1");
    client.track("gameSession", {{"level", "1"}});
    for (int i = 0; i < 20; ++i) client.poll();
    EXPECT_EQ(client.dropped(), 1u);
    EXPECT_EQ(client.queued(), 0u);
    EXPECT_TRUE(log.contains("event tracking: no endpoint set; dropped 'gameSession'"));
    EXPECT_EQ(server.connections(), 0u);
    // Addresses that are not HTTP are refused the same way.
    EventTrackingClient file(settingsFor("file:///etc/passwd"), openCurlTransport());
    EXPECT_FALSE(file.enabled());
}

TEST_F(EventTrackingTest, TheTokenGoesInTheClearOnlyToThisMachine) {
    // Plain http:// is taken for a loopback host only; https:// for any host.
    const std::pair<const char*, bool> cases[] = {
        {"https://events.example.org/track", true},
        {"http://127.0.0.1:8080/track", true},
        {"http://localhost/track", true},
        {"http://[::1]:9/e", true},
        {"http://user@127.0.0.2/e", true},
        {"http://events.example.org/track", false},
        {"http://127.0.0.1.example.org/e", false},
        {"http://127.0.0.1@example.org/e", false},
        {"http://10.0.0.1/e", false},
        {"http://127.1/e", false},
    };
    for (const auto& [endpoint, enabled] : cases) {
        EventTrackingClient client(settingsFor(endpoint), openCurlTransport());
        EXPECT_EQ(client.enabled(), enabled) << endpoint;
    }
    EXPECT_TRUE(log.contains("event tracking: the endpoint is a plain http:// address of another machine; events are dropped"));
}

TEST_F(EventTrackingTest, RetriesOnlyNetworkErrorsAndDropsTheOldestOfAFullQueue) {
    // A port nobody listens on: connection refused, retried with back-off, then dropped.
    int port;
    {
        // The server is built only to obtain a port number. With maxRequests 0 its thread accepts
        // nothing, and leaving the scope closes the socket, so later connections to that port are
        // refused.
        httptest::LocalHttpServer gone(200, 0, std::chrono::milliseconds(0));
        port = gone.port();
    }
    auto refused = settingsFor("http://127.0.0.1:" + std::to_string(port) + "/track");
    // Two retries follow the first attempt, hence the 3 attempts in the log line.
    refused.maxRetries = 2;
    EventTrackingClient retrying(refused, openCurlTransport());
    retrying.track("lost");
    ASSERT_TRUE(pollUntil(retrying, [&] { return retrying.dropped() == 1; }));
    EXPECT_TRUE(log.contains("'lost' not sent after 3 attempt(s)"));

    // An HTTP error answer is final.
    httptest::LocalHttpServer failing(500);
    EventTrackingClient refusedByServer(settingsFor(failing.url()), openCurlTransport());
    refusedByServer.track("once");
    ASSERT_TRUE(pollUntil(refusedByServer, [&] { return refusedByServer.dropped() == 1; }));
    // The single recorded request shows that the 500 answer was not retried before the drop.
    EXPECT_EQ(failing.requests().size(), 1u);
    EXPECT_TRUE(log.contains("'once' refused with HTTP 500; dropped"));

    // A bounded queue keeps the newest events.
    httptest::LocalHttpServer server;
    auto small = settingsFor(server.url());
    small.maxQueue = 2;
    EventTrackingClient client(small, openCurlTransport());
    // Nothing polls between these calls, so the queue fills before a request can leave. With room
    // for two, adding e2 pushes out e0, e3 pushes out e1 and e4 pushes out e2.
    for (int i = 0; i < 5; ++i) client.track("e" + std::to_string(i));
    EXPECT_EQ(client.dropped(), 3u);
    EXPECT_EQ(log.count("queue full; dropped the oldest event"), 3u);
    // The line carries a running total, so the last of the three drops reports 3.
    EXPECT_TRUE(log.contains("(3 dropped in all)"));
    ASSERT_TRUE(pollUntil(client, [&] { return client.sent() == 2; }));
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(requests[0].body)["event"], "e3");
    EXPECT_EQ(nlohmann::json::parse(requests[1].body)["event"], "e4");
}

TEST_F(EventTrackingTest, SettingsComeFromTheDataFolderAndTheEnvironment) {
    testsupport::TempDir temp("tristate-services");
    const auto& dir = temp.path;
    // Values set in the shell that runs the tests would override the file, so they are removed
    // before the first load.
    unsetenv(kTrackingEndpointEnv);
    unsetenv(kTrackingTokenEnv);
    EXPECT_TRUE(loadEventTrackingSettings(dir).endpoint.empty());

    // The stream is a temporary that closes at the end of the statement, so the content is on disk
    // before the load below reads it.
    std::ofstream(dir / kServicesSettingsFile) << R"({"eventTracking": {"endpoint": "http://127.0.0.1:9/e", "token": ")" << kToken
                                               << R"(", "timeoutMs": 1500, "maxQueue": 7}})";
    auto s = loadEventTrackingSettings(dir);
    EXPECT_EQ(s.endpoint, "http://127.0.0.1:9/e");
    EXPECT_EQ(s.token, kToken);
    EXPECT_EQ(s.timeoutMs, 1500);
    EXPECT_EQ(s.maxQueue, 7u);

    // The file still holds port 9 and kToken; getting port 10 and "fromenv" shows that the
    // environment wins for both.
    setenv(kTrackingEndpointEnv, "http://127.0.0.1:10/other", 1);
    setenv(kTrackingTokenEnv, "fromenv", 1);
    s = loadEventTrackingSettings(dir);
    EXPECT_EQ(s.endpoint, "http://127.0.0.1:10/other");
    EXPECT_EQ(s.token, "fromenv");
    // Without this the overrides would also apply to the loads below and hide what the file gives.
    unsetenv(kTrackingEndpointEnv);
    unsetenv(kTrackingTokenEnv);

    std::ofstream(dir / kServicesSettingsFile) << R"({"eventTracking": {"endpoint": "http://127.0.0.1:9/e", "maxQueue": -5}})";
    // A negative size is raised to 1, so the queue can still hold an event.
    EXPECT_EQ(loadEventTrackingSettings(dir).maxQueue, 1u);

    std::ofstream(dir / kServicesSettingsFile) << "{ broken";
    // The earlier endpoint must not survive: a file that cannot be parsed yields an empty one,
    // which leaves a client disabled.
    s = loadEventTrackingSettings(dir);
    EXPECT_TRUE(s.endpoint.empty());
    EXPECT_TRUE(log.contains("event tracking: ignoring"));
}

}  // namespace

namespace {
// A broken services.json is ignored with one fixed line: the parser's own messages
// quote the text around the error, which here is the token. Numbers far out of
// range are clamped before they are narrowed.
TEST_F(EventTrackingTest, ABrokenSettingsFileNeverPutsItsContentInTheLog) {
    engine::setLogEcho(false);
    testsupport::TempDir temp("tristate-services-broken");
    const auto& dir = temp.path;
    unsetenv(kTrackingEndpointEnv);
    unsetenv(kTrackingTokenEnv);
    // The search below looks for the "SECRET" prefix rather than the whole value, so a message
    // quoting just the start of the token is caught too.
    const std::string secret = "SECRET-d41d8cd98f";
    const std::string head = R"({"eventTracking": {"endpoint": "http://127.0.0.1:9/e", "token": ")";
    const std::string cases[] = {
        head + secret + "\x01\"}}",                                               // a control character inside the token
        head + secret,                                                            // cut off inside the token
        head + secret + R"(" "timeoutMs": 1}})",                                  // a missing comma right after it
        R"({"eventTracking": {"token": [")" + secret + R"("], "endpoint": 5}})",  // wrong types
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(text);
        std::ofstream(dir / kServicesSettingsFile, std::ios::trunc) << text;
        // A capture per case keeps lines of an earlier case from satisfying the check that
        // something was logged.
        engine::LogCapture capture;
        (void)loadEventTrackingSettings(dir);
        // Without this check, a load that logged nothing would pass the search below with no lines
        // to look at.
        EXPECT_FALSE(capture.lines().empty());
        for (const auto& line : capture.lines()) EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;
    }
    std::ofstream(dir / kServicesSettingsFile, std::ios::trunc)
        << R"({"eventTracking": {"timeoutMs": 1e39, "maxQueue": 3e9, "maxRetries": -1e300, "retryBaseMs": 18446744073709551615}})";
    // Too-large times end at 3600000 and the queue size at 100000, while a negative retry count
    // becomes 0. The 3e9 does not fit a signed 32-bit integer, so narrowing it before clamping
    // could give a wrong result.
    auto s = loadEventTrackingSettings(dir);
    EXPECT_EQ(s.timeoutMs, 3600000);
    EXPECT_EQ(s.maxQueue, 100000u);
    EXPECT_EQ(s.maxRetries, 0);
    EXPECT_EQ(s.retryBaseMs, 3600000);
    engine::setLogEcho(true);
}
}  // namespace
