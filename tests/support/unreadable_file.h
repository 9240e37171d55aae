#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace prismo::test {

// Ways a data file can be there and yet not be readable: what a program must never
// take for damage (and replace) nor wait on for ever.
enum class Unreadable {
    PERMISSION_DENIED,  // a good file the program may not read
    IO_ERROR,           // every read fails with EIO
    DIRECTORY,          // a directory where the file belongs
    FIFO,               // a named pipe nobody writes to
    LINK_TO_DEVICE,     // a symbolic link to /dev/zero, endless
    TOO_LARGE,          // a file over any size limit (sparse, so cheap)
};

struct UnreadableCase {
    Unreadable kind;
    const char* name;
};

// Every kind, for a table of cases.
const std::vector<UnreadableCase>& unreadableCases();

// Puts an unreadable thing of `kind` at `path`. For PERMISSION_DENIED the file
// holds `goodContent`; the caller reads it as the program would, inside an
// UnprivilegedScope (root may read anything).
void makeUnreadable(Unreadable kind, const std::filesystem::path& path, const std::string& goodContent);

// Copies the tree at `from` to `to` (which must not exist yet) with every folder and
// file in it open to every user for reading: what a run inside an UnprivilegedScope
// needs of a tree it may not reach where it lies, such as a build in a checkout under
// a directory only root may enter.
void copyReadableByAll(const std::filesystem::path& from, const std::filesystem::path& to);

// Whether the process, as the user it runs as now, may create a file in `directory`.
bool mayCreateFileIn(const std::filesystem::path& directory);

// While it lives, the process runs as the effective user and group "nobody", in no
// other group, when it runs as root, so that file permissions apply; the directory given gets `permissions`
// meanwhile (by default open to every user). As an ordinary user only the
// permissions change.
class UnprivilegedScope {
public:
    explicit UnprivilegedScope(const std::filesystem::path& directory,
                               std::filesystem::perms permissions = std::filesystem::perms::all);
    ~UnprivilegedScope();
    UnprivilegedScope(const UnprivilegedScope&) = delete;
    UnprivilegedScope& operator=(const UnprivilegedScope&) = delete;

private:
    std::filesystem::path directory_;
    std::filesystem::perms before_{};
    std::vector<gid_t> groups_;
    bool dropped_ = false;
};

}  // namespace prismo::test
