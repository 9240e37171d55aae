/*
 * Runs the desktop program in this process with a full command line and checks its exit status and
 * the JSON report it writes. The singletons are cleared on both sides of the run, so it neither
 * inherits state from other tests nor leaves any behind.
 */
#include "host/gameplay_host.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/io/file_utils.h"
#include "engine/io/user_default.h"
#include "game/app/space_director.h"
#include "game/storage/game_save_manager.h"
#include "host/desktop_app.h"
#include "tests/support/temp_dir.h"

// The program as it is run for demos and soak runs: headless, fast, autoplayed.
TEST(GameplayHostTest, AHeadlessAutoplayedRunScoresAndReportsTheGame)
{
    if (!std::filesystem::exists(std::string(PRISMO_TEST_RESOURCES) + "/physics/physics.plist"))
        GTEST_SKIP() << "the game's resources are not built";
    prismo::test::TempDir dir;
    const std::string report = dir.str() + "report.json";
    SpaceDirector::destroyInstance();
    GameSaveManager::destroyInstance();
    const int status = DesktopApp::main(
        {"--headless", "--fast", "--autoplay", "--seed", "1", "--frames", "420", "--data-dir",
         dir.str() + "data", "--resources", PRISMO_TEST_RESOURCES, "--report", report},
        GameplayHost::configure);
    SpaceDirector::destroyInstance();
    GameSaveManager::destroyInstance();
    engine::FileUtils::destroyInstance();
    // Comes after the clean-up, so that a failed run still leaves no singletons for later tests.
    ASSERT_EQ(status, 0);

    std::ifstream in(report);
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document json;
    json.Parse(text.str().c_str());
    // A missing or broken report does not parse to an object. Stopping here matters because
    // RapidJSON asserts when a member is looked up in anything else.
    ASSERT_TRUE(json.IsObject()) << text.str();
    EXPECT_EQ(json["frames"].GetUint64(), 420u);
    EXPECT_TRUE(json["autoplay"].GetBool());
    EXPECT_GT(json["score"].GetInt(), 0);
    EXPECT_GT(json["first_score_frame"].GetInt64(), 0);
    EXPECT_GT(json["balls_in_play"].GetInt(), 0);
    // The number of lost balls, the best and the coins depend on how the run went, so only their
    // type is checked.
    EXPECT_TRUE(json["lost_balls"].IsInt());
    EXPECT_FALSE(json["game_over"].GetBool());
    EXPECT_TRUE(json["best"].IsInt());
    EXPECT_TRUE(json["coins"].IsInt());
    EXPECT_TRUE(json["frame_time_p99_ms"].IsNumber());
    EXPECT_GT(json["draw_calls_per_frame"].GetDouble(), 0.0);
}
