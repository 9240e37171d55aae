/*
 * Holds the process-wide analytics logger in one replaceable slot, which starts with a logger that
 * discards events.
 */
#include "game/platform/analytics_logger.h"

namespace {

// No analytics service: events are dropped.
class DiscardingLogger : public AnalyticsLogger {
public:
    void initialize() override {}
    void logEvent(const std::string&, const std::string&, const std::string&, int) override {}
};

// Built on the first call, so the slot is usable even during static initialization.
std::shared_ptr<AnalyticsLogger>& current()
{
    static std::shared_ptr<AnalyticsLogger> logger = std::make_shared<DiscardingLogger>();
    return logger;
}

}  // namespace

std::shared_ptr<AnalyticsLogger> AnalyticsLogger::getInstance()
{
    return current();
}

void AnalyticsLogger::setInstance(std::shared_ptr<AnalyticsLogger> logger)
{
    // Null is replaced here, so getInstance never returns an empty pointer.
    current() = logger ? std::move(logger) : std::make_shared<DiscardingLogger>();
}
