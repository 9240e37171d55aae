// The game struck down by SIGKILL at random moments of play and pauses, as a phone
// kills an app in the background: every next start must find its files whole and
// either resume the saved game or start a new one.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/input/event.h"
#include "engine/io/file_utils.h"
#include "engine/io/user_default.h"
#include "engine/platform/gl_view.h"
#include "engine/scene/label.h"
#include "game/app/game_scene.h"
#include "game/gameplay/gameplayb2d.h"
#include "game/screens/pause_layer.h"
#include "game/shop/shop_data_model.h"
#include "game/storage/game_save_data_model.h"
#include "game/storage/game_save_manager.h"
#include "game/storage/sp_user_default.h"
#include "game/ui/sp_button.h"
#include "host/autoplay_player.h"
#include "host/game_screen_state.h"
#include "tests/host/game_run_fixture.h"
#include "tests/support/killed_writer.h"
#include "tests/support/log_capture.h"

namespace {

class KilledGameTest : public prismo::test::GameRunFixture {
protected:
    // The child's life until the strike: a start, then slices of play, each one a
    // "write" the harness counts; now and then the app goes to the background or
    // the back key pauses, and the player resumes by itself.
    bool playSlice(int generation, std::uint32_t seed)
    {
        if (generation == 1) {
            launch(seed);
            if (!untilMenu()) return false;
        }
        for (int frame = 0; frame < 20; ++frame) {
            player.play();
            step();
        }
        if (generation % 5 == 0) {
            app->applicationDidEnterBackground();
            step();
            app->applicationWillEnterForeground();
        } else if (generation % 7 == 0) {
            input.pressKey(engine::KeyCode::KEY_BACK);
        }
        return true;
    }

    // Every file the game keeps reads back whole; the writer's own scratch copies
    // (hidden, ending in ".tmp") are not the game's files.
    void expectEveryFileReadable(int run)
    {
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            if (!entry.is_regular_file() || (name.front() == '.' && name.ends_with(".tmp"))) continue;
            std::ifstream in(entry.path());
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (name == "leaderboard.json") {
                rapidjson::Document json;
                json.Parse(text.c_str());
                EXPECT_FALSE(json.HasParseError()) << run << ": " << name;
            } else if (name == "analytics.jsonl") {
                std::istringstream lines(text);
                for (std::string line; std::getline(lines, line);) {
                    rapidjson::Document json;
                    json.Parse(line.c_str());
                    EXPECT_FALSE(json.HasParseError()) << run << ": " << name << ": " << line;
                }
            }
        }
        prismo::test::LogCapture log;
        engine::UserDefault::destroyInstance();
        const int launches = SPUserDefault::getInstance()->getIntegerForKey("Ses", 0);
        EXPECT_GT(launches, lastLaunches) << run << ": the settings lost their launch counter";
        lastLaunches = launches;
        GameSaveManager::destroyInstance();
        GameSaveManager::getInstance()->getDataModel();
        engine::RefPtr<ShopDataModel> shop(new ShopDataModel());
        shop->release();  // the pointer holds it
        shop->preload();
        EXPECT_EQ(log.count("invalida data"), 0) << run;
    }

    AutoplayPlayer player{input};
    int lastLaunches = 0;
};

}  // namespace

TEST_F(KilledGameTest, EveryStartAfterAKillResumesTheLastSaveOrStartsANewGame)
{
    std::mt19937 strikes(20261224);
    int resumed = 0;
    for (int run = 0; run < 100; ++run) {
        const std::uint32_t seed = 100 + run;
        // Right after a game was given up, some strikes come before the next one is paused.
        const int slices = run % 3 == 1 ? std::uniform_int_distribution<int>(1, 4)(strikes)
                                        : std::uniform_int_distribution<int>(5, 40)(strikes);
        const unsigned delay = std::uniform_int_distribution<unsigned>(0, 30000)(strikes);
        const prismo::test::KilledWriter strike = prismo::test::killWriterMidWrite(
            [&](int generation) { return playSlice(generation, seed); }, slices, delay);
        ASSERT_TRUE(strike.killed) << run;
        ASSERT_GE(strike.completed, 1) << run;

        expectEveryFileReadable(run);
        const bool saved = GameSaveManager::getInstance()->game_save_available();
        const int savedScore =
            saved ? GameSaveManager::getInstance()->getDataModel()->get_saved_level_info().score : 0;

        launch(seed + 1000);
        ASSERT_TRUE(untilMenu()) << run;
        if (saved) {
            ++resumed;
            EXPECT_EQ(GameScreenState::screen(), "paused") << run;
            ASSERT_NE(main()->getPauseLayer(), nullptr) << run;
            EXPECT_EQ(main()->getPauseLayer()->pauseTitle->getString(), "RESUME?") << run;
            EXPECT_EQ(gameplay()->getScore(), savedScore) << run;
        } else {
            EXPECT_EQ(GameScreenState::screen(), "menu") << run;
            EXPECT_EQ(gameplay()->getScore(), 0) << run;
        }
        EXPECT_FALSE(gameplay()->getState().is_started) << run;

        // Now and then the player gives the saved game up for a new one.
        if (saved && run % 3 == 0) {
            step(30);
            tapButton(main()->getPauseLayer()->restartButton);
            ASSERT_FALSE(GameSaveManager::getInstance()->game_save_available()) << run;
        }
    }
    // Both ways out were taken.
    EXPECT_GT(resumed, 0);
    EXPECT_LT(resumed, 100);
}
