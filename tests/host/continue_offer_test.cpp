// The continue offer between the last ball lost and the game-over screen, on the
// desktop host's services: how the offer ends whatever the video reports.
#include <gtest/gtest.h>

#include "game/app/game_scene.h"
#include "game/gameplay/gameplayb2d.h"
#include "game/platform/ad_manager.h"
#include "game/platform/native_helper.h"
#include "game/platform/platform_manager.h"
#include "game/screens/continue_layer.h"
#include "host/game_screen_state.h"
#include "tests/host/game_run_fixture.h"

namespace {

class ContinueOfferTest : public prismo::test::GameRunFixture {
protected:
    // A game started from the menu, scored `score` and lost its last ball with a
    // video ready: the offer is up.
    void untilOffer(int score)
    {
        launch(7);
        ASSERT_TRUE(untilMenu());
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
};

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

}  // namespace
