#pragma once

#include <functional>
#include <string>

namespace engine {

// The engine's log: one line per call, to standard error unless a handler
// takes them (tests capture lines this way).
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logLine(const std::string& line);

using LogHandler = std::function<void(const std::string& line)>;
// Replaces the handler; an empty one restores standard error. Returns the old one.
LogHandler setLogHandler(LogHandler handler);

}  // namespace engine
