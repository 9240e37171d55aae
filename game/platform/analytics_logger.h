#pragma once

#include <memory>
#include <string>

// The analytics log: events of four fields. The host installs the platform's
// logger; until it does, events go nowhere.
class AnalyticsLogger {
public:
    static std::shared_ptr<AnalyticsLogger> getInstance();
    // An empty pointer brings back the logger that keeps nothing.
    static void setInstance(std::shared_ptr<AnalyticsLogger> logger);

    virtual ~AnalyticsLogger() = default;

    virtual void initialize() = 0;
    virtual void logEvent(const std::string& category, const std::string& action, const std::string& label,
                          int value) = 0;
};
