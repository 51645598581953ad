#pragma once
// The analytics service: named events with a flat map of parameters under a
// user id. Phones drop in a native backend; desktop builds and headless runs
// use DesktopAnalytics, which is not supported, so the game's adapter only
// writes its debug lines.
#include <memory>
#include <string>

#include "engine/formats/ValueFwd.h"

namespace engine::services {

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;

    virtual bool supported() const = 0;
    // The two API keys, in that order.
    virtual void init(const std::string& firstKey, const std::string& secondKey) = 0;
    virtual std::string version() const = 0;
    virtual std::string agentVersion() const = 0;
    virtual void setLogging(bool on) = 0;
    virtual void setCrashReports(bool on) = 0;
    virtual void setUserId(const std::string& userId) = 0;
    virtual void startSession() = 0;
    virtual void endSession() = 0;
    // parameters: an object of text and number values (or null for none).
    virtual void logEvent(const std::string& name, const formats::Value& parameters, bool timed) = 0;
    virtual void logError(const std::string& name, const std::string& message) = 0;
};

// Accepts every call and sends nothing; reports itself unsupported.
class DesktopAnalytics final : public AnalyticsService {
public:
    bool supported() const override { return false; }
    void init(const std::string&, const std::string&) override {}
    std::string version() const override { return "none"; }
    std::string agentVersion() const override { return "none"; }
    void setLogging(bool) override {}
    void setCrashReports(bool) override {}
    void setUserId(const std::string&) override {}
    void startSession() override {}
    void endSession() override {}
    void logEvent(const std::string&, const formats::Value&, bool) override {}
    void logError(const std::string&, const std::string&) override {}
};

// The backend of this platform: DesktopAnalytics on every desktop build.
std::unique_ptr<AnalyticsService> createAnalyticsService();

}  // namespace engine::services
