/*
 * Builds the desktop version of each service behind its interface, and implements the focus
 * listeners that full-screen services share.
 */
#include "engine/services/Analytics.h"
#include "engine/services/FullScreen.h"
#include "engine/services/Notifications.h"
#include "engine/services/Social.h"

namespace engine::services {

std::unique_ptr<AnalyticsService> createAnalyticsService() { return std::make_unique<DesktopAnalytics>(); }
std::unique_ptr<NotificationService> createNotificationService() { return std::make_unique<DesktopNotifications>(); }
std::unique_ptr<SocialService> createSocialService() { return std::make_unique<DesktopSocial>(); }
std::unique_ptr<FullScreenService> createFullScreenService() { return std::make_unique<DesktopFullScreen>(); }

// Ids rise and are not reused, so the map's key order is the order of adding.
int FullScreenService::addFocusListener(FocusListener listener) {
    int id = next_++;
    listeners_.emplace(id, std::move(listener));
    return id;
}

void FullScreenService::removeFocusListener(int id) { listeners_.erase(id); }

void FullScreenService::windowFocusChanged(bool focused) {
    // Listeners may change listeners_ while the copy is walked; one removed meanwhile is skipped,
    // one added waits for the next change.
    auto snapshot = listeners_;
    for (auto& [id, listener] : snapshot)
        if (listeners_.count(id)) listener(focused);
}

}  // namespace engine::services
