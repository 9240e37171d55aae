#include "tests/support/unreadable_file.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace prismo::test {

namespace fs = std::filesystem;

const std::vector<UnreadableCase>& unreadableCases()
{
    static const std::vector<UnreadableCase> cases = {
        {Unreadable::PERMISSION_DENIED, "permission denied"},
        {Unreadable::IO_ERROR, "an I/O error"},
        {Unreadable::DIRECTORY, "a directory"},
        {Unreadable::FIFO, "a FIFO"},
        {Unreadable::LINK_TO_DEVICE, "a link to /dev/zero"},
        {Unreadable::TOO_LARGE, "a file of 96 MiB"},
    };
    return cases;
}

void makeUnreadable(Unreadable kind, const fs::path& path, const std::string& goodContent)
{
    std::error_code ignored;
    fs::remove_all(path, ignored);
    switch (kind) {
        case Unreadable::PERMISSION_DENIED:
            std::ofstream(path, std::ios::binary) << goodContent;
            fs::permissions(path, fs::perms::none);
            break;
        case Unreadable::IO_ERROR:
            // A regular file by its metadata whose first read fails with EIO.
            fs::create_symlink("/proc/self/mem", path);
            break;
        case Unreadable::DIRECTORY:
            fs::create_directory(path);
            break;
        case Unreadable::FIFO:
            ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
            break;
        case Unreadable::LINK_TO_DEVICE:
            fs::create_symlink("/dev/zero", path);
            break;
        case Unreadable::TOO_LARGE:
            std::ofstream(path, std::ios::binary) << goodContent;
            fs::resize_file(path, 96u << 20);
            break;
    }
}

void copyReadableByAll(const fs::path& from, const fs::path& to)
{
    // Links are followed: the copy holds what they point at, which might lie out of reach too.
    fs::copy(from, to, fs::copy_options::recursive);
    const fs::perms readable = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const fs::perms enterable = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    fs::permissions(to, readable | enterable, fs::perm_options::add);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(to))
        fs::permissions(entry.path(), entry.is_directory() ? readable | enterable : readable,
                        fs::perm_options::add);
}

bool mayCreateFileIn(const fs::path& directory)
{
    // access() would answer for the real user, not for the effective one a scope sets.
    const fs::path probe = directory / ".may-create-probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

UnprivilegedScope::UnprivilegedScope(const fs::path& directory, fs::perms permissions) : directory_(directory)
{
    before_ = fs::status(directory_).permissions();
    fs::permissions(directory_, permissions);
    if (::geteuid() != 0) return;
    const uid_t nobody = 65534;
    // Root's supplementary groups go too: as a member of group root, "nobody" could
    // still read whatever is open to that group.
    const int count = ::getgroups(0, nullptr);
    groups_.resize(count > 0 ? static_cast<std::size_t>(count) : 0u);
    if (count > 0 && ::getgroups(count, groups_.data()) != count) groups_.clear();
    dropped_ = ::setgroups(0, nullptr) == 0 && ::setegid(nobody) == 0 && ::seteuid(nobody) == 0;
    EXPECT_TRUE(dropped_) << "cannot run as nobody";
}

UnprivilegedScope::~UnprivilegedScope()
{
    if (dropped_) {
        EXPECT_EQ(::seteuid(0), 0);
        EXPECT_EQ(::setegid(0), 0);
        EXPECT_EQ(::setgroups(groups_.size(), groups_.data()), 0);
    }
    std::error_code ignored;
    fs::permissions(directory_, before_, ignored);
}

}  // namespace prismo::test
