#include "engine/io/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace engine {

namespace {

bool writeAll(int fd, const char* bytes, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// A rename is only durable once the directory entry itself reaches the disk.
void syncDirectory(const std::string& directory)
{
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Folders with renamed entries not yet on the disk. Kept for the whole process (never
// destroyed), so the last sync at exit still finds it.
std::set<std::string>& pendingDirectories()
{
    static auto* directories = new std::set<std::string>();
    return *directories;
}

// Whatever the process wrote last reaches the disk before it ends.
struct SyncAtExit {
    ~SyncAtExit() { syncPendingDirectories(); }
} syncAtExit;

}  // namespace

void syncPendingDirectories()
{
    std::set<std::string>& directories = pendingDirectories();
    for (const std::string& directory : directories) syncDirectory(directory);
    directories.clear();
}

bool writeFileAtomically(const std::string& path, const void* data, std::size_t size)
{
    const std::size_t slash = path.find_last_of('/');
    const std::string directory =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") {
        errno = EISDIR;
        return false;
    }

    // One temporary name per file, so a write cut short by the process being
    // killed leaves at most one stray file, which the next write reuses. Files
    // are written from the main thread only, so no two writers share it.
    const std::string temporary = directory + "/." + name + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;

    auto fail = [&](bool opened) {
        const int saved = errno;
        if (opened) ::close(fd);
        ::unlink(temporary.c_str());
        errno = saved;
        return false;
    };

    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0 && ::fchmod(fd, existing.st_mode & 07777) != 0)
        return fail(true);
    if (!writeAll(fd, static_cast<const char*>(data), size)) return fail(true);
    if (::fsync(fd) != 0) return fail(true);
    if (::close(fd) != 0) return fail(false);
    if (::rename(temporary.c_str(), path.c_str()) != 0) return fail(false);
    // The rename is whole already; only its lasting through a power cut waits for the
    // folder's sync, which the frame loop does once for all of a frame's writes.
    pendingDirectories().insert(directory);
    return true;
}

}  // namespace engine
