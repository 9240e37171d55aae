/*
 * Turns each event into one JSON object on a line of its own and appends it to a file in the data
 * directory. The object is built in memory first, so the file is opened only once the line is
 * complete, and it is opened and closed again for every event. A failed append never reaches the
 * caller: the call returns normally and the event is not tried again later.
 */
#include "host/desktop_analytics_logger.h"

#include <fcntl.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "engine/base/log.h"
#include "host/json_text.h"

DesktopAnalyticsLogger::DesktopAnalyticsLogger(std::string dataDirectory)
    : path_(std::move(dataDirectory) + "analytics.jsonl")
{
}

namespace {
void writeString(rapidjson::Writer<rapidjson::StringBuffer>& writer, const char* key,
                 const std::string& value)
{
    writer.Key(key);
    const std::string text = validUtf8(value);
    writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
}

// One write of the whole line with O_APPEND: lines of separate events never interleave.
// Only into a regular file: a FIFO in its place would hold the game at its first event.
bool appendLine(const std::string& path, const std::string& line)
{
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
    if (fd < 0) return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        // Set after the close, which may change errno itself; logEvent reads this value to word
        // its message.
        errno = EINVAL;
        return false;
    }
    std::size_t written = 0;
    // A write may take only part of the line: if 50 of 80 bytes go out, the next call starts at
    // byte 50 with 30 left. An interrupted call is repeated without moving on.
    while (written < line.size()) {
        const ssize_t n = ::write(fd, line.data() + written, line.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    const bool closed = ::close(fd) == 0;
    return written == line.size() && closed;
}
}  // namespace

void DesktopAnalyticsLogger::logEvent(const std::string& category, const std::string& action,
                                      const std::string& label, int value)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("time");
    writer.Int64(static_cast<std::int64_t>(std::time(nullptr)));
    writeString(writer, "category", category);
    writeString(writer, "action", action);
    writeString(writer, "label", label);
    writer.Key("value");
    writer.Int(value);
    writer.EndObject();
    const bool ok = appendLine(path_, std::string(buffer.GetString(), buffer.GetSize()) + "\n");
    if (!ok && !lastWriteFailed_)
        engine::log("analytics: could not append to %s (%s)", path_.c_str(),
                    errno == EINVAL ? "not a regular file" : std::strerror(errno));
    // A success clears this, so the first failure after it is logged again.
    lastWriteFailed_ = !ok;
}
