/*
 * Drives the static analytics manager through its start-up outcomes: an unsupported platform, a
 * working service, a service that throws, and missing keys. A spy service is handed to init and
 * notes its calls in a vector owned by the test, while a log capture holds the lines that the
 * manager writes; the checks compare both. The analytics tests first put a runtime scope in place
 * and end by resetting the manager, whose static state would otherwise carry over into the next
 * test. A separate table test covers the reported operating system name.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/formats/Value.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "statistic/AnalyticsManager.h"
#include "statistic/DeviceProperties.h"

using namespace tristate;
using engine::runtime::Platform;

namespace {

constexpr const char* kKey1 = "AAAABBBBCCCCDDDD1111";
constexpr const char* kKey2 = "EEEEFFFFGGGGHHHH2222";

// A supported service that writes down every call.
class SpyAnalytics final : public engine::services::AnalyticsService {
public:
    explicit SpyAnalytics(std::vector<std::string>& calls, bool throwOnInit = false) : calls_(calls), throwOnInit_(throwOnInit) {}
    bool supported() const override { return true; }
    void init(const std::string& a, const std::string& b) override {
        // Throws before anything is recorded, so an empty call list shows that no later setup step
        // reached the service either.
        if (throwOnInit_) throw std::runtime_error("service refused the keys");
        calls_.push_back("init " + a + " " + b);
    }
    std::string version() const override { return "9.1"; }
    std::string agentVersion() const override { return "9.1-agent"; }
    void setLogging(bool on) override { calls_.push_back(std::string("logging ") + (on ? "on" : "off")); }
    void setCrashReports(bool on) override { calls_.push_back(std::string("crash reports ") + (on ? "on" : "off")); }
    void setUserId(const std::string& id) override { calls_.push_back("user " + id); }
    void startSession() override { calls_.push_back("start session"); }
    void endSession() override { calls_.push_back("end session"); }
    void logEvent(const std::string& name, const engine::formats::Value& parameters, bool timed) override {
        // The manager is asked for its state at the moment of the call, so the suffix marks events
        // sent while init is still running.
        calls_.push_back("event " + name + " " + parameters.dump() + (timed ? " timed" : "") +
                         (AnalyticsManager::isStarted() ? "" : " (before start)"));
    }
    void logError(const std::string& name, const std::string& message) override {
        calls_.push_back("error " + name + " " + message);
    }

private:
    // A reference to the test's own vector: the spy is moved into the manager, yet the test can
    // still read what was recorded.
    std::vector<std::string>& calls_;
    bool throwOnInit_;
};

struct AnalyticsTest : ::testing::Test {
    void TearDown() override { AnalyticsManager::resetStatics(); }
    bool anyLineHasKey() const {
        for (const auto& l : log.lines())
            if (l.find(kKey1) != std::string::npos || l.find(kKey2) != std::string::npos) return true;
        return false;
    }
    engine::LogCapture log;
};

}  // namespace

TEST_F(AnalyticsTest, DesktopIsUnsupportedAndEventsOnlyWriteDebugLines) {
    engine::runtime::RuntimeScope runtime;
    AnalyticsManager::init("device-1", kKey1, kKey2);
    EXPECT_TRUE(log.contains("[AnalyticsManager] analytics supported: false"));
    EXPECT_FALSE(AnalyticsManager::hasService());
    EXPECT_FALSE(AnalyticsManager::isStarted());
    // logEvent writes this line when there is no service, so a count of zero shows that init did
    // not even try to send its first event.
    EXPECT_EQ(log.count("\tanalytics == null"), 0u) << "no registor attempt on an unsupported device";

    log.clear();
    AnalyticsManager::logEvent("open", {{"page", "GlobalMenu"}});
    AnalyticsManager::logEvent("game-session", nullptr, true);
    AnalyticsManager::logError("crash", "text");
    // Comparing the whole list also fixes the order: two lines per call, the name and then the
    // null note. The timed flag and the parameters leave no trace here.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"[AnalyticsManager] logEvent: open", "\tanalytics == null",
                                                     "[AnalyticsManager] logEvent: game-session", "\tanalytics == null",
                                                     "[AnalyticsManager] logError: crash", "\tanalytics == null"}));
    // Without a service there is no result to compare; the two calls only have to return normally.
    AnalyticsManager::active();
    AnalyticsManager::deactive();
    EXPECT_FALSE(anyLineHasKey());
}

TEST_F(AnalyticsTest, SupportedServiceStartsInOrderAndForwardsEvents) {
    engine::runtime::RuntimeConfig config;
    // The device facts are fixed by hand so that the expected event text does not depend on the
    // machine running the test.
    config.device = engine::runtime::deviceFactsFor(Platform::Android);
    config.device.os = "Android 13";
    config.device.language = "de";
    config.device.screenWidth = 1920;
    config.device.screenHeight = 1080;
    engine::runtime::RuntimeScope runtime(config);
    std::vector<std::string> calls;
    // Ownership of the spy passes to the manager. Keys must come first and the user id before the
    // session, and the comparison below fails on a missing, extra or reordered call.
    AnalyticsManager::init("device-7", kKey1, kKey2, std::make_unique<SpyAnalytics>(calls));
    // "registor" goes out although the start-up is not yet marked complete.
    EXPECT_EQ(
        calls,
        (std::vector<std::string>{
            std::string("init ") + kKey1 + " " + kKey2, "logging on", "crash reports on", "user device-7", "start session",
            R"(event registor {"os":"Android","osLang":"de","osVersion":"Android 13","resolution":"1920x1080"} (before start))"}));
    EXPECT_TRUE(AnalyticsManager::isStarted());
    EXPECT_TRUE(log.contains("[AnalyticsManager] version: 9.1"));

    calls.clear();
    log.clear();
    AnalyticsManager::logEvent("open", {{"page", "StartWindow"}, {"level", 4}}, true);
    // The parameters come out sorted by key, "level" before "page", although they were given the
    // other way round. The "(before start)" suffix is gone because start-up has finished.
    EXPECT_EQ(calls, std::vector<std::string>{R"(event open {"level":4,"page":"StartWindow"} timed)"});
    EXPECT_TRUE(log.contains("\teventName: open"));
    EXPECT_TRUE(log.contains("\tparameters: {\"level\":4,\"page\":\"StartWindow\"}"));
    EXPECT_EQ(log.count("analytics == null"), 0u);

    AnalyticsManager::active();
    AnalyticsManager::deactive();
    EXPECT_EQ(calls.back(), "end session");
    // active opens a session and deactive closes it, so these are the last two entries, whatever
    // was recorded before them.
    EXPECT_EQ(calls[calls.size() - 2], "start session");
    EXPECT_FALSE(anyLineHasKey()) << "the API keys never reach the log";
}

TEST_F(AnalyticsTest, StartUpFailuresAreSwallowed) {
    engine::runtime::RuntimeConfig config;
    config.device = engine::runtime::deviceFactsFor(Platform::IOS);
    engine::runtime::RuntimeScope runtime(config);
    std::vector<std::string> calls;
    AnalyticsManager::init("device-7", kKey1, kKey2, std::make_unique<SpyAnalytics>(calls, true));
    EXPECT_TRUE(log.contains("ERROR::service refused the keys"));
    EXPECT_FALSE(AnalyticsManager::isStarted());
    EXPECT_TRUE(calls.empty());

    // Keys missing from the settings: the service is left alone.
    AnalyticsManager::resetStatics();
    // This spy would accept init, so the empty list means that the call was withheld, not that it
    // failed. The service is not kept either, and later events take the same path as on an
    // unsupported device.
    AnalyticsManager::init("device-7", "", "", std::make_unique<SpyAnalytics>(calls));
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(AnalyticsManager::hasService());
    log.clear();
    AnalyticsManager::logEvent("open");
    EXPECT_TRUE(log.contains("\tanalytics == null"));
}

TEST(DeviceProperties, OsIsAndroidOrIOSElseWindows) {
    struct Case {
        Platform platform;
        const char* os;
    };
    // Android and iOS keep their own names and the other three platforms listed all fall back to
    // "Windows", so Linux and macOS cannot be told apart in the reported value.
    for (Case c : {Case{Platform::Android, "Android"}, Case{Platform::IOS, "iOS"}, Case{Platform::Linux, "Windows"},
                   Case{Platform::MacOS, "Windows"}, Case{Platform::Windows, "Windows"}}) {
        auto facts = engine::runtime::deviceFactsFor(c.platform);
        EXPECT_EQ(reportedOs(facts), c.os) << facts.manufacturer;
    }
}
