#include "host/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/io/atomic_file.h"

namespace fs = std::filesystem;

namespace {

std::string reasonOf(int error)
{
    return std::strerror(error);
}

// The file a path ends at once every symbolic link on the way is followed, for a
// target that need not exist yet (a dangling link names the file to create).
bool finalTarget(const std::string& path, std::string& target, std::string& why)
{
    target = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat link {};
        if (::lstat(target.c_str(), &link) != 0) {
            if (errno != ENOENT) {
                why = reasonOf(errno);
                return false;
            }
            break;  // nothing there yet: this is the file to make
        }
        if (!S_ISLNK(link.st_mode)) break;
        std::error_code error;
        const fs::path next = fs::read_symlink(target, error);
        if (error) {
            why = error.message();
            return false;
        }
        target = next.is_absolute() ? next.string() : (fs::path(target).parent_path() / next).string();
    }
    return true;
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
    std::string target;
    if (!finalTarget(path, target, why)) return false;
    if (!engine::writeFileAtomically(target, bytes.data(), bytes.size())) {
        why = reasonOf(errno);
        return false;
    }
    return true;
}
