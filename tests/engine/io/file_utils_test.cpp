/*
 * Runs FileUtils against real files in temporary directories: how a name is resolved, what may be
 * read, and how a write replaces a file. Names are looked up in the search paths, then in the
 * resource root, then among the registered system files. FileUtils is a single shared instance, so
 * it is destroyed around each test to keep roots and paths from leaking into the next. The helpers
 * use the standard library directly, so that a fault in FileUtils cannot hide itself.
 */
#include "engine/io/file_utils.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>

#include "tests/support/temp_dir.h"
#include "tests/support/unreadable_file.h"

namespace fs = std::filesystem;
using engine::FileUtils;
using prismo::test::TempDir;

namespace {

// Makes the missing parent directories first, so "HD/shared.png" needs no separate setup. The path
// must have a parent to create.
void writeFile(const fs::path& path, const std::string& content)
{
    fs::create_directories(path.parent_path());
    // The stream is a temporary that closes at the end of the statement, so the content is in the
    // file before the caller goes on.
    std::ofstream(path, std::ios::binary) << content;
}

// Stream buffer iterators keep whitespace and zero bytes. A missing file gives an empty string, so
// a test that cares about the difference has to check existence too.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FileUtilsTest : public ::testing::Test {
protected:
    // Destroying it before the test as well covers an instance left behind by other code in the
    // same process.
    void SetUp() override { FileUtils::destroyInstance(); }
    void TearDown() override { FileUtils::destroyInstance(); }
    FileUtils& files() { return FileUtils::getInstance(); }
    // The fixture is built anew for each test, so each gets its own directory. Its str() ends in
    // '/', which lets names be appended directly.
    TempDir root;
};

}  // namespace

TEST_F(FileUtilsTest, SearchPathsComeFirstInOrderAndTheRootLast)
{
    TempDir elsewhere;
    // The content names the folder a copy lies in, so reading a file tells which copy was chosen.
    writeFile(root.path() / "shared.png", "root");
    writeFile(root.path() / "HD/shared.png", "hd");
    writeFile(root.path() / "SD/shared.png", "sd");
    writeFile(root.path() / "SD/sd_only.png", "sd");
    writeFile(root.path() / "root_only.txt", "root");
    writeFile(root.path() / "fonts/a.ttf", "font");
    fs::create_directories(root.path() / "HD/folder.png");  // a directory is not a file
    writeFile(root.path() / "folder.png", "root");
    writeFile(elsewhere.path() / "outside.dat", "abs");

    files().setResourceRoot(root.path().string());  // no trailing '/': added
    files().setSearchPaths({"HD", "SD/"});
    // An absolute search path is used as it stands and not placed under the resource root.
    files().addSearchPath(elsewhere.path().string());
    ASSERT_EQ(files().getSearchPaths(), (std::vector<std::string>{"HD/", "SD/", elsewhere.str()}));

    const std::string r = root.str();
    struct Case {
        std::string name, expected;
    };
    // "folder.png" is a directory in HD, so the lookup passes over it and ends at the root's file.
    // A relative name found nowhere gives an empty string, but an absolute one comes back
    // unchanged even when no such file exists.
    const Case cases[] = {
        {"shared.png", r + "HD/shared.png"},
        {"sd_only.png", r + "SD/sd_only.png"},
        {"root_only.txt", r + "root_only.txt"},
        {"fonts/a.ttf", r + "fonts/a.ttf"},
        {"folder.png", r + "folder.png"},
        {"outside.dat", elsewhere.str() + "outside.dat"},
        {"missing.png", ""},
        {"", ""},
        {"/no/such/absolute/file", "/no/such/absolute/file"},
    };
    for (const auto& c : cases) EXPECT_EQ(files().fullPathForFilename(c.name), c.expected) << c.name;

    // The flag puts SD at the front, ahead of HD, though it is already in the list. "shared.png"
    // was resolved to HD just above, so an answer remembered from then must not be used.
    files().addSearchPath("SD", true);
    EXPECT_EQ(files().fullPathForFilename("shared.png"), r + "SD/shared.png");
    EXPECT_TRUE(files().isFileExist("root_only.txt"));
    EXPECT_FALSE(files().isFileExist("missing.png"));
    // The full path of an absolute name is never empty, so existence has to be checked on the
    // disk.
    EXPECT_FALSE(files().isFileExist("/no/such/absolute/file"));
    EXPECT_EQ(files().getStringFromFile("shared.png"), "sd");
}

// The packaged game draws with the system's fonts; a build's resources that hold
// their own copies still read those.
TEST_F(FileUtilsTest, ASystemFileStandsInOnlyForWhatTheResourcesLack)
{
    TempDir system;
    writeFile(root.path() / "fonts/own.ttf", "resources");
    writeFile(root.path() / "HD/fonts/in_search_path.ttf", "search path");
    writeFile(system.path() / "Own.ttf", "system");
    writeFile(system.path() / "Shared.ttf", "system");
    writeFile(system.path() / "Other.otf", "system");
    files().setResourceRoot(root.str());
    files().setSearchPaths({"HD"});
    // Both of these names also exist in the resources, one in the root and one under HD, so the
    // registered paths must lose to them.
    files().addSystemFile("fonts/own.ttf", system.str() + "Own.ttf");
    files().addSystemFile("fonts/in_search_path.ttf", system.str() + "Own.ttf");
    files().addSystemFile("fonts/shared.ttf", system.str() + "Shared.ttf");
    files().addSystemFile("fonts/renamed.otf", system.str() + "Own.ttf");
    files().addSystemFile("fonts/renamed.otf", system.str() + "Other.otf");  // the later path counts
    // Registering a path that does not exist is accepted; the name then resolves to nothing, as if
    // it had not been registered.
    files().addSystemFile("fonts/uninstalled.ttf", system.str() + "NotThere.ttf");

    const std::string r = root.str();
    struct Case {
        std::string name, expected;
    };
    // The last case asks for a file by its name in the system directory. It is not found, since
    // registering a file makes just its resource name known and does not add the directory to the
    // search.
    const Case cases[] = {
        {"fonts/own.ttf", r + "fonts/own.ttf"},
        {"fonts/in_search_path.ttf", r + "HD/fonts/in_search_path.ttf"},
        {"fonts/shared.ttf", system.str() + "Shared.ttf"},
        {"fonts/renamed.otf", system.str() + "Other.otf"},
        {"fonts/uninstalled.ttf", ""},
        {"Shared.ttf", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(files().fullPathForFilename(c.name), c.expected) << c.name;
    EXPECT_EQ(files().getStringFromFile("fonts/shared.ttf"), "system");
    EXPECT_FALSE(files().isFileExist("fonts/uninstalled.ttf"));
}

TEST_F(FileUtilsTest, WholeFileReadsKeepEveryByteAndMissingFilesReadEmpty)
{
    // The length is passed because the data starts with a zero byte, where a plain C string would
    // end. The 0xff and the line ending would show up any text conversion.
    const std::string bytes("\0\x01\xff\r\nend", 7);
    writeFile(root.path() / "blob.bin", bytes);
    files().setResourceRoot(root.str());
    EXPECT_EQ(files().getStringFromFile("blob.bin"), bytes);
    const std::vector<unsigned char> data = files().getDataFromFile("blob.bin");
    EXPECT_EQ(std::string(data.begin(), data.end()), bytes);
    // These two calls give the same result for a missing file as for an empty one; readFile is the
    // one that tells them apart.
    EXPECT_EQ(files().getStringFromFile("nothing.txt"), "");
    EXPECT_TRUE(files().getDataFromFile("nothing.txt").empty());
}

// Goes through things that can sit at a path without being readable as a data file, and checks
// that each is reported with its own status, then tries the size limit at its edge.
TEST_F(FileUtilsTest, OnlyRegularFilesWithinTheLimitAreRead)
{
    using Status = engine::FileRead::Status;
    using prismo::test::Unreadable;
    const fs::path path = root.path() / "data";
    struct Expected {
        Unreadable kind;
        Status status;
    };
    const Expected expected[] = {
        {Unreadable::IO_ERROR, Status::FAILED},     {Unreadable::DIRECTORY, Status::NOT_REGULAR},
        {Unreadable::FIFO, Status::NOT_REGULAR},    {Unreadable::LINK_TO_DEVICE, Status::NOT_REGULAR},
        {Unreadable::TOO_LARGE, Status::TOO_LARGE}, {Unreadable::PERMISSION_DENIED, Status::FAILED},
    };
    for (const Expected& e : expected) {
        prismo::test::makeUnreadable(e.kind, path, "good");
        // Starts out non-empty so that the check below proves a failed read clears it.
        std::string out = "left over";
        // File modes do not hold back root, so the permission case needs reduced rights. The scope
        // opens after the obstacle is made and closes with the iteration, before the next one is
        // set up.
        prismo::test::UnprivilegedScope unprivileged(root.path());
        const engine::FileRead read = files().readFile(path.string(), out, engine::kDataFileLimit);
        EXPECT_EQ(read.status, e.status) << read.reason();
        EXPECT_TRUE(read.unreadable());
        EXPECT_TRUE(out.empty());
        // Resource reads refuse them too, and never block on the FIFO.
        EXPECT_TRUE(files().getStringFromFile(path.string()).empty());
    }

    // Clears whatever the last case left, so the path is truly absent and must count as missing,
    // not as unreadable.
    fs::remove_all(path);
    std::string out;
    EXPECT_TRUE(files().readFile(path.string(), out, 8).missing());
    writeFile(path, "12345678");
    // The limit is inclusive: 8 bytes pass with a limit of 8 and are refused with a limit of 7.
    EXPECT_TRUE(files().readFile(path.string(), out, 8).ok());
    EXPECT_EQ(out, "12345678");
    EXPECT_EQ(files().readFile(path.string(), out, 7).status, engine::FileRead::Status::TOO_LARGE);
    // A link to a regular file reads as that file.
    fs::create_symlink(path, root.path() / "link");
    EXPECT_TRUE(files().readFile((root.path() / "link").string(), out, 8).ok());
    EXPECT_EQ(out, "12345678");
}

TEST_F(FileUtilsTest, WritablePathEndsInSlashAndIsCreated)
{
    // Asked before any path is set, so the default has to end in a slash too.
    EXPECT_EQ(files().getWritablePath().back(), '/');
    // Neither "data" nor "prismo" exists yet, so both levels have to be created.
    const std::string nested = (root.path() / "data/prismo").string();
    files().setWritablePath(nested);
    EXPECT_EQ(files().getWritablePath(), nested + "/");
    EXPECT_TRUE(fs::is_directory(nested));
}

TEST_F(FileUtilsTest, AtomicWritesReplaceWholeFilesAndLeaveNothingBehind)
{
    const std::string path = root.str() + "save.dat";
    ASSERT_TRUE(files().writeStringToFile("first version, rather long", path));
    // The second text is shorter on purpose. Overwriting in place without truncating would leave
    // "secondversion, rather long".
    ASSERT_TRUE(files().writeStringToFile("second", path));
    EXPECT_EQ(readFile(path), "second");

    const std::vector<unsigned char> data = {0, 1, 2, 255, 0};
    ASSERT_TRUE(files().writeDataToFile(data, path));
    const std::string back = readFile(path);
    EXPECT_EQ(std::vector<unsigned char>(back.begin(), back.end()), data);

    // Empty content is a valid write: it leaves a file of zero bytes and neither fails nor removes
    // the file.
    ASSERT_TRUE(files().writeStringToFile("", path));
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(fs::file_size(path), 0u);

    // The iterator also lists names that start with a dot, so a hidden temporary would be counted
    // next to the one save file.
    int entries = 0;
    for (const auto& entry : fs::directory_iterator(root.path())) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1) << "temporary files were left in the directory";
}

// A process killed in the middle of a write leaves its temporary file behind; the
// next process's first write of that file clears it away, so strays never pile up.
// What is not a stray is left alone: a temporary a live writer holds, and anything
// someone else put at such a name.
TEST_F(FileUtilsTest, StrayTemporariesOfAKilledWriteAreClearedAndNothingElse)
{
    const std::string path = root.str() + "g23knssat2jhem";
    // A temporary is named after its target: a dot, the file's name, ".tmp", and usually a further
    // dot and suffix. The form without a suffix has to be cleared as well.
    const std::string killed = root.str() + ".g23knssat2jhem.tmp.k1lLed";
    const std::string olderVersion = root.str() + ".g23knssat2jhem.tmp";
    const std::string beingWritten = root.str() + ".g23knssat2jhem.tmp.L1veWr";
    const std::string otherFile = root.str() + ".zembla0.tmp.k1lLed";
    const std::string link = root.str() + ".g23knssat2jhem.tmp.l1nked";
    const std::string fifo = root.str() + ".g23knssat2jhem.tmp.f1f0ed";
    for (const std::string& stray : {killed, olderVersion, beingWritten, otherFile})
        std::ofstream(stray) << "half a sav";
    // This link has a temporary's name but points at the save itself, so it must be neither
    // removed nor followed.
    fs::create_symlink(path, link);
    // Opening a FIFO for reading normally waits for a writer, so the clearing must not hang on
    // this one.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // Another process's write in progress holds its file locked.
    const int live = ::open(beingWritten.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(live, 0);
    // A flock belongs to the open file, not to the process, so a separate open of the same file
    // conflicts with it even here. That lets this descriptor play the part of the other process.
    ASSERT_EQ(::flock(live, LOCK_EX), 0);

    ASSERT_TRUE(files().writeStringToFile("next save", path));
    ASSERT_TRUE(files().writeStringToFile("and another", path));
    ::close(live);
    EXPECT_EQ(readFile(path), "and another");
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(root.path())) names.insert(entry.path().filename());
    // Of the temporaries, the killed write's and the one without a suffix are gone. The locked
    // one, the other file's, the link and the FIFO remain.
    EXPECT_EQ(names,
              (std::set<std::string>{"g23knssat2jhem", ".g23knssat2jhem.tmp.L1veWr", ".zembla0.tmp.k1lLed",
                                     ".g23knssat2jhem.tmp.l1nked", ".g23knssat2jhem.tmp.f1f0ed"}));
    EXPECT_EQ(fs::read_symlink(link), fs::path(path));
}

// The file a data file's link ends at is the one replaced, through a chain of links,
// relative or not, and a dangling link names the file to make; a loop is refused.
TEST_F(FileUtilsTest, AWriteThroughLinksReplacesTheFileTheyEndAt)
{
    fs::create_directories(root.path() / "real");
    fs::create_directories(root.path() / "data");
    const fs::path real = root.path() / "real" / "save";
    std::ofstream(real) << "old";
    ASSERT_EQ(::chmod(real.c_str(), 0600), 0);
    fs::create_symlink(real, root.path() / "hop");
    // A relative link is resolved from the directory it lies in, so the chain runs from data/save
    // to hop in the root and on to real/save.
    fs::create_symlink("../hop", root.path() / "data" / "save");
    ASSERT_TRUE(files().writeStringToFile("new", root.str() + "data/save"));
    // Renaming a new file onto the given path would have replaced the link itself, so both links
    // are checked to be links still.
    EXPECT_TRUE(fs::is_symlink(root.path() / "data" / "save"));
    EXPECT_TRUE(fs::is_symlink(root.path() / "hop"));
    EXPECT_EQ(readFile(real), "new");
    struct stat info {};
    ASSERT_EQ(::stat(real.c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions, which the replacement has to
    // take over from the old file.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    fs::create_symlink("../real/not_yet", root.path() / "data" / "fresh");
    ASSERT_TRUE(files().writeStringToFile("first", root.str() + "data/fresh"));
    EXPECT_TRUE(fs::is_symlink(root.path() / "data" / "fresh"));
    EXPECT_EQ(readFile(root.path() / "real" / "not_yet"), "first");

    fs::create_symlink("loop_b", root.path() / "data" / "loop_a");
    fs::create_symlink("loop_a", root.path() / "data" / "loop_b");
    // Cleared first, so that the ELOOP checked below can only have been set by this write.
    errno = 0;
    EXPECT_FALSE(files().writeStringToFile("x", root.str() + "data/loop_a"));
    EXPECT_EQ(errno, ELOOP);
    EXPECT_TRUE(fs::is_symlink(root.path() / "data" / "loop_a"));
}

TEST_F(FileUtilsTest, AtomicWriteKeepsTheFilesPermissions)
{
    const std::string path = root.str() + "shared.txt";
    ASSERT_TRUE(files().writeStringToFile("a", path));
    // An atomic write puts a new file in the old one's place, so the mode 0640 survives only if it
    // is carried over.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(files().writeStringToFile("b", path));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(FileUtilsTest, FailedWritesReportFalseAndTouchNothing)
{
    // A write does not create missing directories, unlike setting the writable path.
    EXPECT_FALSE(files().writeStringToFile("x", root.str() + "no/such/dir/file.txt"));
    EXPECT_FALSE(files().writeStringToFile("x", root.str()));  // a directory, not a file name
    EXPECT_TRUE(fs::is_directory(root.path()));
    // An empty root shows that neither a temporary file nor part of the missing directory chain
    // was left behind.
    EXPECT_TRUE(fs::is_empty(root.path()));
}
