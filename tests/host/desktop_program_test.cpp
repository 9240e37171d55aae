/*
 * Plays the complete program for a fixed number of frames and judges it by the report it leaves,
 * its exit status and the files in its data directory. Input comes from a script whose lines give
 * a frame number and an action, and a fixed seed goes with each run, so a test can stop the same
 * session at different frames and compare. Runs within one test share a directory, so what one run
 * saves the next one finds.
 */
#include "host/desktop_program.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/io/file_utils.h"
#include "engine/io/user_default.h"
#include "game/app/game.h"
#include "game/app/space_director.h"
#include "game/storage/game_save_manager.h"
#include "tests/host/desktop_program_run.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_file.h"

namespace {

// The desktop program run headless and fast, as a person or a soak run would start
// it, ending with its report.
class DesktopProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so a build without the resources
        // reports these tests as skipped, not failed.
        if (!std::filesystem::exists(std::string(PRISMO_TEST_RESOURCES) + "/physics/physics.plist"))
            GTEST_SKIP() << "the game's resources are not built";
    }

    // Runs the program with `options` added to the usual ones; the report, parsed.
    rapidjson::Document run(std::vector<std::string> options, const std::string& script = {})
    {
        // With no script the option is left out altogether, not pointed at an empty file.
        if (!script.empty()) {
            std::ofstream(dir.str() + "input.txt") << script;
            options.insert(options.end(), {"--script", dir.str() + "input.txt"});
        }
        return prismo::test::runDesktopProgram(dir.str(), std::move(options), status);
    }

    // Each item must be a string, since GetString() is called without a check.
    static std::vector<std::string> names(const rapidjson::Value& list)
    {
        std::vector<std::string> out;
        for (const auto& item : list.GetArray()) out.emplace_back(item.GetString());
        return out;
    }

    // One directory for the whole test: saved games and settings last from run to run until the
    // test removes them.
    prismo::test::TempDir dir;
    // Starts as a failure value, so a status that was never set cannot pass for a clean exit.
    int status = -1;
};

// Where the controls are on a 540x960 screen, as fractions from its top-left corner:
// the pause button at the top left, the quit question's no and the pause screen's
// resume in the 9:16 box.
constexpr const char* kPauseButton = "0.1 0.03";
// On a 540x960 screen this is x 189, y 504; the no is at the same height at x 351.
constexpr const char* kQuitYes = "0.35 0.525";
constexpr const char* kQuitNo = "0.65 0.525";
constexpr const char* kResume = "0.5 0.749";

}  // namespace

TEST_F(DesktopProgramTest, APersonsFirstMinuteGoesFromTheSplashThroughPlayPauseAndTheQuitQuestion)
{
    // The menu comes up after half a second of splash and two of loading.
    const rapidjson::Document menu = run({"--frames", "100", "--seed", "1"});
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(menu.IsObject());
    // Frame 100 lies after the 30 frames of splash and before frame 150, when the loading ends.
    EXPECT_STREQ(menu["screen"].GetString(), "loading");
    EXPECT_EQ(names(menu["overlays"]), std::vector<std::string>{"loading"});

    const std::string script = std::string("# in the menu, the back key asks whether to quit\n") +
                               "200 key back\n"
                               "230 screenshot " +
                               dir.str() + "quit.png\n" + "240 tap " + kQuitNo + "\n" +
                               "# a tap on the field starts the game\n"
                               "280 tap 0.5 0.6\n"
                               "400 tap " +
                               kPauseButton + "\n" + "460 tap " + kResume + "\n" +
                               "# the back key pauses a game in play\n"
                               "560 key back\n";
    // Stops 60 frames after the back key at 560, long enough for the pause screen to be up.
    const rapidjson::Document end = run({"--frames", "620", "--seed", "1"}, script);
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(end.IsObject());
    EXPECT_STREQ(end["screen"].GetString(), "paused");
    EXPECT_EQ(names(end["overlays"]), std::vector<std::string>{"pause"});
    EXPECT_EQ(end["games_over"].GetInt(), 0);
    EXPECT_TRUE(end["scores"].IsArray());
    EXPECT_TRUE(std::filesystem::exists(dir.str() + "quit.png"));

    // The same run stopped while the quit question is up, and just after its no.
    EXPECT_EQ(names(run({"--frames", "230", "--seed", "1"}, script)["overlays"]),
              std::vector<std::string>{"exit"});
    // Ten frames after the tap on no and 30 before the tap that starts the game, so the bare menu
    // is what should be found.
    const rapidjson::Document afterNo = run({"--frames", "250", "--seed", "1"}, script);
    EXPECT_STREQ(afterNo["screen"].GetString(), "menu");
    EXPECT_TRUE(afterNo["overlays"].GetArray().Empty());
    // Resumed, the game plays on until the back key.
    EXPECT_STREQ(run({"--frames", "540", "--seed", "1"}, script)["screen"].GetString(), "playing");
}

TEST_F(DesktopProgramTest, QuittingOnTheQuestionsYesEndsTheRunAndReportsWhereTheGameStood)
{
    const std::string script = std::string("200 key back\n") + "240 tap " + kQuitYes + "\n";
    const rapidjson::Document end = run({"--frames", "1000", "--seed", "1"}, script);
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(end.IsObject());
    // The tap comes at frame 240 and the run was allowed 1000, so a count below 250 can only mean
    // that the tap ended it.
    EXPECT_LT(end["frames"].GetUint64(), 250u) << "the yes ends the run";
    EXPECT_STREQ(end["screen"].GetString(), "menu");
    // The question is still listed because the run ends with it on screen.
    EXPECT_EQ(names(end["overlays"]), std::vector<std::string>{"exit"});
    EXPECT_EQ(end["balls_in_play"].GetInt(), 51);
}

TEST_F(DesktopProgramTest, AHeadlessAutoplayedRunScoresAndReportsTheGame)
{
    const rapidjson::Document json = run({"--autoplay", "--seed", "1", "--frames", "600"});
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(json.IsObject());
    EXPECT_EQ(json["frames"].GetUint64(), 600u);
    EXPECT_TRUE(json["autoplay"].GetBool());
    EXPECT_GT(json["score"].GetInt(), 0);
    // Half a second of splash and two seconds of loading make 150 frames.
    EXPECT_GT(json["first_score_frame"].GetInt64(), 150) << "no play before the loading screen is gone";
    EXPECT_GT(json["balls_in_play"].GetInt(), 0);
    EXPECT_TRUE(json["lost_balls"].IsInt());
    EXPECT_FALSE(json["game_over"].GetBool());
    EXPECT_STREQ(json["screen"].GetString(), "playing");
    EXPECT_TRUE(json["best"].IsInt());
    EXPECT_TRUE(json["coins"].IsInt());
    EXPECT_TRUE(json["frame_time_p99_ms"].IsNumber());
    EXPECT_GT(json["draw_calls_per_frame"].GetDouble(), 0.0);
}

TEST_F(DesktopProgramTest, ClosingTheWindowKeepsTheGameForTheNextStartUnderResume)
{
    // The script closes the window at frame 880, before the 900 frames run out, so this run ends
    // by closing and not by its frame limit.
    const rapidjson::Document first = run({"--autoplay", "--seed", "3", "--frames", "900"}, "880 quit\n");
    ASSERT_GT(first["score"].GetInt(), 0);
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(std::filesystem::exists(dir.str() + "data/g23knssat2jhem"));

    const rapidjson::Document next = run({"--seed", "4", "--frames", "200"});
    ASSERT_EQ(status, 0);
    EXPECT_STREQ(next["screen"].GetString(), "paused");
    // This run has no autoplay and no script, so a score above zero can only come from the game
    // kept by the first run.
    EXPECT_GT(next["score"].GetInt(), 0);
}

TEST_F(DesktopProgramTest, TheQuitQuestionsYesGivesTheCloseNoticeAsClosingTheWindowDoes)
{
    struct Case {
        const char* how;
        std::string script;
    };
    const Case cases[] = {
        {"closing the window", "200 key back\n240 quit\n"},
        {"the quit question's yes", std::string("200 key back\n240 tap ") + kQuitYes + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Makes each case a first start. With the data kept, the second case would not be a first
        // session, and the event written by the first case would still be in the file.
        std::filesystem::remove_all(dir.str() + "data");
        // The first start on this machine: the close notice sends the first session's leave event.
        const rapidjson::Document end = run({"--frames", "1000", "--seed", "1"}, c.script);
        ASSERT_EQ(status, 0);
        EXPECT_LT(end["frames"].GetUint64(), 250u);
        // Exactly one such event is expected, so a notice given twice fails as surely as one not
        // given.
        EXPECT_EQ(prismo::test::linesHolding(dir.str() + "data/analytics.jsonl",
                                             {"\"FIRST_SESSION\"", "\"LEAVE_NO_GAMEOVER\""}),
                  1);
    }
}
