// The continue offer between the last ball lost and the game-over screen, on the
// desktop host's services: how the offer ends whatever the video reports, and what
// the game keeps of its result while the offer is up.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

#include "engine/io/user_default.h"
#include "game/app/game.h"
#include "game/app/game_over_analytics.h"
#include "game/app/game_scene.h"
#include "game/gameplay/gameplayb2d.h"
#include "game/platform/ad_manager.h"
#include "game/platform/native_helper.h"
#include "game/platform/platform_manager.h"
#include "game/screens/continue_layer.h"
#include "game/storage/game_save_data_model.h"
#include "game/storage/game_save_manager.h"
#include "host/game_screen_state.h"
#include "tests/host/game_run_fixture.h"
#include "tests/support/text_file.h"

namespace {

class ContinueOfferTest : public prismo::test::GameRunFixture {
protected:
    // A game started from the menu, scored `score` and lost its last ball with a
    // video ready: the offer is up.
    void untilOffer(int score, int oldBest = 0)
    {
        launch(7);
        ASSERT_TRUE(untilMenu());
        if (oldBest > 0) Game::setScore(oldBest, 0);
        tapAt(engine::Vec2(0.5f * kViewSize.width, 0.3f * kViewSize.height));
        ASSERT_TRUE(gameplay()->getState().is_started);
        // The video fetched at start is ready a second later.
        step(70);
        ASSERT_TRUE(host->isVideoReady());
        gameplay()->setScore(score);
        gameplay()->game_over();
        step();
        ASSERT_NE(offer(), nullptr);
    }
    static ContinueLayer* offer() { return main()->getContinueLayer(); }
    // The offer taken: the video plays.
    void watch()
    {
        tapButton(offer()->getPlayButton());
        ASSERT_TRUE(host->isShowingVideo());
        step(60);
    }
    // The video watched to its end, then shots at the wheel until one hits and its
    // prize joins the game.
    void takePrize()
    {
        watch();
        for (int frame = 0; frame < 300 && !offer()->isShootingEnabled(); ++frame) step();
        ASSERT_TRUE(offer()->isShootingEnabled());
        for (int shot = 0; shot < 5 && offer() && !offer()->isHit(); ++shot) {
            tapAt(engine::Vec2(0.5f * kViewSize.width, 0.5f * kViewSize.height));
            step(60);
        }
        step(180);
        ASSERT_EQ(offer(), nullptr) << "no shot hit the wheel";
        ASSERT_FALSE(gameplay()->getState().is_game_over);
    }
    int gameOverEvents() const
    {
        return prismo::test::linesHolding(dir.path() / "analytics.jsonl", {"\"GAME_OVER\"", "\"SCORE\""});
    }
    long long leaderboardBest() const
    {
        rapidjson::Document board;
        board.Parse(prismo::test::readText(dir.path() / "leaderboard.json").c_str());
        return board.IsObject() && board.HasMember("highscore") ? board["highscore"].GetInt64() : -1;
    }
};

// The best, the leaderboard and the game's analytics outlast the app, whether the
// offer is declined, taken, or never answered because the app closed on it.
TEST_F(ContinueOfferTest, AGamesResultIsKeptHoweverItsOfferEnds)
{
    enum class Ending { AppClosed, Declined, Taken };
    struct Case {
        const char* how;
        Ending ending;
        int gameOvers;  // the game-over events once the app has started again
    };
    const Case cases[] = {
        {"the app closed on the offer", Ending::AppClosed, 1},
        {"declined", Ending::Declined, 1},
        {"taken: the game goes on", Ending::Taken, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        for (const char* file : {"analytics.jsonl", "leaderboard.json"})
            std::filesystem::remove(dir.path() / file);
        untilOffer(5132, 5000);
        if (c.ending == Ending::Declined) tapButton(offer()->getNoThanksButton());
        if (c.ending == Ending::Taken) takePrize();
        step(30);

        for (int start = 0; start < 2; ++start) {
            launch(8);
            ASSERT_TRUE(untilMenu());
            EXPECT_EQ(Game::getScore(0), 5132);
            EXPECT_EQ(leaderboardBest(), 5132);
            EXPECT_EQ(gameOverEvents(), c.gameOvers) << "start " << start;
        }
    }
}

// However the video ends without its reward once the offer was taken (skipped, or
// ended by the host's ad network), the player is taken on to the game-over screen.
TEST_F(ContinueOfferTest, AVideoEndedWithoutRewardAfterTheOfferWasTakenEndsTheGame)
{
    struct Case {
        const char* how;
        bool byHost;
    };
    const Case cases[] = {{"skipped with the back key", false}, {"ended by the host", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        untilOffer(120);
        watch();
        if (c.byHost)
            PlatformManager::stopVideoAds();
        else
            input.pressKey(engine::KeyCode::KEY_BACK);
        step(30);
        EXPECT_FALSE(host->isShowingVideo());
        EXPECT_EQ(offer(), nullptr);
        EXPECT_NE(main()->getGameOverLayer(), nullptr);
        EXPECT_EQ(GameScreenState::screen(), "gameover");
    }
}

// Some ad networks say the video closed after they said it was watched: the prize
// is still the player's to shoot for.
TEST_F(ContinueOfferTest, AnEndedReportAfterTheWatchedVideoLeavesTheShootingOn)
{
    untilOffer(120);
    watch();
    // Said in the very frame the watched video was reported, before the screen heard of it.
    for (int frame = 0; frame < 300 && host->isShowingVideo(); ++frame) step();
    ASSERT_FALSE(host->isShowingVideo());
    NativeHelper::heyzapVideoCompleted("", VIDEO_STATE_ENDED);
    step(30);
    ASSERT_NE(offer(), nullptr);
    EXPECT_TRUE(offer()->isShootingEnabled());
    EXPECT_EQ(main()->getGameOverLayer(), nullptr);
}

// Killed between keeping the result and dropping the saved game: the start that
// follows reports the game as over, and its leftover save is not offered to resume.
TEST_F(ContinueOfferTest, AStartAfterAnUndecidedOfferReportsTheGameAndDropsItsLeftoverSave)
{
    GameOverAnalytics::hold(5132);
    SavedLevelInfo state;
    state.score = 4800;
    GameSaveManager::getInstance()->getDataModel()->storeGame({SavedBallRecord{}}, state);
    engine::UserDefault::getInstance().flush();

    launch(9);
    ASSERT_TRUE(untilMenu());
    EXPECT_EQ(GameScreenState::screen(), "menu");
    EXPECT_FALSE(GameSaveManager::getInstance()->game_save_available());
    EXPECT_EQ(prismo::test::linesHolding(dir.path() / "analytics.jsonl",
                                         {"\"GAME_OVER\"", "\"SCORE\"", "\"5000-6000\""}),
              1);
}

}  // namespace
