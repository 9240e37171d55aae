#include "host/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/io/atomic_file.h"
#include "host/output_stream.h"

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
    OutputStream out;
    return out.open(path, why) && out.write(bytes, why) && out.close(why);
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
        why = OutputStream::refusal(info.st_mode);
        if (!why.empty()) return false;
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
