// A game that ended on the continue offer, the program then closed or killed while
// the offer is up: the next start shows the game's score as the best, the leaderboard
// file holds it and the game's analytics are written, as if the player had declined.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/io/file_utils.h"
#include "engine/io/user_default.h"
#include "game/app/game.h"
#include "game/storage/game_save_data_model.h"
#include "game/storage/game_save_manager.h"
#include "game/storage/sp_user_default.h"
#include "tests/program/program_support.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_file.h"

namespace {

namespace fs = std::filesystem;

// The offer opens a few seconds into the resumed game, once its ball is lost, and
// its timer gives the player eight more.
constexpr int kOfferShown = 500;
constexpr int kOldBest = 5000;
constexpr int kScore = 5132;

class EndedOnTheOfferTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!fs::exists(std::string(PRISMO_TEST_RESOURCES) + "/physics/physics.plist"))
            GTEST_SKIP() << "the game's resources are not built";
    }

    // A player with an old best on the leaderboard too, and a game of theirs saved
    // with one ball left.
    void prepare(const fs::path& data)
    {
        fs::create_directories(data);
        engine::FileUtils::getInstance().setWritablePath(data.string() + "/");
        Game::setScore(kOldBest, 0);
        SPUserDefault::getInstance()->setIntegerForKey("Ses", 5);
        engine::UserDefault::destroyInstance();
        GameSaveDataModel saved(GameSaveDataModel::kFileName);
        saved.preload();
        SavedLevelInfo state;
        state.score = kScore;
        saved.storeGame({SavedBallRecord{}}, state);
        engine::FileUtils::destroyInstance();
        std::ofstream(data / "leaderboard.json") << "{\"highscore\":" << kOldBest << "}\n";
    }

    // The program on `data`, resuming the saved game and touching the field to play
    // it, with `script` after that.
    std::vector<std::string> program(const fs::path& data, const std::string& script, int frames)
    {
        const fs::path input = dir.path() / "input.txt";
        std::ofstream(input) << "200 tap 0.5 0.749\n300 tap 0.5 0.7\n" << script;
        return {PRISMO_PROGRAM,
                "--headless",
                "--fast",
                "--seed",
                "5",
                "--frames",
                std::to_string(frames),
                "--data-dir",
                data.string(),
                "--script",
                input.string(),
                "--report",
                report().string()};
    }
    fs::path report() const { return dir.path() / "report.json"; }

    prismo::test::TempDir dir;
};

TEST_F(EndedOnTheOfferTest, TheNextStartKeepsTheResultOfAGameClosedOrKilledWhileTheOfferIsUp)
{
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed" : "closed");
        const fs::path data = dir.path() / (killed ? "killed" : "closed");
        prepare(data);
        if (killed) {
            // Sent to the background while the offer is up, where nothing moves on, and
            // killed there, as a phone kills an app it no longer shows.
            const fs::path shot = dir.path() / "offer.png";
            const int pid = prismo::test::startProgram(
                program(data,
                        std::to_string(kOfferShown) + " screenshot " + shot.string() + "\n" +
                            std::to_string(kOfferShown + 1) + " background\n",
                        100000000));
            ASSERT_GT(pid, 0);
            for (int waited = 0; waited < 6000 && !fs::exists(shot); ++waited) ::usleep(10000);
            const bool reached = fs::exists(shot);
            ::kill(pid, SIGKILL);
            EXPECT_EQ(prismo::test::waitForProgram(pid), 128 + SIGKILL);
            ASSERT_TRUE(reached) << "the run never reached frame " << kOfferShown;
        } else {
            const auto run = prismo::test::runProgram(
                program(data, std::to_string(kOfferShown) + " quit\n", kOfferShown + 100));
            ASSERT_EQ(run.status, 0) << run.output;
            const rapidjson::Document closed = prismo::test::readReport(report());
            ASSERT_TRUE(closed.HasMember("screen"));
            ASSERT_STREQ(closed["screen"].GetString(), "continue") << "the window closed away from the offer";
            ASSERT_EQ(closed["score"].GetInt(), kScore);
        }

        const auto next = prismo::test::runProgram(program(data, "", 160));
        ASSERT_EQ(next.status, 0) << next.output;
        const rapidjson::Document start = prismo::test::readReport(report());
        EXPECT_STREQ(start["screen"].GetString(), "menu") << "the game ended: there is nothing to resume";
        EXPECT_EQ(start["best"].GetInt(), kScore);
        const rapidjson::Document board = [&] {
            rapidjson::Document json;
            json.Parse(prismo::test::readText(data / "leaderboard.json").c_str());
            return json;
        }();
        ASSERT_TRUE(board.IsObject() && board.HasMember("highscore"));
        EXPECT_EQ(board["highscore"].GetInt64(), kScore);
        EXPECT_EQ(prismo::test::linesHolding(data / "analytics.jsonl",
                                             {"\"GAME_OVER\"", "\"SCORE\"", "\"5000-6000\""}),
                  1);
    }
}

}  // namespace
