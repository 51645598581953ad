/*
 * Prepares the platform's notification service at start-up and logs what it reports, while the
 * sending side stays empty. The service is created late, inside setup(), unless one was handed to
 * the constructor. From there the order is support check, listener, settings, and finally the flag
 * that isSetUp() returns.
 */
#include "managers/NotificationsManager.h"

#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"

namespace tristate {
namespace {

const char* reportName(engine::services::NotificationEvent event) {
    using E = engine::services::NotificationEvent;
    switch (event) {
        case E::AuthorisationChanged: return "authorisation changed";
        case E::Received: return "notification received";
        case E::Selected: return "notification selected";
        case E::ActionChosen: return "action chosen";
        case E::GroupSelected: return "notification group selected";
    }
    // Reached only by a value outside the cases above, so the log line still gets a name.
    return "report";
}

}  // namespace

NotificationsManager::NotificationsManager(std::unique_ptr<engine::services::NotificationService> service)
    : service_(std::move(service)) {}

void NotificationsManager::setup() {
    const auto& device = engine::runtime::device();
    // Leaving before the service is created means that on other platforms service() still returns
    // just what the constructor was given.
    if (!device.isIOS() && !device.isAndroid()) return;
    try {
        if (!service_) service_ = engine::services::createNotificationService();
        if (!service_ || !service_->supported()) return;
        // The listener captures nothing, so it does not depend on this object's lifetime. It is
        // set before the settings are handed over, so a report raised during that call can already
        // be logged.
        service_->setListener([](engine::services::NotificationEvent event, const std::string& detail) {
            engine::logLine(std::string("[NotificationsManager] ") + reportName(event) + ": " + detail);
        });
        service_->setup(settings());
        // Set only once the service has returned from its setup; if that throws, isSetUp() stays
        // false.
        setUp_ = true;
        requestPermission();
        cancel();
    } catch (...) {
        // The start-up goes on without notifications.
    }
}

void NotificationsManager::sendNotification(const std::string&, const std::string&, int) {}
void NotificationsManager::cancel() {}
void NotificationsManager::dispose() {}
void NotificationsManager::requestPermission() {}

engine::services::NotificationSettings NotificationsManager::settings() {
    engine::services::NotificationSettings s;
    s.presentInForeground = true;
    engine::services::NotificationCategory category;
    category.identifier = CATEGORY;
    // The two flags are "destructive" and "launches the app", in that order: Accept has false,
    // true and Delete has true, false.
    category.actions.push_back({"Accept", ACCEPT_IDENTIFIER, false, true, ACTION_ICON});
    category.actions.push_back({"Delete", DELETE_IDENTIFIER, true, false, ACTION_ICON});
    s.categories.push_back(std::move(category));
    return s;
}

}  // namespace tristate
