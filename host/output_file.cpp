/*
 * Puts one finished byte string at a path, choosing the way by what stands there: a FIFO or
 * character device goes through an OutputStream, a regular file or a free name through the
 * engine's atomic write.
 */
#include "host/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/io/atomic_file.h"
#include "host/output_stream.h"

namespace {

std::string reasonOf(int error)
{
    return std::strerror(error);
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
        // Replacing either of these would leave a plain file where the pipe or device stood, so
        // they branch off before the atomic write.
        if (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode)) return writeInPlace(path, bytes, why);
        why = OutputStream::refusal(info.st_mode);
        if (!why.empty()) return false;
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
