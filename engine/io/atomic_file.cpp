#include "engine/io/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

namespace engine {

namespace {

constexpr int kLinksFollowedAtMost = 40;
constexpr std::size_t kEndingLength = 6;
// A name that no random ending can be found for after this many tries is being
// crowded on purpose: the write fails rather than trying for ever.
constexpr int kNameAttempts = 100;
// Keeps ".NAME.tmp.XXXXXX" within a file name's 255 bytes.
constexpr std::size_t kNameKeptInTemporary = 200;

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

std::function<std::string()>& endingsForTesting()
{
    static auto* next = new std::function<std::string()>();
    return *next;
}

std::uint64_t mixed(std::uint64_t x)
{
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// Not the game's random engine: drawing from it would change what a seed replays.
std::string randomEnding()
{
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::uint64_t state = [] {
        std::uint64_t seed = 0;
        if (::getrandom(&seed, sizeof seed, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof seed)) {
            timespec now{};
            ::clock_gettime(CLOCK_REALTIME, &now);
            seed = static_cast<std::uint64_t>(now.tv_sec) * 1000000000ULL +
                   static_cast<std::uint64_t>(now.tv_nsec);
        }
        return seed;
    }();
    // The process id keeps a forked child from drawing its parent's names.
    state += 0x9e3779b97f4a7c15ULL;
    std::uint64_t bits = mixed(state ^ (static_cast<std::uint64_t>(::getpid()) << 32));
    std::string ending;
    for (std::size_t i = 0; i < kEndingLength; ++i) {
        ending += kLetters[bits % (sizeof kLetters - 1)];
        bits /= sizeof kLetters - 1;
    }
    return ending;
}

std::string nextEnding()
{
    const std::function<std::string()>& next = endingsForTesting();
    return next ? next() : randomEnding();
}

// The file a path ends at once every symbolic link on the way is followed, for a
// target that need not exist yet (a dangling link names the file to create).
bool followLinks(const std::string& path, std::string& target)
{
    target = path;
    for (int hops = 0; hops <= kLinksFollowedAtMost; ++hops) {
        struct stat info {};
        if (::lstat(target.c_str(), &info) != 0) return errno == ENOENT;  // nothing yet: the file to make
        if (!S_ISLNK(info.st_mode)) return true;
        std::error_code error;
        const std::filesystem::path next = std::filesystem::read_symlink(target, error);
        if (error) {
            errno = error.value();
            return false;
        }
        target = next.is_absolute() ? next.string()
                                    : (std::filesystem::path(target).parent_path() / next).string();
    }
    errno = ELOOP;
    return false;
}

// Every temporary name of a file starts with this, so its strays can be told apart.
std::string temporaryPrefix(const std::string& name)
{
    return "." + name.substr(0, kNameKeptInTemporary) + ".tmp.";
}

// A writer holds a lock on its temporary file from its creation to its rename; a
// stray is one nobody holds. Taking that lock here keeps a writer in another process
// (another instance on the same folder) from being robbed of its file.
void removeStrayTemporaries(int directory, const std::string& name)
{
    const std::string prefix = temporaryPrefix(name);
    // What earlier versions of the game used: one fixed name per file.
    const std::string fixedName = "." + name + ".tmp";
    const int listed = ::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0) return;  // a folder we may write in but not list keeps its strays
    DIR* entries = ::fdopendir(listed);
    if (!entries) {
        ::close(listed);
        return;
    }
    while (const dirent* entry = ::readdir(entries)) {
        const std::string found = entry->d_name;
        const bool ours = found == fixedName || (found.size() == prefix.size() + kEndingLength &&
                                                 found.compare(0, prefix.size(), prefix) == 0);
        if (!ours) continue;
        struct stat seen {};
        // Anything but a regular file of ours (a link, a FIFO) was put there by someone
        // else: it is neither opened nor removed.
        if (::fstatat(directory, found.c_str(), &seen, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(seen.st_mode) ||
            seen.st_uid != ::geteuid())
            continue;
        const int fd =
            ::openat(directory, found.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat opened {};
        if (::fstat(fd, &opened) == 0 && opened.st_ino == seen.st_ino && opened.st_dev == seen.st_dev &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(directory, found.c_str(), 0);
        ::close(fd);
    }
    ::closedir(entries);
}

// Strays are only left by a process that was killed, so one look per file and
// process is enough.
void removeStrayTemporariesOnce(int directory, const std::string& directoryPath, const std::string& name)
{
    static auto* looked = new std::set<std::string>();
    if (looked->insert(directoryPath + "/" + name).second) removeStrayTemporaries(directory, name);
}

// A new file under a name that was free, locked for this writer; -1 with errno set
// when none could be made.
int createTemporary(int directory, const std::string& name, std::string& temporary)
{
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        temporary = temporaryPrefix(name) + nextEnding();
        // O_EXCL: whatever already has the name (a file, a FIFO, a link, dangling or
        // not) is left alone and another name is tried.
        const int fd = ::openat(directory, temporary.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return -1;
        }
        // Another process looking for strays may have taken the new file for one
        // before it was locked (it holds the lock, or has already removed it).
        struct stat info {};
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &info) != 0 || info.st_nlink == 0) {
            ::close(fd);
            continue;
        }
        return fd;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

void syncPendingDirectories()
{
    std::set<std::string>& directories = pendingDirectories();
    for (const std::string& directory : directories) syncDirectory(directory);
    directories.clear();
}

void setTemporaryNameEndingsForTesting(std::function<std::string()> next)
{
    endingsForTesting() = std::move(next);
}

bool writeFileAtomically(const std::string& path, const void* data, std::size_t size)
{
    std::string target;
    if (!followLinks(path, target)) return false;
    const std::size_t slash = target.find_last_of('/');
    const std::string directoryPath =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") {
        errno = EISDIR;
        return false;
    }

    // O_PATH: a folder that may be written but not listed still takes the file.
    const int directory = ::open(directoryPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) return false;
    removeStrayTemporariesOnce(directory, directoryPath, name);
    std::string temporary;
    const int fd = createTemporary(directory, name, temporary);
    if (fd < 0) {
        const int saved = errno;
        ::close(directory);
        errno = saved;
        return false;
    }

    auto fail = [&]() {
        const int saved = errno;
        ::unlinkat(directory, temporary.c_str(), 0);
        ::close(fd);
        ::close(directory);
        errno = saved;
        return false;
    };

    struct stat existing {};
    if (::fstatat(directory, name.c_str(), &existing, 0) == 0 && ::fchmod(fd, existing.st_mode & 07777) != 0)
        return fail();
    if (!writeAll(fd, static_cast<const char*>(data), size)) return fail();
    if (::fsync(fd) != 0) return fail();
    // Renamed while still open, so the lock that marks it as being written lasts
    // until it is in place. Its bytes are on the disk already (fsync), so the close
    // can no longer lose them.
    if (::renameat(directory, temporary.c_str(), directory, name.c_str()) != 0) return fail();
    ::close(fd);
    ::close(directory);
    // The rename is whole already; only its lasting through a power cut waits for the
    // folder's sync, which the frame loop does once for all of a frame's writes.
    pendingDirectories().insert(directoryPath);
    return true;
}

}  // namespace engine
