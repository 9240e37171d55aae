#include "tests/support/unreadable_file.h"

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

UnprivilegedScope::UnprivilegedScope(const fs::path& directory, fs::perms permissions) : directory_(directory)
{
    before_ = fs::status(directory_).permissions();
    fs::permissions(directory_, permissions);
    if (::geteuid() != 0) return;
    const uid_t nobody = 65534;
    dropped_ = ::setegid(nobody) == 0 && ::seteuid(nobody) == 0;
    EXPECT_TRUE(dropped_) << "cannot run as nobody";
}

UnprivilegedScope::~UnprivilegedScope()
{
    if (dropped_) {
        EXPECT_EQ(::seteuid(0), 0);
        EXPECT_EQ(::setegid(0), 0);
    }
    std::error_code ignored;
    fs::permissions(directory_, before_, ignored);
}

}  // namespace prismo::test
