/*
 * Collects analytics events as strings in call order, so a test that installs it as the logger can
 * compare a whole run with one list.
 */
#pragma once

#include <string>
#include <vector>

#include "game/platform/analytics_logger.h"

namespace prismo::test {

// Keeps every event as "category/action/label/value".
class RecordingAnalytics : public AnalyticsLogger {
public:
    std::vector<std::string> events;

    void initialize() override {}
    void logEvent(const std::string& category, const std::string& action, const std::string& label,
                  int value) override
    {
        events.push_back(category + "/" + action + "/" + label + "/" + std::to_string(value));
    }
};

}  // namespace prismo::test
