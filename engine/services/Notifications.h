/*
 * Defines the interface through which notifications are set up, scheduled and reported, with an
 * implementation that only remembers what it is given. A caller describes categories and their
 * actions in plain structs, passes them to setup() and registers one listener for the reports.
 */
#pragma once
// Local notifications. Desktop builds have none: setup and every operation
// stay callable, nothing is ever scheduled and no permission is asked for.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine::services {

struct NotificationAction {
    std::string title;
    std::string identifier;
    bool destructive = false;
    bool launchesApp = false;
    std::string icon;
};

struct NotificationCategory {
    std::string identifier;
    std::vector<NotificationAction> actions;
};

struct NotificationSettings {
    bool presentInForeground = true;
    std::vector<NotificationCategory> categories;
};

// The service's reports, each handed to the listener with its text.
enum class NotificationEvent { AuthorisationChanged, Received, Selected, ActionChosen, GroupSelected };
using NotificationListener = std::function<void(NotificationEvent event, const std::string& detail)>;

// Callers hold implementations through this base, as createNotificationService() returns it, hence
// the virtual destructor.
class NotificationService {
public:
    virtual ~NotificationService() = default;
    virtual bool supported() const = 0;
    virtual void setListener(NotificationListener listener) = 0;
    virtual void setup(const NotificationSettings& settings) = 0;
    virtual void requestPermission() = 0;
    virtual void schedule(const std::string& title, const std::string& body, int delaySeconds) = 0;
    virtual void cancelAll() = 0;
    virtual int scheduledCount() const = 0;
};

class DesktopNotifications final : public NotificationService {
public:
    bool supported() const override { return false; }
    // A new listener replaces the earlier one; no method of this class calls it.
    void setListener(NotificationListener listener) override { listener_ = std::move(listener); }
    // Keeps a full copy, categories and actions included, so later changes to the caller's object
    // have no effect here.
    void setup(const NotificationSettings& settings) override { settings_ = settings; }
    void requestPermission() override {}
    void schedule(const std::string&, const std::string&, int) override {}
    void cancelAll() override {}
    int scheduledCount() const override { return 0; }
    // Not part of the interface, so it needs the concrete type. The reference shows the values of
    // the latest setup() call, or the defaults before one.
    const NotificationSettings& settings() const { return settings_; }

private:
    NotificationListener listener_;
    NotificationSettings settings_;
};

std::unique_ptr<NotificationService> createNotificationService();

}  // namespace engine::services
