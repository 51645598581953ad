#pragma once
// The local-notification adapter. Set up once at start-up on phones; nothing
// is ever scheduled, cancelled or asked for: the operations that would do so
// are empty, so the player never sees a local notification or a permission
// request. On the desktop setup() does nothing and every operation stays
// callable.
#include <memory>
#include <string>

#include "engine/services/Notifications.h"

namespace tristate {

class NotificationsManager {
public:
    static constexpr const char* CATEGORY = "INVITE_CATEGORY";
    static constexpr const char* ACCEPT_IDENTIFIER = "ACCEPT_IDENTIFIER";
    static constexpr const char* DELETE_IDENTIFIER = "DELETE_IDENTIFIER";
    // The notification service's small status-bar icon (a platform resource).
    static constexpr const char* ACTION_ICON = "ic_stat_notify";

    // `service` replaces the platform's backend (tests); null: the platform's,
    // taken when setup() runs.
    explicit NotificationsManager(std::unique_ptr<engine::services::NotificationService> service = nullptr);

    // On iOS and Android only, guarded (an error ends the set-up silently):
    // listens for the service's reports (each written as a debug line) and
    // gives it settings() when it is supported.
    void setup();

    // Does nothing: no notification is scheduled.
    void sendNotification(const std::string& title, const std::string& description, int delaySeconds);
    // Does nothing.
    void cancel();
    // Does nothing.
    void dispose();

    // Shown in the foreground too; one category with "Accept" (launches the
    // app) and "Delete" (destructive).
    static engine::services::NotificationSettings settings();

    // Whether the service was given its settings.
    bool isSetUp() const { return setUp_; }
    engine::services::NotificationService* service() const { return service_.get(); }

private:
    // Does nothing: the player is never asked for notification permission.
    void requestPermission();

    std::unique_ptr<engine::services::NotificationService> service_;
    bool setUp_ = false;
};

}  // namespace tristate
