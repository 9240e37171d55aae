#include "tests/support/log_capture.h"

namespace prismo::test {

LogCapture::LogCapture()
{
    previous_ = engine::setLogHandler([this](const std::string& line) { lines_.push_back(line); });
}

LogCapture::~LogCapture()
{
    engine::setLogHandler(std::move(previous_));
}

int LogCapture::count(const std::string& text) const
{
    int n = 0;
    for (const auto& line : lines_)
        if (line.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace prismo::test
