/*
 * Checks how the notification and social adapters behave on a desktop and on phones, with spies
 * standing in for the platform services. Each test first opens a runtime scope that fixes the
 * platform, then builds an adapter around a spy, calls it as the game would, and reads what
 * reached the spy or the log. Raw pointers to the spies are kept because the adapters own them.
 * Failing services are covered too: an error during set-up must stay inside the adapter.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "managers/FBManager.h"
#include "managers/NotificationsManager.h"

using namespace tristate;
using engine::runtime::Platform;
namespace services = engine::services;

namespace {

constexpr const char* kAppId = "438291046612";
constexpr const char* kStorePage = "https://store.example/app/tristate";

// Records what the manager asks for and sends nothing. It reports support unless told otherwise,
// so that when set-up is skipped the cause lies in the manager.
class SpyNotifications final : public services::NotificationService {
public:
    explicit SpyNotifications(bool supported = true, bool throws = false) : supported_(supported), throws_(throws) {}
    bool supported() const override {
        // The support query is the one place where this spy can fail, which lets a test break
        // set-up at that question.
        if (throws_) throw std::runtime_error("no native core");
        return supported_;
    }
    // Kept so that a test can deliver an event itself, as the platform would.
    void setListener(services::NotificationListener l) override { listener = std::move(l); }
    void setup(const services::NotificationSettings& s) override {
        ++setups;
        settings = s;
    }
    void requestPermission() override { ++permissionRequests; }
    void schedule(const std::string&, const std::string&, int) override { ++scheduled; }
    void cancelAll() override {}
    int scheduledCount() const override { return scheduled; }

    services::NotificationListener listener;
    services::NotificationSettings settings;
    int setups = 0, permissionRequests = 0, scheduled = 0;

private:
    bool supported_, throws_;
};

// Answers a share at once but holds back the login's answer, so that a test can look at the state
// between asking for the login and its result. Logging in does not change loggedIn; a test sets
// that by hand.
class SpySocial final : public services::SocialService {
public:
    bool supported() const override { return true; }
    bool supportsLogin() const override { return true; }
    void init(const std::string& id) override { initialisedWith = id; }
    bool isLoggedIn() const override { return loggedIn; }
    void login(const std::string& permissions, services::SocialCallback done) override {
        loginPermissions = permissions;
        pendingLogin = std::move(done);
    }
    void share(const services::SharePost& post, services::SocialCallback done) override {
        posts.push_back(post);
        // The callback may be empty, and calling an empty std::function would throw.
        if (done) done(services::SocialResult::Shared);
    }

    std::string initialisedWith, loginPermissions;
    bool loggedIn = false;
    services::SocialCallback pendingLogin;
    std::vector<services::SharePost> posts;
};

// Changes only the device facts; the rest of the configuration keeps its defaults.
engine::runtime::RuntimeConfig on(Platform platform) {
    engine::runtime::RuntimeConfig c;
    c.device = engine::runtime::deviceFactsFor(platform);
    return c;
}

}  // namespace

TEST(ServiceAdapters, DesktopSetUpLeavesBothAdaptersHarmless) {
    // Declared ahead of the adapters, so it is destroyed after them and the platform stays set for
    // their whole life.
    engine::runtime::RuntimeScope runtime;  // the Linux desktop
    engine::LogCapture log;
    auto spy = std::make_unique<SpyNotifications>();
    // Taken before the move, which leaves the unique_ptr itself empty.
    auto* notifications = spy.get();
    NotificationsManager manager(std::move(spy));
    manager.setup();
    // The spy claims to be supported, so it is the desktop platform that keeps set-up from
    // reaching it.
    EXPECT_EQ(notifications->setups, 0);
    EXPECT_FALSE(manager.isSetUp());
    manager.sendNotification("Tovrel", "come back", 86400);
    manager.cancel();
    manager.dispose();
    // Read after dispose, so the manager has to keep its service until it is itself destroyed.
    EXPECT_EQ(notifications->scheduled, 0);

    // The platform's own backends: nothing supported, nothing raised.
    NotificationsManager platformNotifications;
    platformNotifications.setup();
    FBManager fb(kAppId, kStorePage);
    fb.init();
    // No service exists on the desktop even after init, and the share below must cope with that by
    // logging a line.
    EXPECT_EQ(fb.service(), nullptr);
    fb.share();
    EXPECT_TRUE(log.contains("[FBManager] no social-network service; nothing to share"));
}

TEST(ServiceAdapters, PhoneNotificationSetUpNeverAsksOrSchedules) {
    engine::runtime::RuntimeScope runtime(on(Platform::Android));
    engine::LogCapture log;
    auto spy = std::make_unique<SpyNotifications>();
    auto* service = spy.get();
    NotificationsManager manager(std::move(spy));
    manager.setup();
    // Set-up must reach the service exactly once; the test stops otherwise, as the settings read
    // below would be empty.
    ASSERT_EQ(service->setups, 1);
    EXPECT_TRUE(manager.isSetUp());
    const auto& s = service->settings;
    EXPECT_TRUE(s.presentInForeground);
    ASSERT_EQ(s.categories.size(), 1u);
    EXPECT_EQ(s.categories[0].identifier, "INVITE_CATEGORY");
    ASSERT_EQ(s.categories[0].actions.size(), 2u);
    const auto& accept = s.categories[0].actions[0];
    const auto& del = s.categories[0].actions[1];
    // Compares title, identifier, destructive and launchesApp in one step. The two actions are
    // opposites: accepting opens the app and destroys nothing, deleting does the reverse.
    EXPECT_EQ(std::tie(accept.title, accept.identifier, accept.destructive, accept.launchesApp),
              std::make_tuple(std::string("Accept"), std::string("ACCEPT_IDENTIFIER"), false, true));
    EXPECT_EQ(std::tie(del.title, del.identifier, del.destructive, del.launchesApp),
              std::make_tuple(std::string("Delete"), std::string("DELETE_IDENTIFIER"), true, false));
    EXPECT_EQ(accept.icon, del.icon);

    ASSERT_TRUE(service->listener);
    // Plays the platform's part; the manager's only visible reaction is the log line.
    service->listener(services::NotificationEvent::Received, "reminder");
    EXPECT_TRUE(log.contains("[NotificationsManager] notification received: reminder"));

    // Set-up has succeeded by now, yet sending still neither asks for permission nor schedules
    // anything.
    manager.sendNotification("Tovrel", "come back", 86400);
    EXPECT_EQ(service->permissionRequests, 0);
    EXPECT_EQ(service->scheduled, 0);

    // A service that fails during set-up ends it silently.
    NotificationsManager broken(std::make_unique<SpyNotifications>(true, true));
    EXPECT_NO_THROW(broken.setup());
    EXPECT_FALSE(broken.isSetUp());
}

TEST(ServiceAdapters, ShareLogsInFirstAndNeverLogsTheSettings) {
    engine::runtime::RuntimeScope runtime(on(Platform::IOS));
    engine::LogCapture log;
    // Filled in by the factory below, which the adapter runs during init; until then it stays
    // null.
    SpySocial* social = nullptr;
    FBManager fb(kAppId, kStorePage, [&] {
        auto s = std::make_unique<SpySocial>();
        social = s.get();
        return s;
    });
    fb.init();
    ASSERT_NE(social, nullptr);
    EXPECT_EQ(social->initialisedWith, kAppId);

    fb.share();
    EXPECT_EQ(social->loginPermissions, "public_profile");
    EXPECT_TRUE(social->posts.empty()) << "the composer waits for the login";
    // Finishes the login by hand. The waiting share must now go out, exactly once.
    social->pendingLogin(services::SocialResult::LoggedIn);
    ASSERT_EQ(social->posts.size(), 1u);
    const auto& post = social->posts[0];
    EXPECT_EQ(post.serviceType, "FACEBOOK");
    EXPECT_EQ(post.text, "Hello facebook!");
    EXPECT_EQ(post.imageWidth, 100);
    EXPECT_EQ(post.imageHeight, 100);
    EXPECT_EQ(post.link, kStorePage);

    // With a login in place, the second share posts directly: the total reaches 2 without the
    // login callback being run again.
    social->loggedIn = true;
    fb.share();
    EXPECT_EQ(social->posts.size(), 2u);
    // The capture began before the adapter was built, so this covers the lines from init, the
    // login and both shares.
    for (const auto& l : log.lines()) {
        EXPECT_EQ(l.find(kAppId), std::string::npos) << l;
        EXPECT_EQ(l.find(kStorePage), std::string::npos) << l;
    }

    // A failing service factory is ignored.
    FBManager failing(kAppId, kStorePage,
                      []() -> std::unique_ptr<services::SocialService> { throw std::runtime_error("no sdk"); });
    // The factory throws when init runs it; init must absorb that and leave the adapter without a
    // service.
    EXPECT_NO_THROW(failing.init());
    EXPECT_EQ(failing.service(), nullptr);
}
