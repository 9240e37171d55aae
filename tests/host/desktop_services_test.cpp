/*
 * Checks how the desktop leaderboard store and analytics log treat good, damaged and unreadable
 * files in a data directory. Each test points a service at a fresh temporary directory, drives it,
 * then compares what the service reports with what is on disk. A second service object on the same
 * directory plays the next run of the program, so what it knows can only have come from the file.
 * Where messages are counted, the LogCapture is created before the service so that nothing logged
 * during initialize() is missed.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/io/file_utils.h"
#include "host/desktop_analytics_logger.h"
#include "host/desktop_game_services.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unreadable_file.h"

namespace {

// Gives an empty string when the file cannot be opened, so a missing file shows up as a mismatch
// against the expected text.
std::string readFile(const std::filesystem::path& path)
{
    // Binary mode stops any translation of line ends, so the comparisons see the exact bytes,
    // final newline included.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Keeps callbacks in order of arrival, so comparing the vectors checks their number and order too.
// The board name is dropped; a submitted pair is the score and whether it was a new best.
struct Listener : GameServicesListener {
    std::vector<int> statuses;
    std::vector<std::pair<long long, bool>> submitted;
    void onConnectionStatusChanged(int status) override { statuses.push_back(status); }
    void onScoreSubmitted(const std::string&, long long score, bool newBest) override
    {
        submitted.emplace_back(score, newBest);
    }
};

TEST(DesktopGameServicesTest, SignInConnectsAtOnce)
{
    prismo::test::TempDir dir;
    DesktopGameServices services(dir.str());
    Listener listener;
    services.setListener(&listener);
    services.initialize();
    EXPECT_FALSE(services.isSignedIn());
    services.signIn();
    EXPECT_TRUE(services.isSignedIn());
    // Exactly one entry is expected, so a status sent already by initialize(), or sent twice by
    // signIn(), would fail here.
    EXPECT_EQ(listener.statuses, std::vector<int>{GameServicesClient::STATUS_CONNECTED});
}

TEST(DesktopGameServicesTest, KeepsTheBestScoreOfEachBoardAcrossRuns)
{
    prismo::test::TempDir dir;
    Listener listener;
    {
        // The inner scope ends the first run; listener is declared outside it because its record
        // is read afterwards.
        DesktopGameServices services(dir.str());
        services.setListener(&listener);
        services.initialize();
        services.submitScore("highscore", 120);
        services.submitScore("highscore", 80);
        // Equalling the best does not count as a new one: 120 is true the first time, false here,
        // and 80 in between is false as well. The 7 is true because each board has its own best.
        services.submitScore("highscore", 120);
        services.submitScore("weekly", 7);
    }
    EXPECT_EQ(listener.submitted,
              (std::vector<std::pair<long long, bool>>{{120, true}, {80, false}, {120, false}, {7, true}}));
    EXPECT_EQ(readFile(dir.path() / "leaderboard.json"), "{\"highscore\":120,\"weekly\":7}\n");

    DesktopGameServices again(dir.str());
    again.initialize();
    EXPECT_EQ(again.getBoards(), (DesktopGameServices::Boards{{"highscore", 120}, {"weekly", 7}}));
    DesktopGameServices::Boards shown;
    // The presenter writes into a local by reference, and the comparison follows straight after
    // the call, so the boards must be presented before showAllLeaderboards() returns.
    again.setPresenter([&](const DesktopGameServices::Boards& boards) { shown = boards; });
    again.showAllLeaderboards();
    EXPECT_EQ(shown, again.getBoards());
}

TEST(DesktopGameServicesTest, ABoardNameHoldingANulIsKeptWholeAcrossRuns)
{
    prismo::test::TempDir dir;
    // The doubled backslash puts the six-character JSON escape in the file, not a raw zero byte.
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // service opens it.
    std::ofstream(dir.path() / "leaderboard.json") << "{\"a\\u0000b\": 5, \"a\": 6}";
    // The explicit length 3 is needed: built from the bare literal, the string would end at the
    // NUL and become "a", the same key as the second board.
    const DesktopGameServices::Boards both{{std::string("a\0b", 3), 5}, {"a", 6}};
    {
        DesktopGameServices services(dir.str());
        services.initialize();
        EXPECT_EQ(services.getBoards(), both);
        // A new best makes the service rewrite the file, so the next run tests the writer's
        // handling of the NUL as well as the reader's.
        services.submitScore("weekly", 1);
    }
    DesktopGameServices again(dir.str());
    again.initialize();
    // Two boards from the original file plus "weekly". A name cut at the NUL would merge with "a"
    // and leave only two.
    EXPECT_EQ(again.getBoards().size(), 3u);
    EXPECT_EQ(again.getBoards().at(std::string("a\0b", 3)), 5);
    EXPECT_EQ(again.getBoards().at("a"), 6);
}

// `--data-dir data/` names a folder of the working directory, for the reads as for the
// writes; the engine's resource search paths have nothing to do with it.
TEST(DesktopGameServicesTest, ARelativeDataDirectoryKeepsItsBestsToo)
{
    prismo::test::TempDir dir;
    std::filesystem::create_directories(dir.path() / "data");
    std::ofstream(dir.path() / "data" / "leaderboard.json") << "{\"highscore\":99}\n";
    // As in the program, resources are looked up elsewhere.
    prismo::test::TempDir resources;
    engine::FileUtils::getInstance().setResourceRoot(resources.str());
    // The working directory belongs to the whole process, so it is remembered here and put back
    // before the checks.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    DesktopGameServices services("data/");
    services.initialize();
    // 50 is below the stored 99. Had the relative file not been found, 50 would be the first score
    // of an empty board, and both checks below would see it.
    services.submitScore("highscore", 50);
    std::filesystem::current_path(before);
    // Drops the resource root set above, which would otherwise stay in force for later tests.
    engine::FileUtils::destroyInstance();
    EXPECT_EQ(services.getBoards(), (DesktopGameServices::Boards{{"highscore", 99}}));
    EXPECT_EQ(readFile(dir.path() / "data" / "leaderboard.json"), "{\"highscore\":99}\n");
}

TEST(DesktopGameServicesTest, ADamagedFileReadsAsEmptyAndIsReplacedByTheNextBest)
{
    struct Case {
        const char* content;
        int logLines;
    };
    // The first two cases, cut-off JSON and an array at the top level, count as damaged: one log
    // entry and a copy set aside. The third is a well-formed object with a value that is no
    // number; that entry is ignored without a message, and no copy is looked for.
    const Case cases[] = {{"{\"highscore\": 12", 1}, {"[1, 2]", 1}, {"{\"highscore\": \"lots\"}", 0}};
    for (const auto& c : cases) {
        prismo::test::TempDir dir;
        std::ofstream(dir.path() / "leaderboard.json") << c.content;
        prismo::test::LogCapture log;
        DesktopGameServices services(dir.str());
        services.initialize();
        EXPECT_TRUE(services.getBoards().empty()) << c.content;
        EXPECT_EQ(log.count("leaderboard.json"), c.logLines) << c.content;
        // 5 becomes the best only because nothing was loaded, and saving it must produce a whole
        // new file with no trace of the old content.
        services.submitScore("highscore", 5);
        EXPECT_EQ(readFile(dir.path() / "leaderboard.json"), "{\"highscore\":5}\n");
        // What a damaged file held is kept beside it.
        if (c.logLines > 0) {
            EXPECT_EQ(readFile(dir.path() / "leaderboard.json.damaged"), c.content);
        }
    }
}

TEST(DesktopGameServicesTest, AFileThatCannotBeReadIsKeptAndNeverWrittenOver)
{
    for (const auto& c : prismo::test::unreadableCases()) {
        SCOPED_TRACE(c.name);
        prismo::test::TempDir dir;
        const std::filesystem::path path = dir.path() / "leaderboard.json";
        prismo::test::makeUnreadable(c.kind, path, "{\"highscore\":9000}\n");
        // symlink_status looks at the entry itself and does not follow a link, so a link replaced
        // by a plain file would be noticed below.
        const auto type = std::filesystem::symlink_status(path).type();
        prismo::test::LogCapture log;
        {
            prismo::test::UnprivilegedScope unprivileged(dir.path());
            DesktopGameServices services(dir.str());
            services.initialize();  // never waits on the FIFO nor reads /dev/zero to its end
            services.submitScore("highscore", 5);
            // The session still keeps bests in memory, starting from nothing: 5 stands although
            // the unreadable file may hold 9000.
            EXPECT_EQ(services.getBoards().at("highscore"), 5);
        }
        // One message for the failed read, and the later submitScore() must not add another of the
        // same kind.
        EXPECT_EQ(log.count("leaderboard: cannot read " + path.string()), 1);
        EXPECT_EQ(std::filesystem::symlink_status(path).type(), type);
        // Only in this case is the content compared. Read permission is given back first, since
        // the test itself could not open the file otherwise.
        if (c.kind == prismo::test::Unreadable::PERMISSION_DENIED) {
            std::filesystem::permissions(path, std::filesystem::perms::owner_read);
            EXPECT_EQ(readFile(path), "{\"highscore\":9000}\n");
        }
    }
}

TEST(DesktopGameServicesTest, AFailedWriteKeepsTheBestInMemoryAndLogsOnce)
{
    prismo::test::TempDir dir;
    const std::string missing = dir.str() + "gone/";  // a data directory that does not exist
    prismo::test::LogCapture log;
    DesktopGameServices services(missing);
    services.initialize();
    services.submitScore("highscore", 10);
    // Both 10 and 20 are new bests, so both would have to be saved, yet the count below allows a
    // single message for the pair.
    services.submitScore("highscore", 20);
    EXPECT_EQ(services.getBoards().at("highscore"), 20);
    EXPECT_EQ(log.count("could not write"), 1);
}

TEST(DesktopAnalyticsLoggerTest, AFifoOrADirectoryInPlaceOfTheLogNeitherBlocksNorBreaks)
{
    for (const auto kind : {prismo::test::Unreadable::FIFO, prismo::test::Unreadable::DIRECTORY,
                            prismo::test::Unreadable::LINK_TO_DEVICE}) {
        prismo::test::TempDir dir;
        prismo::test::makeUnreadable(kind, dir.path() / "analytics.jsonl", "");
        // Taken before the logger starts and compared at the end, to show that the entry was
        // neither removed nor replaced by an ordinary file.
        const auto type = std::filesystem::symlink_status(dir.path() / "analytics.jsonl").type();
        prismo::test::LogCapture log;
        DesktopAnalyticsLogger logger(dir.str());
        logger.initialize();
        logger.logEvent("GAME_OVER", "SCORE", "0-100", 0);  // returns at once, nobody reading
        // The second event fails like the first, but the count below stays at 1.
        logger.logEvent("GAME_OVER", "SCORE", "0-100", 0);
        EXPECT_EQ(log.count("analytics: could not append to"), 1);
        EXPECT_EQ(std::filesystem::symlink_status(dir.path() / "analytics.jsonl").type(), type);
    }
}

TEST(DesktopAnalyticsLoggerTest, AppendsOneJsonLinePerEvent)
{
    prismo::test::TempDir dir;
    DesktopAnalyticsLogger logger(dir.str());
    logger.initialize();
    logger.logEvent("AD_STATS", "VIDEO_AD_BALL", "Watched", 0);
    logger.logEvent("GAME_OVER", "SCORE", "0-100", 0);
    // Quotes and backslashes must be escaped to keep the line valid JSON. The byte 0xFF cannot
    // occur in UTF-8, and is expected back as the replacement character U+FFFD, the bytes EF BF
    // BD.
    logger.logEvent("ODD", "quote \" and \\ slash", "bad \xFF byte", -3);

    // The logger is still alive here, so the events must have reached the file without waiting for
    // its destructor.
    std::ifstream in(dir.path() / "analytics.jsonl");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // Has to be fatal, because the loop below indexes expected with the line number and the array
    // has three entries.
    ASSERT_EQ(lines.size(), 3u);
    struct Expected {
        const char* category;
        const char* action;
        const char* label;
        int value;
    };
    const Expected expected[] = {{"AD_STATS", "VIDEO_AD_BALL", "Watched", 0},
                                 {"GAME_OVER", "SCORE", "0-100", 0},
                                 {"ODD", "quote \" and \\ slash", "bad \xEF\xBF\xBD byte", -3}};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        rapidjson::Document event;
        event.Parse(lines[i].c_str());
        ASSERT_FALSE(event.HasParseError()) << lines[i];
        EXPECT_STREQ(event["category"].GetString(), expected[i].category);
        EXPECT_STREQ(event["action"].GetString(), expected[i].action);
        EXPECT_STREQ(event["label"].GetString(), expected[i].label);
        EXPECT_EQ(event["value"].GetInt(), expected[i].value);
        EXPECT_GT(event["time"].GetInt64(), 1600000000);
    }
}

}  // namespace
