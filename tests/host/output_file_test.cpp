/*
 * Exercises writeOutputFile on regular files, symbolic links, pipes and devices inside a temporary
 * directory that each test gets afresh. A test sets up one kind of target, makes the call, and
 * then checks the result, the reason left in `why`, and what stands at the path afterwards.
 * Targets that could make a write block get special handling: a reader thread drains the pipe that
 * should succeed, and the refusals run in a child process under a time limit.
 */
#include "host/output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/support/child_run.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string. The comparisons below all expect some
// text, so a missing file still fails them.
std::string contentOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class OutputFileTest : public ::testing::Test {
protected:
    fs::path at(const std::string& name) const { return dir.path() / name; }
    prismo::test::TempDir dir;
};

}  // namespace

TEST_F(OutputFileTest, ARegularFileIsReplacedWholeAndKeepsItsPermissions)
{
    // The old text is longer than the new, so overwriting without cutting the file short would
    // leave a tail behind the "{}\n".
    std::ofstream(at("report.json")) << "an older and much longer report";
    // Owner-only access differs from what a new file gets under the common umask of 022, so
    // permissions lost in the replacement would show.
    fs::permissions(at("report.json"), fs::perms::owner_read | fs::perms::owner_write);
    std::string why;
    ASSERT_TRUE(writeOutputFile(at("report.json").string(), "{}\n", why)) << why;
    EXPECT_EQ(contentOf(at("report.json")), "{}\n");
    EXPECT_EQ(fs::status(at("report.json")).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(writeOutputFile(at("new.json").string(), "new", why)) << why;
    EXPECT_EQ(contentOf(at("new.json")), "new");
}

TEST_F(OutputFileTest, ALinkIsFollowedAndStaysALink)
{
    fs::create_directory(at("reports"));
    std::ofstream(at("reports/latest.json")) << "old";
    // A relative target is resolved from the folder holding the link, not from the working
    // directory of the test.
    fs::create_symlink("reports/latest.json", at("report.json"));
    // Two links in a row, the last one naming a file that does not exist yet.
    fs::create_symlink(at("next-link"), at("chain.json"));
    fs::create_symlink("reports/next.json", at("next-link"));
    std::string why;
    ASSERT_TRUE(writeOutputFile(at("report.json").string(), "new", why)) << why;
    ASSERT_TRUE(writeOutputFile(at("chain.json").string(), "made", why)) << why;
    EXPECT_TRUE(fs::is_symlink(at("report.json")));
    EXPECT_TRUE(fs::is_symlink(at("chain.json")));
    EXPECT_TRUE(fs::is_symlink(at("next-link")));
    EXPECT_EQ(contentOf(at("reports/latest.json")), "new");
    EXPECT_EQ(contentOf(at("reports/next.json")), "made");
}

TEST_F(OutputFileTest, PipesAndDevicesAreWrittenInPlace)
{
    std::string why;
    // The null device takes the bytes and stays the device it is.
    ASSERT_TRUE(writeOutputFile("/dev/null", "discarded", why)) << why;
    EXPECT_TRUE(fs::is_character_file("/dev/null"));

    const fs::path fifo = at("shots.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    // Another program at the other end of the pipe, reading all there is.
    std::thread reader([&] {
        std::ifstream in(fifo, std::ios::binary);
        received.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    });
    while (true) {
        // The writer only goes once the reader's open is under way; a FIFO with
        // nobody at the other end is refused rather than waited on (below).
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // 200000 bytes are more than a Linux pipe holds by default (65536), so the write can only
        // finish by carrying on while the reader drains it.
        if (writeOutputFile(fifo.string(), std::string(200000, 'p'), why)) break;
        ASSERT_EQ(why, "nothing reads from it");
    }
    // The reader stops at end of file, once the writing end is closed. Joining first also makes
    // `received` ready to be read from this thread.
    reader.join();
    EXPECT_EQ(received, std::string(200000, 'p'));
    EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST_F(OutputFileTest, WhatCannotTakeAFileIsRefusedWithoutWaiting)
{
    fs::create_directory(at("folder"));
    ASSERT_EQ(::mkfifo(at("unread.fifo").c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::string why;
    };
    const Case cases[] = {
        {at("folder").string(), "it is a directory"},
        {at("unread.fifo").string(), "nothing reads from it"},
        {at("absent/report.json").string(), "No such file or directory"},
        {"", "no file name"},
    };
    for (const Case& c : cases) {
        // Opening a pipe for writing normally waits for a reader. In a child such a wait ends as
        // `timedOut` instead of hanging the whole test run, and the exit status carries the
        // verdict: 0 only if the write was refused for exactly the expected reason.
        const prismo::test::ChildRun run = prismo::test::runInChild(
            [&] {
                std::string why;
                const bool written = writeOutputFile(c.path, "x", why);
                return !written && why == c.why ? 0 : 1;
            },
            30);
        EXPECT_FALSE(run.timedOut) << c.path;
        EXPECT_TRUE(run.exited && run.status == 0) << c.path << ": " << run.output;
    }
    EXPECT_TRUE(fs::is_directory(at("folder")));
    EXPECT_TRUE(fs::is_fifo(at("unread.fifo")));
}
