/*
 * Reads a whole regular file into a string under a size limit and reports the outcome as a status,
 * with errno kept for system failures. The path is opened first and then examined through the
 * descriptor, so the file checked is the file read. Once open, every outcome runs down to the
 * single close.
 */
#include "engine/io/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

std::string FileRead::reason() const
{
    switch (status) {
        case Status::OK:
            return "read";
        case Status::MISSING:
            return "no such file";
        case Status::NOT_REGULAR:
            return "not a regular file";
        case Status::TOO_LARGE:
            return "larger than the limit for it";
        case Status::FAILED:
            // Only this status takes its text from the saved errno.
            break;
    }
    return std::strerror(error);
}

FileRead readRegularFile(const std::string& path, std::size_t limit, std::string& out)
{
    out.clear();
    FileRead result;
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        result.error = errno;
        // ENOTDIR means a parent in the path is not a folder, so the file cannot exist.
        if (errno == ENOENT || errno == ENOTDIR)
            result.status = FileRead::Status::MISSING;
        else if (errno == ENXIO || errno == EISDIR)
            result.status = FileRead::Status::NOT_REGULAR;
        else
            result.status = FileRead::Status::FAILED;
        return result;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        result.error = errno;
        result.status = FileRead::Status::FAILED;
    } else if (!S_ISREG(info.st_mode)) {
        result.status = FileRead::Status::NOT_REGULAR;
    } else if (static_cast<unsigned long long>(info.st_size) > limit) {
        result.status = FileRead::Status::TOO_LARGE;
    } else {
        // The size is only a hint (the file may grow while it is read, or be a
        // file of /proc that says 0); the limit holds either way.
        out.reserve(static_cast<std::size_t>(info.st_size));
        char buffer[64 * 1024];
        result.status = FileRead::Status::OK;
        for (;;) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0) {
                if (errno == EINTR) continue;
                result.error = errno;
                result.status = FileRead::Status::FAILED;
                break;
            }
            if (got == 0) break;
            // Tested before appending, so the output never passes the limit. With a limit of
            // 100000, a first read of 65536 fits, but a further 40000 would make 105536 and ends
            // as TOO_LARGE.
            if (out.size() + static_cast<std::size_t>(got) > limit) {
                result.status = FileRead::Status::TOO_LARGE;
                break;
            }
            out.append(buffer, static_cast<std::size_t>(got));
        }
    }
    ::close(fd);
    // Drops the part already read when a later read fails or passes the limit.
    if (!result.ok()) out.clear();
    return result;
}

}  // namespace engine
