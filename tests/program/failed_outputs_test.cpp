/*
 * Runs the program in child processes whose recording, screenshot, report or data directory cannot
 * be written, and checks the exit status and the error text that results. Each test lays out its
 * targets in the fixture's temporary directory, builds a command line and hands it to runGuarded,
 * with a GuardedSetting where the child needs a special environment or a limited disk. The status,
 * the timeout flag and the captured error text of the GuardedRun are then compared with a table of
 * cases.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/program/guarded_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_file.h"

namespace {

namespace fs = std::filesystem;
using prismo::test::GuardedRun;
using prismo::test::GuardedSetting;

// Room for the recording's header and a hundred-odd lines; the game's own files are smaller.
constexpr std::size_t kRoom = 4096;

// The options go after a fixed start of three frames, so a script command for frame 2, as the
// tests below use, still falls inside the run.
std::vector<std::string> shortRun(std::vector<std::string> options)
{
    std::vector<std::string> argv = {PRISMO_PROGRAM, "--headless", "--fast", "--frames", "3"};
    argv.insert(argv.end(), options.begin(), options.end());
    return argv;
}

// A file may grow to kRoom bytes; beyond, a write fails with EFBIG rather than
// killing the program.
bool limitFileSize()
{
    const rlimit limit{kRoom, kRoom};
    // An ignored signal and a resource limit both survive exec, so a program started from the
    // process that set them inherits them.
    return ::signal(SIGXFSZ, SIG_IGN) != SIG_ERR && ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

// A disk of kRoom bytes at `directory`, seen by this process alone.
bool smallDiskAt(const std::string& directory)
{
    const std::string options = "size=" + std::to_string(kRoom);
    // The order matters. Once unshare has succeeded the mounts belong to a new namespace, and
    // making them private keeps the tmpfs from propagating back to the old one. A failed step
    // stops the chain, so without the privilege for unshare nothing is mounted at all.
    return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount("tmpfs", directory.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

// Counts line ends, not lines: "a\nb" gives 1, and a message without its final newline gives 0.
int lineCount(const std::string& text)
{
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// The byte that would drive a terminal, if the text holds one outside its line ends.
std::string rawControlByteIn(const std::string& text)
{
    for (const char c : text) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and pass for a control
        // byte below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        // The number is decimal, so an escape byte, 0x1b, comes back as "byte 27". A tab is
        // reported too; the newline alone is let through.
        if ((byte < 0x20 && byte != '\n') || byte == 0x7f) return "byte " + std::to_string(byte);
    }
    return {};
}

// googletest builds a new fixture for each test, so every test has a directory of its own. data()
// only names a path in it and creates nothing.
class FailedOutputsTest : public ::testing::Test {
protected:
    std::string at(const std::string& name) const { return (work.path() / name).string(); }
    std::string data() const { return at("data"); }
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // program is started on it.
    void write(const std::string& name, const std::string& text) const { std::ofstream(at(name)) << text; }
    prismo::test::TempDir work;
};

TEST_F(FailedOutputsTest, ARecordingThatCannotBeWrittenIsOneLineNamingTheFileAndWhyAndExitStatusOne)
{
    fs::create_directory(at("folder"));
    fs::create_directory(at("small"));
    ASSERT_EQ(::mkfifo(at("unread.fifo").c_str(), 0600), 0);
    // A drag over 300 frames: far more lines than the room the full disks leave.
    std::string drag = "1 down 0.5 0.8\n";
    // The x position cycles through 0.3 to 0.7: frame 2 gives 0.5, frame 4 gives 0.7, frame 5
    // gives 0.3. Neighbouring frames therefore always differ, and the move lines of the script
    // alone come to 4960 bytes, more than kRoom.
    for (int frame = 2; frame < 300; ++frame)
        drag += std::to_string(frame) + " move 0." + std::to_string(3 + frame % 5) + " 0.8\n";
    write("drag.txt", drag + "300 up 0.5 0.8\n");

    struct Case {
        const char* target;
        std::string record;
        // Left empty where the target itself is enough to make the write fail.
        std::function<bool()> prepare;
        std::string why;
        bool fillsUp;  // the recording starts, and the file keeps what fitted
    };
    const std::string small = at("small");
    const Case cases[] = {
        {"a FIFO nobody reads", at("unread.fifo"), {}, "nothing reads from it", false},
        {"/dev/full", "/dev/full", {}, "No space left on device", false},
        {"a directory", at("folder"), {}, "it is a directory", false},
        {"a file that reaches the size limit", at("limited.txt"), limitFileSize, "File too large", true},
        {"a disk that fills", small + "/record.txt", [small] { return smallDiskAt(small); },
         "No space left on device", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        GuardedSetting setting;
        setting.prepare = c.prepare;
        // Opening a FIFO for writing normally blocks until a reader comes, so a program that
        // simply waited would hang here; the guard turns that into timedOut.
        setting.guardSeconds = 30;
        // Each case starts without a data directory, so nothing an earlier run saved can change
        // this one.
        fs::remove_all(data());
        const GuardedRun run =
            prismo::test::runGuarded({PRISMO_PROGRAM, "--headless", "--fast", "--frames", "320", "--data-dir",
                                      data(), "--script", at("drag.txt"), "--record", c.record},
                                     setting);
        if (run.status == prismo::test::kCannotArrange) {
            // Only root has a mount namespace of its own to put a small disk in.
            std::printf("not tried: %s (cannot be arranged here)\n", c.target);
            continue;
        }
        // A timeout is recorded as a failure, but the loop goes on, so the remaining targets are
        // still tried.
        EXPECT_FALSE(run.timedOut);
        if (run.timedOut) continue;
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(lineCount(run.err), 1) << run.err;
        // The newline straight after the reason makes sure that the line ends there.
        EXPECT_NE(run.err.find("prismo: cannot write the recording '" + c.record + "': " + c.why + "\n"),
                  std::string::npos)
            << run.err;
        // The small disk is seen only inside its own mount namespace; from outside, its record.txt
        // is not there and this check skips it.
        if (c.fillsUp && fs::is_regular_file(c.record)) {
            // Every line that fitted, and no half of one: it still replays.
            const std::string recorded = prismo::test::readText(c.record);
            EXPECT_NE(recorded.find("# seed "), std::string::npos);
            EXPECT_GT(lineCount(recorded), 10);
            // back() on an empty string is undefined, so this has to stop the test rather than
            // only note the failure.
            ASSERT_FALSE(recorded.empty());
            EXPECT_EQ(recorded.back(), '\n');
        }
    }
    // A writer that renamed a new file over its target, or deleted the target after failing, would
    // have removed these.
    EXPECT_TRUE(fs::is_fifo(at("unread.fifo")));
    EXPECT_TRUE(fs::is_directory(at("folder")));
}

TEST_F(FailedOutputsTest, ARecordingWhoseReaderGoesAwayIsOneLineAndTheGameStillEnds)
{
    const std::string fifo = at("short-lived.fifo");
    // The FIFO has to exist before the reader thread starts, or its open would fail at once and
    // nobody would read.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string drag = "1 down 0.5 0.8\n";
    for (int frame = 2; frame < 100; ++frame) drag += std::to_string(frame) + " move 0.4 0.8\n";
    write("drag.txt", drag + "100 up 0.5 0.8\n");
    // A reader that takes the start of the recording and leaves.
    std::thread reader([&fifo] {
        // Blocks until something opens the FIFO for writing, which is why it runs in a thread
        // beside the program.
        const int fd = ::open(fifo.c_str(), O_RDONLY);
        char start[64];
        if (fd < 0) return;
        (void)!::read(fd, start, sizeof start);
        ::close(fd);
    });
    const GuardedRun run =
        prismo::test::runGuarded({PRISMO_PROGRAM, "--headless", "--fast", "--frames", "120", "--data-dir",
                                  data(), "--script", at("drag.txt"), "--record", fifo});
    // Should the program never have opened it, the reader is let go.
    if (const int release = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK); release >= 0) ::close(release);
    // The non-blocking open above fails if the reader has already left, and otherwise wakes it, so
    // this join cannot wait forever. It must come before the assertion: an early return would
    // destroy a joinable thread, which terminates the process.
    reader.join();
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(lineCount(run.err), 1) << run.err;
    // Writing to a FIFO without readers raises SIGPIPE, which by default kills the process
    // silently; this text can appear only if the program outlives the signal and sees the error.
    EXPECT_NE(run.err.find("prismo: cannot write the recording '" + fifo + "': Broken pipe\n"),
              std::string::npos)
        << run.err;
}

TEST_F(FailedOutputsTest, ControlBytesInAPathAreShownEscapedInTheOneLineThatNamesIt)
{
    // A regular file used as a parent directory makes creating anything below it fail, even for
    // root.
    write("plain-file", "not a directory");
    const std::string hostile = "\x1b[2J\x07\x7f";
    // Each control byte becomes four visible characters and "[2J" stays as it is, so the 6 bytes
    // above are shown as 15.
    const std::string shown = "\\x1b[2J\\x07\\x7f";
    const std::string absent = at("absent" + hostile);
    write("shot.txt", "2 screenshot " + absent + "/script-shot.png\n");
    struct Case {
        const char* path;
        std::vector<std::string> argv;
        std::vector<std::string> environment;
        int status;
        std::string message;
    };
    // In this table status 1 goes with an output that could not be written, and 2 with a data
    // directory that could not be created.
    const Case cases[] = {
        {"--screenshot",
         shortRun({"--data-dir", data(), "--screenshot", absent + "/shot.png"}),
         {},
         1,
         "cannot write the screenshot '" + at("absent" + shown) + "/shot.png'"},
        {"--report",
         shortRun({"--data-dir", data(), "--report", absent + "/report.json"}),
         {},
         1,
         "cannot write the report '" + at("absent" + shown) + "/report.json'"},
        {"--record",
         shortRun({"--data-dir", data(), "--record", absent + "/record.txt"}),
         {},
         1,
         "cannot write the recording '" + at("absent" + shown) + "/record.txt'"},
        {"--data-dir",
         shortRun({"--data-dir", at("plain-file/" + hostile)}),
         {},
         2,
         "--data-dir: cannot create the directory '" + at("plain-file/" + shown) + "/'"},
        {"a script's screenshot",
         shortRun({"--data-dir", data(), "--script", at("shot.txt")}),
         {},
         1,
         "cannot write the screenshot '" + at("absent" + shown) + "/script-shot.png'"},
        {"$XDG_DATA_HOME",
         shortRun({}),
         {"XDG_DATA_HOME=" + at("plain-file/" + hostile)},
         2,
         "('" + at("plain-file/" + shown) + "/prismo/')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        GuardedSetting setting;
        setting.environment = c.environment;
        const GuardedRun run = prismo::test::runGuarded(c.argv, setting);
        ASSERT_FALSE(run.timedOut);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(lineCount(run.err), 1) << run.err;
        // Checked apart from the message below, which could be found even if raw bytes stood
        // elsewhere in the line.
        EXPECT_EQ(rawControlByteIn(run.err), "") << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }

    // The game's own lines about the files of such a data directory are escaped too.
    const std::string hostileData = at("data" + hostile);
    // A directory stands where the program reads a file called zembla0, so the read fails and the
    // error has to name the hostile path.
    fs::create_directories(hostileData + "/zembla0");
    const GuardedRun run = prismo::test::runGuarded(
        {PRISMO_PROGRAM, "--headless", "--fast", "--frames", "30", "--data-dir", hostileData});
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_EQ(rawControlByteIn(run.err), "") << run.err;
    EXPECT_NE(run.err.find("zembla0: cannot read " + at("data" + shown) + "/zembla0"), std::string::npos)
        << run.err;
}

TEST_F(FailedOutputsTest, AHugePathIsShownByItsStartAndItsEnd)
{
    // A script line may be megabytes long; a command-line argument up to 128 KiB.
    const std::string huge(10 << 20, 'h');
    write("shot.txt", "2 screenshot " + at("absent/") + huge + "-end.png\n");
    const std::string long_(100 << 10, 'l');
    struct Case {
        const char* path;
        std::vector<std::string> argv;
        int status;
        std::string start, end;
    };
    // The script's path fails with the system's own "File name too long" and status 1; the two
    // option paths are refused for their length with status 2.
    const Case cases[] = {
        {"a script's screenshot of 10 MiB", shortRun({"--data-dir", data(), "--script", at("shot.txt")}), 1,
         "cannot write the screenshot '" + at("absent/hhh"), "hhh-end.png': File name too long"},
        {"--report of 100 KiB", shortRun({"--data-dir", data(), "--report", at(long_ + "-end.json")}), 2,
         "--report: '" + at("lll"), "lll-end.json' is longer than"},
        {"--data-dir of 100 KiB", shortRun({"--data-dir", at(long_ + "-end")}), 2,
         "--data-dir: '" + at("lll"), "lll-end' is longer than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const GuardedRun run = prismo::test::runGuarded(c.argv);
        ASSERT_FALSE(run.timedOut);
        // The printed text is cut so that a failure here cannot flood the log with megabytes of
        // path.
        EXPECT_EQ(run.status, c.status) << run.err.substr(0, 2000);
        EXPECT_EQ(lineCount(run.err), 1) << run.err.substr(0, 2000);
        // The shortest of the long paths is over 102400 bytes, so a line below 1024 must have been
        // shortened.
        EXPECT_LT(run.err.size(), 1024u) << run.err.substr(0, 2000);
        // The expected start includes the temporary directory, so the part kept from the front
        // must reach past it to the first repeated letters.
        EXPECT_NE(run.err.find(c.start), std::string::npos) << run.err.substr(0, 2000);
        EXPECT_NE(run.err.find("..."), std::string::npos) << run.err.substr(0, 2000);
        EXPECT_NE(run.err.find(c.end), std::string::npos) << run.err.substr(0, 2000);
    }
}

TEST_F(FailedOutputsTest, AnUnusableDefaultDataDirectoryIsNamedByWhereItCameFrom)
{
    write("plain-file", "not a directory");
    struct Case {
        std::vector<std::string> environment;
        std::string named;
    };
    // The second case names XDG_DATA_HOME without a value and expects the message for the fallback
    // under HOME, so the variable must not count there.
    const Case cases[] = {
        {{"XDG_DATA_HOME=" + at("plain-file")},
         "cannot create the data directory $XDG_DATA_HOME/prismo ('" + at("plain-file") + "/prismo/')"},
        {{"XDG_DATA_HOME", "HOME=" + at("plain-file")},
         "cannot create the data directory ~/.local/share/prismo ('" + at("plain-file") +
             "/.local/share/prismo/')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        GuardedSetting setting;
        setting.environment = c.environment;
        // Without --data-dir the program has to derive the directory from the environment set
        // above.
        const GuardedRun run = prismo::test::runGuarded(shortRun({}), setting);
        ASSERT_FALSE(run.timedOut);
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_EQ(lineCount(run.err), 1) << run.err;
        EXPECT_NE(run.err.find(c.named + ": Not a directory\n"), std::string::npos) << run.err;
        // No option was given, so none is blamed.
        EXPECT_EQ(run.err.find("--data-dir"), std::string::npos) << run.err;
    }
}

}  // namespace
