/*
 * Formats printf-style messages and passes each finished line to one replaceable handler, or to
 * standard error when none is set.
 */
#include "engine/base/log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace engine {

namespace {
LogHandler& handler()
{
    // Built on first use, so logging also works from static initialisers in other files.
    static LogHandler current;
    return current;
}
}  // namespace

void logLine(const std::string& line)
{
    if (handler()) {
        handler()(line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
}

void log(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    // A va_list is used up by one pass; the measuring call gets the copy, the writing call the
    // original.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line;
    if (length > 0) {
        // The extra byte is for the terminating zero, which `length` leaves out.
        std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        line.assign(buffer.data(), static_cast<std::size_t>(length));
    }
    va_end(args);
    logLine(line);
}

LogHandler setLogHandler(LogHandler next)
{
    LogHandler old = std::move(handler());
    handler() = std::move(next);
    return old;
}

}  // namespace engine
