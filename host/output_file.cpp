#include "host/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/io/atomic_file.h"

namespace {

std::string reasonOf(int error)
{
    return std::strerror(error);
}

bool writeInPlace(const std::string& path, const std::string& bytes, std::string& why)
{
    // Without O_NONBLOCK a FIFO nobody reads would hold the program for ever.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        why = errno == ENXIO ? std::string("nothing reads from it") : reasonOf(errno);
        return false;
    }
    // Once a reader is there, writes wait for it as a shell's would.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            why = reasonOf(errno);
            ::close(fd);
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    if (::close(fd) != 0 && errno != EINTR) {
        why = reasonOf(errno);
        return false;
    }
    return true;
}

}  // namespace

bool writeOutputFile(const std::string& path, const std::string& bytes, std::string& why)
{
    if (path.empty()) {
        why = "no file name";
        return false;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        if (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode)) return writeInPlace(path, bytes, why);
        if (S_ISDIR(info.st_mode)) {
            why = "it is a directory";
            return false;
        }
        if (!S_ISREG(info.st_mode)) {
            why = "it is neither a file nor a pipe";
            return false;
        }
    } else if (errno != ENOENT) {
        why = reasonOf(errno);
        return false;
    }
    // A link is followed there: the file it names is replaced, not the link.
    if (!engine::writeFileAtomically(path, bytes.data(), bytes.size())) {
        why = reasonOf(errno);
        return false;
    }
    return true;
}
