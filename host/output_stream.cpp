/*
 * Wraps one file descriptor through open, repeated writes and close, turning system errors into
 * short reasons. The type check runs before the open, so that a refused file is never opened, and
 * again on the descriptor itself. written_ counts the bytes of completed writes and is the length
 * a failed write goes back to.
 */
#include "host/output_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

OutputStream::~OutputStream()
{
    std::string ignored;
    close(ignored);
}

std::string OutputStream::refusal(mode_t mode)
{
    if (S_ISDIR(mode)) return "it is a directory";
    if (!S_ISREG(mode) && !S_ISFIFO(mode) && !S_ISCHR(mode)) return "it is neither a file nor a pipe";
    return {};
}

bool OutputStream::open(const std::string& path, std::string& why)
{
    std::string ignored;
    close(ignored);
    if (path.empty()) {
        why = "no file name";
        return false;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        why = refusal(info.st_mode);
        if (!why.empty()) return false;
    } else if (errno != ENOENT) {
        why = std::strerror(errno);
        return false;
    }
    // Without O_NONBLOCK a FIFO nobody reads would hold the program for ever. A FIFO
    // or a device ignores O_TRUNC.
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        // ENXIO is how a non-blocking, write-only open reports a FIFO without a reader.
        why = errno == ENXIO ? std::string("nothing reads from it") : std::strerror(errno);
        return false;
    }
    // What was opened is what counts, should the path have changed since it was looked at.
    if (::fstat(fd, &info) != 0 || !(why = refusal(info.st_mode)).empty()) {
        if (why.empty()) why = std::strerror(errno);
        ::close(fd);
        return false;
    }
    // Once a reader is there, writes wait for it as a shell's would.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    fd_ = fd;
    regular_ = S_ISREG(info.st_mode);
    written_ = 0;
    return true;
}

bool OutputStream::write(const std::string& bytes, std::string& why)
{
    if (fd_ < 0) {
        why = "it is not open";
        return false;
    }
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        // The system may take only part of the bytes, so the loop goes on from where it stopped; a
        // signal before anything was taken just means trying again.
        const ssize_t written = ::write(fd_, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            why = std::strerror(errno);
            // After writes of 100 and 50 bytes, a third that fails halfway cuts the file back to
            // 150. The offset must move too, or the next write would leave a hole.
            if (regular_ && ::ftruncate(fd_, static_cast<off_t>(written_)) == 0)
                ::lseek(fd_, static_cast<off_t>(written_), SEEK_SET);
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    written_ += bytes.size();
    return true;
}

bool OutputStream::close(std::string& why)
{
    if (fd_ < 0) return true;
    const int fd = fd_;
    // Forgotten before the close, so a second call does nothing and cannot close a descriptor
    // number that has since been reused.
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) {
        why = std::strerror(errno);
        return false;
    }
    return true;
}
