#pragma once

#include <string>

#include "game/platform/analytics_logger.h"

// The desktop's analytics: every event is one JSON line appended to
// <data>/analytics.jsonl, {"time":…,"category":…,"action":…,"label":…,"value":…},
// time in seconds since 1970.
class DesktopAnalyticsLogger : public AnalyticsLogger {
public:
    // `dataDirectory` ends in '/'.
    explicit DesktopAnalyticsLogger(std::string dataDirectory);

    void initialize() override {}
    void logEvent(const std::string& category, const std::string& action, const std::string& label,
                  int value) override;

    const std::string& getFilePath() const { return path_; }

private:
    std::string path_;
    bool lastWriteFailed_ = false;
};
