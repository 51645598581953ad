/*
 * Loads the service settings from a folder's services.json and checks how environment variables
 * and a damaged file change the result. Each load returns a fresh set of values, so nothing from
 * an earlier load remains.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/runtime/Log.h"
#include "statistic/ServiceSettings.h"
#include "tests/common/TempDir.h"

using namespace tristate;

namespace {

struct Folder : testsupport::TempDir {
    Folder() : TempDir("tristate-settings") {}
    void write(const std::string& text) { TempDir::write("services.json", text); }
};

}  // namespace

TEST(ServiceSettings, FileThenEnvironmentAndABrokenFileIsIgnoredQuietly) {
    Folder folder;
    EXPECT_TRUE(loadServiceSettings(folder.path).analyticsFirstKey.empty()) << "no file: no settings";

    folder.write(R"({"eventTracking": {"token": "t"},
                    "analytics": {"firstKey": "KEYONE", "secondKey": "KEYTWO"},
                    "social": {"applicationId": "1234", "storePage": "https://store.example/app"}})");
    auto s = loadServiceSettings(folder.path);
    EXPECT_EQ(s.analyticsFirstKey, "KEYONE");
    EXPECT_EQ(s.analyticsSecondKey, "KEYTWO");
    EXPECT_EQ(s.socialApplicationId, "1234");
    EXPECT_EQ(s.storePage, "https://store.example/app");

    ::setenv(kAnalyticsSecondKeyEnv, "FROMENV", 1);
    ::setenv(kStorePageEnv, "https://other.example", 1);
    // The variables are process-wide, so they are unset right after this load and before the
    // checks.
    s = loadServiceSettings(folder.path);
    ::unsetenv(kAnalyticsSecondKeyEnv);
    ::unsetenv(kStorePageEnv);
    // Overriding works field by field: the first key has no variable set and still comes from the
    // file.
    EXPECT_EQ(s.analyticsFirstKey, "KEYONE");
    EXPECT_EQ(s.analyticsSecondKey, "FROMENV");
    EXPECT_EQ(s.storePage, "https://other.example");

    engine::LogCapture log;
    // The JSON breaks off after the key value, so the parser has already passed the secret when it
    // fails. The single log line must report the failure without quoting the text.
    folder.write(R"({"analytics": {"firstKey": "SECRETKEY", )");
    s = loadServiceSettings(folder.path);
    EXPECT_TRUE(s.analyticsFirstKey.empty());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("is not valid JSON; service settings ignored"), std::string::npos);
    EXPECT_EQ(log.lines()[0].find("SECRETKEY"), std::string::npos);
}
