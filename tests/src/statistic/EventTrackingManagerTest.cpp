/*
 * Checks that the event-tracking manager identifies the device, splits a finished level into
 * events and survives a client that cannot be built. Settings without an endpoint keep the client
 * disabled, so tracked events are counted as dropped and can be followed through the captured log
 * and a trace file instead of the network. The manager and the trace are both process-wide, so the
 * fixture resets the one and closes the other after each test.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Trace.h"
#include "engine/services/EventTracking.h"
#include "statistic/DeviceProperties.h"
#include "statistic/EventTrackingManager.h"
#include "tests/common/TempDir.h"

using namespace tristate;

namespace {

constexpr const char* kToken = "0123456789abcdef0123456789abcdef";

struct EventTrackingTest : ::testing::Test {
    // Runs even when an ASSERT leaves the test early, so an open trace does not leak into the next
    // test.
    void TearDown() override {
        EventTrackingManager::resetStatics();
        engine::Trace::instance().close();
    }
};

}  // namespace

TEST_F(EventTrackingTest, IdentifiesRegistersAndTracksTheLevelEndWithoutLeakingTheToken) {
    engine::runtime::RuntimeScope runtime;
    testsupport::TempDir temp("tristate-tracking");
    auto tracePath = temp.path / "trace.jsonl";
    std::string error;
    ASSERT_TRUE(engine::Trace::instance().open(tracePath.string(), error)) << error;
    engine::LogCapture log;

    engine::services::EventTrackingSettings settings;  // no endpoint: nothing is sent
    settings.token = kToken;
    EventTrackingManager::init("device-42", settings);
    auto* client = EventTrackingManager::client();
    ASSERT_NE(client, nullptr);
    EXPECT_FALSE(client->enabled());
    EXPECT_EQ(client->distinctId(), "device-42");
    // The standing properties are exactly the device properties of the current runtime, which is
    // why the runtime scope has to exist before init.
    EXPECT_EQ(EventTrackingManager::standingProperties(), deviceProperties(runtime->device()));
    EXPECT_EQ(EventTrackingManager::standingProperties()["os"], "Windows");

    EventTrackingManager::trackGameSession("7", "win", 42, 3);
    std::vector<std::string> tracks;
    for (const auto& l : log.lines())
        if (l.rfind("[EventTrackingManager] track", 0) == 0) tracks.push_back(l);
    // One call becomes three events that share the level, each carrying a single further value:
    // the result, then 42 as timeSec, then 3 as atoms.
    EXPECT_EQ(tracks, (std::vector<std::string>{R"([EventTrackingManager] track gameSession {"level":"7","result":"win"})",
                                                R"([EventTrackingManager] track gameSession {"level":"7","timeSec":42})",
                                                R"([EventTrackingManager] track gameSession {"atoms":3,"level":"7"})"}));
    // All three events are dropped at once by the disabled client, and none waits in the queue.
    EXPECT_EQ(client->dropped(), 3u);
    EXPECT_EQ(client->queued(), 0u);

    // The trace is closed before it is read back, so that its buffered lines are in the file.
    engine::Trace::instance().close();
    std::ifstream in(tracePath);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find(R"("event":"eventTracking","name":"gameSession","properties":{"level":"7","timeSec":42})"),
              std::string::npos)
        << text.str();
    EXPECT_EQ(text.str().find(kToken), std::string::npos);
    for (const auto& l : log.lines()) EXPECT_EQ(l.find(kToken), std::string::npos) << l;
}

TEST_F(EventTrackingTest, AFailingClientNeverStopsTheStartUp) {
    engine::runtime::RuntimeScope runtime;
    engine::LogCapture log;
    // The third argument replaces the client factory. Its exception must end inside init, leaving
    // a null client and a log line that quotes the reason.
    EXPECT_NO_THROW(EventTrackingManager::init(
        "device-1", {}, [](engine::services::EventTrackingSettings) -> std::unique_ptr<engine::services::EventTrackingClient> {
            throw std::runtime_error("no network stack");
        }));
    EXPECT_EQ(EventTrackingManager::client(), nullptr);
    EXPECT_TRUE(log.contains("the event-tracking client could not be created (no network stack)"));
    EventTrackingManager::track("gameSession", {{"level", "1"}});
    EXPECT_TRUE(log.contains("no event-tracking client; 'gameSession' dropped"));
}
