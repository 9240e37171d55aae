/*
 * Lets the automatic player run the game frame by frame and checks, by the names of the screens,
 * that it gets through whatever comes up. In each frame the player acts first, then the game
 * steps, then the screen is read and noted if it has changed. A launch takes a seed, which makes a
 * run repeatable, and the tests force the end of a game or open layers themselves to put the
 * player in a given spot.
 */
#include "host/autoplay_player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/app/game_scene.h"
#include "game/gameplay/gameplayb2d.h"
#include "host/game_screen_state.h"
#include "tests/host/game_run_fixture.h"

namespace {

class AutoplayPlayerTest : public prismo::test::GameRunFixture {
protected:
    // Frames of play; the screens passed through, each once in a row.
    void playFor(int frames)
    {
        for (int frame = 0; frame < frames; ++frame) {
            player.play();
            step();
            const std::string screen = GameScreenState::screen();
            // Repeats in a row are dropped but returns are kept: playing, playing, continue,
            // playing is noted as playing, continue, playing.
            if (screens.empty() || screens.back() != screen) screens.push_back(screen);
        }
    }

    // Frames of play until `screen` comes up; false when it does not within the limit.
    bool playUntil(const std::string& screen, int limit)
    {
        for (int frame = 0; frame < limit; ++frame) {
            // Looked at before playing, so a screen that is already up costs no frame.
            if (GameScreenState::screen() == screen) return true;
            playFor(1);
        }
        return false;
    }

    AutoplayPlayer player{input};
    std::vector<std::string> screens;
};

}  // namespace

TEST_F(AutoplayPlayerTest, ScoresEarlyAndTheSameWayForTheSameSeed)
{
    launch(1);
    ASSERT_TRUE(playUntil("playing", 600));
    int first = 0;
    // Two minutes at sixty frames a second, 7200 frames. Counting starts at 1, so the frame found
    // is also the number of frames the second run has to play.
    for (int frame = 1; frame <= 2 * 60 * 60 && first == 0; ++frame) {
        playFor(1);
        if (gameplay()->getScore() > 0) first = frame;
    }
    ASSERT_GT(first, 0) << "no score in the first two minutes";
    const int score = gameplay()->getScore();

    launch(1);
    // Both runs count from the moment the playing screen comes up, so the frames spent on the way
    // there do not enter the comparison.
    ASSERT_TRUE(playUntil("playing", 600));
    playFor(first);
    EXPECT_EQ(gameplay()->getScore(), score);
}

TEST_F(AutoplayPlayerTest, PlaysFromTheSplashThroughAContinueAndAGameOverIntoTheNextGame)
{
    launch(2);
    playFor(1);
    ASSERT_TRUE(playUntil("playing", 600));
    playFor(120);
    // Made signed because 5 is taken off below; with fewer than five balls an unsigned size would
    // wrap round to a huge number.
    const int before = static_cast<int>(gameplay()->getBalls().size());

    // The last ball goes with a video ready: the player takes the offer, watches, shoots.
    gameplay()->game_over();
    // The first end of a game leads to the offer to continue; the second, after that offer was
    // used, leads straight to the game over screen.
    ASSERT_EQ(GameScreenState::screen(), "continue");
    ASSERT_TRUE(playUntil("playing", 20 * 60)) << GameScreenState::screen();
    EXPECT_GT(static_cast<int>(gameplay()->getBalls().size()), before - 5) << "the prize balls joined";

    // The game ends for good; after a look at the score the player starts the next one.
    GameScene* ended = main();
    gameplay()->game_over();
    ASSERT_EQ(GameScreenState::screen(), "gameover");
    ASSERT_TRUE(playUntil("playing", 10 * 60)) << GameScreenState::screen();
    // The old pointer is compared, not followed, as the scene behind it may be gone by now.
    EXPECT_NE(main(), ended);
    EXPECT_EQ(screens, (std::vector<std::string>{"splash", "loading", "menu", "playing", "continue",
                                                 "playing", "gameover", "menu", "playing"}));
}

TEST_F(AutoplayPlayerTest, ResumesASavedGameAndClosesWhatIsInItsWay)
{
    launch(3);
    ASSERT_TRUE(playUntil("playing", 600));
    playFor(600);
    gameplay()->setScore(gameplay()->getScore() + 10);
    app->applicationDidEnterBackground();
    app->applicationWillEnterForeground();

    launch(4);
    ASSERT_TRUE(untilMenu());
    // A new launch comes up paused instead of in the menu, which shows that it found the game left
    // when the app went to the background.
    ASSERT_EQ(GameScreenState::screen(), "paused");
    main()->didSelect_menu_customize();
    main()->didSelect_menu_settings();
    main()->showExitLayer();
    ASSERT_EQ(GameScreenState::overlays(), (std::vector<std::string>{"pause", "shop", "settings", "exit"}));
    // The layers were opened on top of the pause, so the player has to close all three before it
    // can resume, within 1200 frames.
    ASSERT_TRUE(playUntil("playing", 20 * 60)) << GameScreenState::screen();
    EXPECT_TRUE(GameScreenState::overlays().empty());
}
