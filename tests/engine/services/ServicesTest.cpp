/*
 * Checks that the desktop versions of the services can be called through their whole interface
 * while reporting that they are unsupported. The first test goes through analytics, notifications
 * and social calls, and the second covers focus reports and listener removal in the full-screen
 * service.
 */
#include <gtest/gtest.h>

#include "engine/formats/Value.h"
#include "engine/services/Analytics.h"
#include "engine/services/FullScreen.h"
#include "engine/services/Notifications.h"
#include "engine/services/Social.h"

using namespace engine::services;

TEST(DesktopServices, AreUnsupportedButFullyCallable) {
    auto analytics = createAnalyticsService();
    EXPECT_FALSE(analytics->supported());
    analytics->init("AAAAAAAAAAAAAAAAAAAA", "BBBBBBBBBBBBBBBBBBBB");
    analytics->setLogging(true);
    analytics->setCrashReports(true);
    analytics->setUserId("device");
    analytics->startSession();
    analytics->logEvent("open", {{"page", "GlobalMenu"}}, false);
    analytics->logError("name", "message");
    analytics->endSession();

    auto notifications = createNotificationService();
    EXPECT_FALSE(notifications->supported());
    // The listener fails the test if called, so setup, scheduling and cancelling must all stay
    // silent.
    notifications->setListener([](NotificationEvent, const std::string&) { FAIL() << "no reports on the desktop"; });
    notifications->setup(
        {true,
         {{"INVITE_CATEGORY",
           {{"Accept", "ACCEPT_IDENTIFIER", false, true, ""}, {"Delete", "DELETE_IDENTIFIER", true, false, ""}}}}});
    notifications->requestPermission();
    notifications->schedule("Title", "Body", 86400);
    // The schedule() call above is accepted but leaves nothing pending.
    EXPECT_EQ(notifications->scheduledCount(), 0);
    notifications->cancelAll();

    auto social = createSocialService();
    EXPECT_FALSE(social->supported());
    social->init("app-id");
    std::vector<SocialResult> answers;
    social->login("public_profile", [&](SocialResult r) { answers.push_back(r); });
    social->share({"FACEBOOK", "Hello", 100, 100, "https://example.invalid/app"}, [&](SocialResult r) { answers.push_back(r); });
    // Both callbacks have run by now with nothing pumped in between, so a caller waiting for an
    // answer gets one even without support.
    EXPECT_EQ(answers, (std::vector<SocialResult>{SocialResult::Unsupported, SocialResult::Unsupported}));
    EXPECT_FALSE(social->isLoggedIn());
}

TEST(DesktopServices, FullScreenReportsFocusAndListenersMayLeaveDuringAReport) {
    auto full = createFullScreenService();
    EXPECT_FALSE(full->requestImmersive(true));
    std::vector<bool> seen;
    int second = 0;
    // The lambda holds second by reference, because that id is assigned only after this listener
    // is added.
    int first = full->addFocusListener([&](bool f) {
        seen.push_back(f);
        full->removeFocusListener(second);
    });
    second = full->addFocusListener([&](bool) { FAIL() << "removed during the report"; });
    full->windowFocusChanged(false);
    full->removeFocusListener(first);
    // Both listeners are gone by now, so this report reaches neither and seen keeps the single
    // false.
    full->windowFocusChanged(true);
    EXPECT_EQ(seen, (std::vector<bool>{false}));
}
