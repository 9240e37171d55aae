/*
 * Runs the key-value store against a real file in a temporary directory. A test sets values
 * through store(), writes them with a flush or by destroying the instance, then reads them back
 * through a new instance, so it checks what reached the disk and not what was still in memory. The
 * store is a process-wide singleton that loads its file when the instance is made, which is why
 * the writable path has to be set before the first store() call. The later tests put damage,
 * refused reads, failed writes and a killed writer in the way of that path.
 */
#include "engine/io/user_default.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>

#include "engine/io/file_utils.h"
#include "engine/io/save_outcomes.h"
#include "tests/support/killed_writer.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unreadable_file.h"

namespace fs = std::filesystem;
using engine::FileUtils;
using engine::UserDefault;

namespace {

class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both singletons outlive a single test. They are dropped before the path is set, so the
        // store made by the first store() call loads from this test's directory.
        UserDefault::destroyInstance();
        FileUtils::destroyInstance();
        FileUtils::getInstance().setWritablePath(dir.str());
    }
    // Destroying the store writes its pending changes, so it happens here, while the member dir
    // still exists.
    void TearDown() override { UserDefault::destroyInstance(); }

    UserDefault& store() { return UserDefault::getInstance(); }
    // A fresh instance reading whatever the file holds now.
    UserDefault& reopen()
    {
        // This writes pending changes too, so a value set but not flushed also turns up in the new
        // instance. References to the old instance must not be used afterwards.
        UserDefault::destroyInstance();
        return UserDefault::getInstance();
    }
    // The parts are joined without a separator, so dir.str() has to end in a slash.
    std::string filePath() const { return dir.str() + UserDefault::fileName(); }

    prismo::test::TempDir dir;
};

// Large enough that a write takes a while, and different for every generation,
// so that a file mixing two writes cannot pass for either.
std::string payload(int generation)
{
    // For generation 40 this is "40:" and then 200001 times 'o', as 40 % 13 is 1 and 40 % 26 is
    // 14. Generations 26 apart share letter and length, and only the number in front tells them
    // apart.
    return std::to_string(generation) + ":" +
           std::string(200000 + generation % 13, static_cast<char>('a' + generation % 26));
}

}  // namespace

TEST_F(UserDefaultTest, AbsentKeysGiveTheDefaults)
{
    EXPECT_TRUE(store().getBoolForKey("b", true));
    EXPECT_FALSE(store().getBoolForKey("b"));
    EXPECT_EQ(store().getIntegerForKey("i", 17), 17);
    EXPECT_EQ(store().getFloatForKey("f", 2.5f), 2.5f);
    EXPECT_EQ(store().getStringForKey("s", "fallback"), "fallback");
    // Asking with a default must not store that default: no key appears and nothing is left to
    // write.
    EXPECT_FALSE(store().isDirty());
    EXPECT_TRUE(store().getKeys().empty());
}

TEST_F(UserDefaultTest, ValuesSurviveANewInstance)
{
    // The file is XML, where a parser may trim outer blanks, turn \r\n into \n, or take <, & and
    // quotes for markup. Each of these has to be escaped to come back unchanged.
    const std::string awkward = "  line one\nline two\r\n\t<&>\"' gr\u00fc\u00dfe  ";
    store().setBoolForKey("music", true);
    store().setBoolForKey("effects", false);
    // Spelled as a subtraction because 2147483648 does not fit an int, so the smallest int cannot
    // be written as one negated int literal.
    store().setIntegerForKey("coins", -2147483647 - 1);
    store().setIntegerForKey("best", 2147483647);
    // The comparison after the reload is exact, so the stored text needs enough digits to give
    // back the same float.
    store().setFloatForKey("volume", 0.1f);
    store().setFloatForKey("huge", std::numeric_limits<float>::max());
    store().setStringForKey("name", awkward);
    store().setStringForKey("empty", "");
    ASSERT_TRUE(store().flush());

    UserDefault& again = reopen();
    EXPECT_TRUE(again.getBoolForKey("music"));
    // The default is the opposite of the stored value, so a lost entry cannot pass for a kept one.
    EXPECT_FALSE(again.getBoolForKey("effects", true));
    EXPECT_EQ(again.getIntegerForKey("coins"), -2147483647 - 1);
    EXPECT_EQ(again.getIntegerForKey("best"), 2147483647);
    EXPECT_EQ(again.getFloatForKey("volume"), 0.1f);
    EXPECT_EQ(again.getFloatForKey("huge"), std::numeric_limits<float>::max());
    EXPECT_EQ(again.getStringForKey("name"), awkward);
    EXPECT_TRUE(again.hasKey("empty"));
    EXPECT_EQ(again.getStringForKey("empty", "x"), "");
    // Keys come back sorted, not in the order they were set: "music" went in first and stands
    // sixth.
    EXPECT_EQ(again.getKeys(), (std::vector<std::string>{"best", "coins", "effects", "empty", "huge", "music",
                                                         "name", "volume"}));
}

TEST_F(UserDefaultTest, EntriesAreTextsSharedByTheTypedAccessors)
{
    store().setIntegerForKey("n", 1);
    EXPECT_TRUE(store().getBoolForKey("n"));
    EXPECT_EQ(store().getStringForKey("n"), "1");
    // A number is read from the front of the text and the rest ignored, so this gives 42.
    store().setStringForKey("n", "42 apples");
    EXPECT_EQ(store().getIntegerForKey("n"), 42);
    // Beyond the int range the value stops at the limit instead of wrapping round.
    store().setStringForKey("n", "99999999999");
    EXPECT_EQ(store().getIntegerForKey("n"), std::numeric_limits<int>::max());
    // The largest float is about 3.4e38, so 1e60 reads as infinity.
    store().setStringForKey("n", "1e60");
    EXPECT_TRUE(std::isinf(store().getFloatForKey("n")));
    // A text without a number reads as 0 and false, not as the caller's 5 and true: defaults stand
    // in for absent keys only.
    store().setStringForKey("n", "pear");
    EXPECT_EQ(store().getIntegerForKey("n", 5), 0);
    EXPECT_FALSE(store().getBoolForKey("n", true));
    store().setBoolForKey("n", true);
    EXPECT_EQ(store().getStringForKey("n"), "true");
}

TEST_F(UserDefaultTest, DeletedKeysAreGoneAfterReload)
{
    store().setIntegerForKey("keep", 1);
    store().setIntegerForKey("drop", 2);
    store().flush();
    store().deleteValueForKey("drop");
    store().deleteValueForKey("never-there");
    EXPECT_EQ(store().getIntegerForKey("drop", -1), -1);
    store().flush();
    EXPECT_EQ(reopen().getIntegerForKey("drop", -1), -1);
    // store() now names the instance made by reopen(), so this value comes from the file as well.
    EXPECT_EQ(store().getIntegerForKey("keep"), 1);
}

TEST_F(UserDefaultTest, WritesHappenOnlyWhenSomethingChanged)
{
    store().flushIfDirty();
    EXPECT_FALSE(fs::exists(filePath()));

    store().setIntegerForKey("a", 1);
    EXPECT_TRUE(store().isDirty());
    EXPECT_FALSE(fs::exists(filePath())) << "setters must not write on their own";
    store().flushIfDirty();
    EXPECT_TRUE(fs::exists(filePath()));
    EXPECT_FALSE(store().isDirty());

    // Setting an equal value or deleting an absent key leaves the store clean, which spares
    // flushIfDirty() a needless write.
    store().setIntegerForKey("a", 1);  // the same value again
    EXPECT_FALSE(store().isDirty());
    store().deleteValueForKey("absent");
    EXPECT_FALSE(store().isDirty());
}

TEST_F(UserDefaultTest, PendingChangesAreWrittenWhenTheStoreGoesAndAtExit)
{
    store().setStringForKey("dropped", "kept");
    UserDefault::destroyInstance();
    EXPECT_EQ(store().getStringForKey("dropped"), "kept");

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        UserDefault::getInstance().setIntegerForKey("written-at-exit", 7);
        // std::exit runs the registered exit handlers, which _exit would skip.
        std::exit(0);  // no flush: the exit handler must write it
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The parent's own instance has no pending changes, so destroying it in reopen() does not
    // overwrite what the child wrote.
    EXPECT_EQ(reopen().getIntegerForKey("written-at-exit"), 7);
}

TEST_F(UserDefaultTest, ADamagedFileLoadsEmptyWithOneLogLineAndIsRewritten)
{
    store().setIntegerForKey("coins", 12);
    store().setStringForKey("name", "prism");
    store().flush();
    UserDefault::destroyInstance();
    std::string good;
    {
        std::ifstream in(filePath(), std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // In order: a file cut off before its end, an empty one, text that is not XML, a foreign root
    // element, and an entry with a key and nothing else.
    const std::string damaged[] = {
        good.substr(0, good.size() - 20),
        "",
        "coins=12",
        "<?xml version=\"1.0\"?><somethingElse/>",
        "<?xml version=\"1.0\"?><userDefault><entry key=\"a\"/></userDefault>",
    };
    for (const auto& content : damaged) {
        // The temporary stream closes at the end of the statement, so the content is on disk
        // before reopen() loads it.
        std::ofstream(filePath(), std::ios::binary | std::ios::trunc) << content;
        prismo::test::LogCapture log;
        UserDefault& loaded = reopen();
        EXPECT_TRUE(loaded.getKeys().empty()) << content;
        ASSERT_EQ(log.lines().size(), 1u) << content;
        EXPECT_NE(log.lines()[0].find(filePath()), std::string::npos);
        // What was in it is kept beside it, the newest damage only, and the line says where.
        const std::string copy = filePath() + ".damaged";
        // An empty file has nothing worth keeping, so no copy is expected for it.
        if (!content.empty()) {
            EXPECT_NE(log.lines()[0].find("kept in " + copy), std::string::npos) << log.lines()[0];
            std::ifstream in(copy, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
                      content);
        }
    }

    store().setIntegerForKey("coins", 3);
    store().flush();
    prismo::test::LogCapture log;
    EXPECT_EQ(reopen().getIntegerForKey("coins"), 3);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(UserDefaultTest, AStoreThatCannotBeReadIsKeptAndNeverWrittenOver)
{
    store().setIntegerForKey("best", 4321);
    store().setIntegerForKey("coins", 900);
    store().flush();
    UserDefault::destroyInstance();
    std::string good;
    {
        std::ifstream in(filePath(), std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    for (const auto& c : prismo::test::unreadableCases()) {
        SCOPED_TRACE(c.name);
        // The outcomes are shared by the whole process. Clearing them for each case lets the check
        // below expect exactly one failure, however many writes were refused.
        engine::SaveOutcomes::reset();
        prismo::test::makeUnreadable(c.kind, filePath(), good);
        prismo::test::LogCapture log;
        {
            // Root may read a file whatever its permission bits say, so the load has to run
            // without that privilege.
            prismo::test::UnprivilegedScope unprivileged(dir.path());
            UserDefault& loaded = reopen();
            EXPECT_TRUE(loaded.isKeptAsItIs());
            loaded.setIntegerForKey("coins", 5);
            EXPECT_EQ(loaded.getIntegerForKey("coins"), 5);  // the run plays on in memory
            EXPECT_FALSE(loaded.flush());
            loaded.flushIfDirty();
            // Destroyed inside the scope, so the last chance to write pending changes also comes
            // while the file is unreadable.
            UserDefault::destroyInstance();
        }
        ASSERT_GE(log.lines().size(), 1u);
        EXPECT_EQ(log.count("cannot read " + filePath()), 1);
        EXPECT_EQ(log.count("damaged"), 0);
        // Unreadable is not damaged: nothing is known about the content, so no copy is made and no
        // damage is reported.
        EXPECT_FALSE(fs::exists(filePath() + ".damaged"));
        ASSERT_EQ(engine::SaveOutcomes::failures().size(), 1u);
        // Here the old bytes are still behind the permission bits. Reading 900 and not 5 shows
        // that neither flush nor destruction replaced them.
        if (c.kind == prismo::test::Unreadable::PERMISSION_DENIED) {
            fs::permissions(filePath(), fs::perms::owner_read | fs::perms::owner_write);
            EXPECT_EQ(reopen().getIntegerForKey("best"), 4321);
            EXPECT_EQ(store().getIntegerForKey("coins"), 900);
            UserDefault::destroyInstance();
        }
    }
}

TEST_F(UserDefaultTest, AFailedWriteKeepsTheValuesAndLogsOnce)
{
    const std::string gone = dir.str() + "gone/";
    FileUtils::getInstance().setWritablePath(gone);
    UserDefault& moved = reopen();
    // Removed after the store has loaded, so that only the writes fail.
    fs::remove_all(gone);

    prismo::test::LogCapture log;
    moved.setIntegerForKey("coins", 9);
    EXPECT_FALSE(moved.flush());
    moved.flushIfDirty();
    moved.flushIfDirty();
    EXPECT_EQ(log.lines().size(), 1u);
    // The failed change stays pending, which lets a later flushIfDirty() succeed without the value
    // being set again.
    EXPECT_TRUE(moved.isDirty());
    EXPECT_EQ(moved.getIntegerForKey("coins"), 9);

    fs::create_directories(gone);
    moved.flushIfDirty();
    EXPECT_FALSE(moved.isDirty());
    EXPECT_EQ(reopen().getIntegerForKey("coins"), 9);
}

// A writer killed at an arbitrary moment of a long run of writes must leave a
// file that loads, holding one complete generation: the last one written or
// the one being written.
TEST_F(UserDefaultTest, AWriterKilledMidRunLeavesACompleteStore)
{
    // A complete generation 0 is on disk before the writer starts, so there is a valid file from
    // the beginning.
    store().setIntegerForKey("generation", 0);
    store().setStringForKey("payload", payload(0));
    ASSERT_TRUE(store().flush());
    UserDefault::destroyInstance();

    // Let a good number of writes complete, then strike while the next is under way.
    const prismo::test::KilledWriter writer = prismo::test::killWriterMidWrite(
        [](int generation) {
            UserDefault& store = UserDefault::getInstance();
            // Both keys carry the generation and go out in one flush, so a file mixing two writes
            // would show a number and a payload that disagree.
            store.setIntegerForKey("generation", generation);
            store.setStringForKey("payload", payload(generation));
            return store.flush();
        },
        40, 700);
    ASSERT_TRUE(writer.killed) << "the writer stopped by itself";
    const int completed = writer.completed;
    ASSERT_EQ(completed, 40);

    prismo::test::LogCapture log;
    UserDefault& loaded = reopen();
    // The message is evaluated only when the check fails, so lines()[0] is not reached for an
    // empty list.
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
    const int generation = loaded.getIntegerForKey("generation", -1);
    // The write under way may have finished before the kill, so the file can be ahead of the
    // completed count.
    EXPECT_GE(generation, completed);
    EXPECT_EQ(loaded.getStringForKey("payload"), payload(generation));
}
