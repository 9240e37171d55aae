#pragma once

#include <cstddef>
#include <string>

namespace engine {

// The outcome of reading a whole file. Only a regular file is read, and only up
// to a limit: a FIFO would block the start for ever, a device or a link to one
// would be read without end, and a directory is no file at all.
struct FileRead {
    enum class Status {
        OK,
        MISSING,      // nothing at the path
        NOT_REGULAR,  // a directory, FIFO, device or socket
        TOO_LARGE,    // larger than the limit the caller gave
        FAILED,       // it exists but could not be read (permission, I/O error)
    };

    Status status = Status::MISSING;
    // errno of the failure, when there was one.
    int error = 0;

    bool ok() const { return status == Status::OK; }
    bool missing() const { return status == Status::MISSING; }
    // Something is at the path but could not be read: it must not be taken for
    // damage, nor be replaced by a default.
    bool unreadable() const { return !ok() && !missing(); }
    // A few words on why the file was not read, for a log line.
    std::string reason() const;
};

// The size limit of the game's own data files (settings, saved game, shop file,
// leaderboard): far above anything the game writes.
constexpr std::size_t kDataFileLimit = 16u << 20;

// Reads the whole file at `path` into `out` if it is a regular file of at most
// `limit` bytes (symbolic links are followed). Never blocks on a FIFO. On any
// outcome but OK, `out` is left empty.
FileRead readRegularFile(const std::string& path, std::size_t limit, std::string& out);

}  // namespace engine
