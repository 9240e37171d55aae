#pragma once

#include <string>
#include <vector>

#include "engine/base/log.h"

namespace prismo::test {

// Collects the engine's log lines while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    // How many lines contain `text`.
    int count(const std::string& text) const;
    void clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
    engine::LogHandler previous_;
};

}  // namespace prismo::test
