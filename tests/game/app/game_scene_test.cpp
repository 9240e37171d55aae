/*
 * Plays the main scene from the outside: touches, back-key presses, video reports and stretches of
 * simulated time go in, and the tests read the layers, the stored best and save, and the recorded
 * host calls, leaderboard submissions and analytics events that come out. A typical test prepares
 * the stored values and video readiness, calls build(), starts a game at a chosen score, loses or
 * pauses it, then follows the layer that opens. Stored values carry over from one build() to the
 * next within a test, which is how the resume and repeated-game cases work. Restarting replaces
 * the scene, so main() has to be asked again afterwards.
 */
#include "game/app/game_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "engine/base/random.h"
#include "engine/platform/open_url.h"
#include "engine/render/null/null_backend.h"
#include "engine/render/renderer.h"
#include "engine/scene/label.h"
#include "engine/scene/text_atlas.h"
#include "game/app/game.h"
#include "game/gameplay/ball.h"
#include "game/gameplay/bounce_platform.h"
#include "game/gameplay/gameplayb2d.h"
#include "game/platform/ad_manager.h"
#include "game/platform/game_services_client.h"
#include "game/screens/additional_balls_button.h"
#include "game/screens/continue_layer.h"
#include "game/screens/exit_layer.h"
#include "game/screens/game_over_layer.h"
#include "game/screens/hud_layer.h"
#include "game/screens/pause_layer.h"
#include "game/screens/settings_layer.h"
#include "game/screens/tutorial_layer.h"
#include "game/storage/game_save_manager.h"
#include "game/storage/sp_user_default.h"
#include "game/ui/sp_button.h"
#include "tests/game/app/main_scene_fixture.h"

namespace {

using prismo::test::MainSceneFixture;

// Combines the fixture's basic actions into whole episodes. The helpers look up the scene and
// gameplay layer on each call instead of keeping pointers, so they still work after a test builds
// or restarts another scene.
class MainSceneTest : public MainSceneFixture {
protected:
    static float platformX() { return gameplay()->getPlatform()->getPositionX(); }

    // A drag across the screen at a height (fractions of the screen from the bottom left).
    void dragAt(float y, float from = 0.3f, float to = 0.7f)
    {
        touch(Phase::BEGAN, engine::Vec2(from * kViewSize.width, y * kViewSize.height));
        touch(Phase::MOVED, engine::Vec2(to * kViewSize.width, y * kViewSize.height));
        // The finger is still down during these steps, so a platform that follows the touch has
        // time to move before the drag ends.
        step(5);
        touch(Phase::ENDED, engine::Vec2(to * kViewSize.width, y * kViewSize.height));
    }

    // A game in progress with `score`, as the gameplay layer keeps it.
    void playTo(int score)
    {
        // The game is started first and its score replaced afterwards. Tests about the score label
        // report the change themselves through gameplay_score_didchange().
        startGame();
        gameplay()->setScore(score);
    }

    // A game of `score` points that went to the background: the next build brings it back.
    void leaveAGameOf(int score)
    {
        // Needs an empty save store: with a saved game present, build() would open it paused under
        // "RESUME?" instead of giving a fresh menu to start from.
        build();
        playTo(score);
        run(1.f);
        main()->pause_game_on_system_requare();
    }

    // Counts calls by name over everything the host has recorded so far. A test that wants only
    // the calls of one action has to clear host->calls beforehand.
    int hostCalls(const std::string& name) const
    {
        return static_cast<int>(std::count_if(host->calls.begin(), host->calls.end(),
                                              [&](const auto& call) { return call.name == name; }));
    }

    // From the continue offer's play button to the prize joining the game: the video
    // is watched, the wheel turns, one tap shoots.
    void takeContinue()
    {
        ContinueLayer* offer = main()->getContinueLayer();
        // A failed ASSERT leaves only this helper, not the test that called it, so the caller's
        // own checks still run afterwards.
        ASSERT_NE(offer, nullptr);
        tapButton(offer->getPlayButton());
        reportVideo(VIDEO_STATE_COMPLETED);
        // The scene acts on a video report after a quarter of a second; 0.3 s gets past that wait,
        // and the wheel must then accept shots.
        run(0.3f);
        ASSERT_TRUE(offer->isShootingEnabled());
        // A shot can miss, so up to five are tried, one second apart. The scene is asked for its
        // layer before `offer` is read: once the offer has closed, the short-circuit keeps the old
        // pointer from being used. The assertion after the loop relies on the same order.
        for (int shot = 0; shot < 5 && main()->getContinueLayer() && !offer->isHit(); ++shot) {
            tapAt(0.5f, 0.5f);
            run(1.f);
        }
        ASSERT_TRUE(main()->getContinueLayer() == nullptr || offer->isHit()) << "no shot hit the wheel";
        // Gives the hit time to play out, so that the offer closes and the prize balls are in the
        // game when the caller looks.
        run(3.f);
    }
};

}  // namespace

// The heights bracket the strips' edges: 0.049 and 0.951 still count as margin, while the drag at
// 0.06 starts the game. The bottom edge therefore lies somewhere between 0.049 and 0.06 of the
// screen height.
TEST_F(MainSceneTest, TouchesStartingInTheTopOrBottomStripNeitherStartTheGameNorMoveThePlatform)
{
    build();
    const float x = platformX();
    for (const float y : {0.02f, 0.049f, 0.951f, 0.98f}) {
        dragAt(y);
        EXPECT_FALSE(gameplay()->getState().is_started) << y;
        EXPECT_FLOAT_EQ(platformX(), x) << y;
    }
    dragAt(0.06f);
    EXPECT_TRUE(gameplay()->getState().is_started);
    EXPECT_NE(platformX(), x);

    // During play as well: a drag along the bottom margin leaves the platform be,
    // also when the finger's last touch on the field was cut short by the app leaving.
    dragAt(0.5f, 0.7f, 0.4f);
    const float moved = platformX();
    // Dragging both left and right matters: a platform already resting against one side could not
    // show a wrong move in that direction, but would show it in the other.
    for (const auto& [from, to] : {std::pair{0.5f, 0.2f}, std::pair{0.5f, 0.8f}}) {
        dragAt(0.02f, from, to);
        EXPECT_FLOAT_EQ(platformX(), moved);
    }
    // This touch ends with CANCELLED and no ENDED follows. If the scene went on treating it as
    // held, the margin drags below would move the platform. The reference position is read after
    // the cancel because the touch on the field may itself have moved it.
    touch(Phase::BEGAN, engine::Vec2(0.5f * kViewSize.width, 0.5f * kViewSize.height));
    touch(Phase::CANCELLED, engine::Vec2(0.5f * kViewSize.width, 0.5f * kViewSize.height));
    step(5);
    const float cancelled = platformX();
    for (const auto& [from, to] : {std::pair{0.5f, 0.2f}, std::pair{0.5f, 0.8f}}) {
        dragAt(0.02f, from, to);
        EXPECT_FLOAT_EQ(platformX(), cancelled);
    }
}

TEST_F(MainSceneTest, TheFirstTouchOnTheFieldTurnsTheMenuIntoTheGame)
{
    build();
    SPButton* gear = main()->getSettingsButton();
    ASSERT_TRUE(gear->isVisible());
    startGame();
    EXPECT_TRUE(gameplay()->getState().is_started);
    // Visibility and activity are checked separately, since a button that is merely hidden could
    // still take touches meant for the field.
    EXPECT_FALSE(gear->isVisible());
    EXPECT_FALSE(gear->isActive());
    EXPECT_TRUE(main()->getHud()->getPauseButton()->isActive());
}

TEST_F(MainSceneTest, TheScoreTurnsGoldPastTheOldBestAndStaysGold)
{
    // The best has to be stored before build(), because the game measures itself against the value
    // it started with. With 100 stored, a score of 100 stays white, 101 turns gold, and a later
    // report of 50 does not turn it back.
    Game::setScore(100, 0);
    build();
    playTo(0);
    engine::Label* label = main()->getHud()->getScoreLabel();
    const engine::Color3B white = label->getColor();
    main()->gameplay_score_didchange(100);
    EXPECT_EQ(label->getString(), "100");
    EXPECT_EQ(label->getColor(), white) << "level with the best is not past it";
    main()->gameplay_score_didchange(101);
    EXPECT_EQ(label->getColor(), (engine::Color3B{254, 221, 51}));
    main()->gameplay_score_didchange(50);
    EXPECT_EQ(label->getColor(), (engine::Color3B{254, 221, 51}));
}

// With no earlier best there is nothing to beat, so 40 points leave the label white. The score is
// then put back to 0 before the loss: what gets submitted is the score at the end, 0, not the 40
// reported on the way.
TEST_F(MainSceneTest, TheFirstGameEverNeverTurnsGoldAndItsGameOverStoresEvenAZeroBest)
{
    build();
    playTo(0);
    main()->gameplay_score_didchange(0);
    const engine::Color3B white = main()->getHud()->getScoreLabel()->getColor();
    gameplay()->setScore(40);
    main()->gameplay_score_didchange(40);
    EXPECT_EQ(main()->getHud()->getScoreLabel()->getColor(), white);

    gameplay()->setScore(0);
    loseGame();
    ASSERT_NE(main()->getGameOverLayer(), nullptr);
    EXPECT_EQ(Game::getScore(0), 0);
    ASSERT_EQ(services->submitted.size(), 1u);
    EXPECT_EQ(services->submitted[0].leaderboard, "highscore");
    EXPECT_EQ(services->submitted[0].score, 0);
}

// A pause keeps the score as the best so far; the label still measures the game
// against the best it started with.
TEST_F(MainSceneTest, APauseLeavesTheGoldToTheBestTheGameStartedWith)
{
    // The first row pauses at 40, which stores 40 as the best; 41 then beats the stored value but
    // must stay white, because the game began without a best. In the second row the pause at 40
    // leaves the best at 100, and 101 turns the label gold.
    struct Case {
        const char* name;
        int best;
        int scoreAtPause;
        int scoreAfter;
        bool gold;
    };
    const Case cases[] = {
        {"the first game ever", 0, 40, 41, false},
        {"a game under an older best", 100, 40, 101, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pause in the previous round left a saved game, and build() would restore it. The
        // best is overwritten for the same reason: the first round leaves 40 behind.
        GameSaveManager::getInstance()->game_save_clear();
        Game::setScore(c.best, 0);
        build();
        playTo(c.scoreAtPause);
        main()->gameplay_score_didchange(c.scoreAtPause);
        engine::Label* label = main()->getHud()->getScoreLabel();
        const engine::Color3B white = label->getColor();
        tapButton(main()->getHud()->getPauseButton());
        ASSERT_NE(main()->getPauseLayer(), nullptr);
        // The pause may raise the best but not lower it: max(0, 40) gives 40 and max(100, 40)
        // gives 100.
        EXPECT_EQ(Game::getScore(0), std::max(c.best, c.scoreAtPause));
        run(0.2f);
        tapButton(main()->getPauseLayer()->resumeButton);
        // Tapping resume does not release the game at once; it stays paused until the pause screen
        // has faded, which one second covers.
        run(1.f);
        ASSERT_FALSE(gameplay()->getState().is_paused);
        gameplay()->setScore(c.scoreAfter);
        main()->gameplay_score_didchange(c.scoreAfter);
        EXPECT_EQ(label->getColor(), (c.gold ? engine::Color3B{254, 221, 51} : white));
    }
}

TEST_F(MainSceneTest, TheFingerHintGoesAtTheFirstScore)
{
    build();
    playTo(0);
    HudLayer* hud = main()->getHud();
    main()->gameplay_score_didchange(0);
    EXPECT_FALSE(hud->getFingerHidden()) << "restoring a game reports its score without a scoring hit";
    // The number of scoring hits, not the score itself, decides whether the hint goes, so it has
    // to be raised before the change is reported.
    gameplay()->setScoreIncreasedTimes(1);
    main()->gameplay_score_didchange(2);
    EXPECT_TRUE(hud->getFingerHidden());
}

// The best of 30 is beaten by 75, so the same number should reach the screen, the store and the
// leaderboard. The finished game's save must be gone too, or the next build would offer to resume
// it.
TEST_F(MainSceneTest, AGameOverShowsTheScoreStoresANewBestAndBindsTheScreensButtons)
{
    Game::setScore(30, 0);
    build();
    playTo(75);
    loseGame();
    GameOverLayer* over = main()->getGameOverLayer();
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(over->getFinalScore(), 75);
    EXPECT_EQ(Game::getScore(0), 75);
    EXPECT_FALSE(GameSaveManager::getInstance()->game_save_available());
    ASSERT_EQ(services->submitted.size(), 1u);
    EXPECT_EQ(services->submitted[0].score, 75);
    EXPECT_FALSE(main()->getHud()->getPauseButton()->isVisible());

    // A second report of the same game over opens nothing more.
    main()->gameplay_gameover();
    EXPECT_EQ(main()->getGameOverLayer(), over);
    EXPECT_EQ(services->submitted.size(), 1u);

    run(1.f);  // the buttons pop in
    // The middle place holds one of three buttons, drawn at random, so the test taps whichever is
    // visible before going on to the leaderboards button.
    tapButton(over->facebookButton->isVisible()    ? over->facebookButton
              : over->instagramButton->isVisible() ? over->instagramButton
                                                   : over->rateButton);
    tapButton(over->leaderboardsButton);
    EXPECT_EQ(services->signIns, 1) << "no account yet: the leaderboards button signs in";
    EXPECT_EQ(services->leaderboardsShown, 0);
    tapButton(over->leaderboardsButton);
    EXPECT_EQ(services->leaderboardsShown, 1);

    // The restart replaces the scene, so from here on `over` belongs to the old one and the checks
    // ask main() afresh.
    tapButton(over->playButton);
    ASSERT_NE(main(), nullptr);
    EXPECT_EQ(main()->getGameOverLayer(), nullptr);
    EXPECT_FALSE(gameplay()->getState().is_started);
}

TEST_F(MainSceneTest, TheSocialButtonsOfTheGameOverScreenOpenTheirPages)
{
    build();
    playTo(5);
    loseGame();
    GameOverLayer* over = main()->getGameOverLayer();
    run(1.f);
    // One of the three is shown at a time; each asks the host for its own page.
    struct Case {
        SPButton* button;
        const char* method;
    };
    for (const Case& c :
         {Case{over->facebookButton, "open_facebook"}, Case{over->instagramButton, "open_instagram"}}) {
        // The buttons share one place on the screen, so tapping where a hidden one lies would land
        // on the visible one and count a call for the wrong page.
        if (!c.button->isVisible()) continue;
        tapButton(c.button);
        EXPECT_EQ(hostCalls(c.method), 1) << c.method;
    }
}

TEST_F(MainSceneTest, TheRateButtonOpensTheStorePageAndNothingElse)
{
    std::vector<std::string> opened;
    // Takes the place of the real opener, so the tap only records its address and reports success.
    engine::URLOpener previous = engine::setURLOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    // The middle button is drawn at random: play games until the rating one comes up.
    engine::random::seed(11);
    GameOverLayer* over = nullptr;
    for (int game = 0; game < 30; ++game) {
        build();
        playTo(5);
        loseGame();
        over = main()->getGameOverLayer();
        ASSERT_NE(over, nullptr);
        if (over->rateButton->isVisible()) break;
    }
    ASSERT_TRUE(over->rateButton->isVisible());
    run(1.f);
    tapButton(over->rateButton);
    EXPECT_EQ(opened, std::vector<std::string>{Game::kStorePageLink});
    // The hidden social buttons share its place: a tap on it reaches neither.
    EXPECT_EQ(hostCalls("open_facebook"), 0);
    EXPECT_EQ(hostCalls("open_instagram"), 0);
    // The lambda refers to `opened`, a local of this test, so the earlier opener is put back
    // before that vector goes away.
    engine::setURLOpener(std::move(previous));
}

TEST_F(MainSceneTest, AContinueIsOfferedOncePerGame)
{
    // A ready video is what makes the lost game lead to the continue offer; the tests that leave
    // this out go straight to the game-over screen.
    videoReady(true);
    build();
    playTo(60);
    loseGame();
    ASSERT_NE(main()->getContinueLayer(), nullptr);
    EXPECT_EQ(main()->getGameOverLayer(), nullptr);
    EXPECT_TRUE(events().empty()) << "the game is not over until the offer is decided";
    // The best is kept at once, whatever becomes of the offer.
    EXPECT_EQ(Game::getScore(0), 60);
    ASSERT_EQ(services->submitted.size(), 1u);
    EXPECT_EQ(services->submitted[0].score, 60);

    // The count is taken while the offer is open, so the increase checked below comes from the
    // prize balls joining the field.
    const std::size_t balls = gameplay()->getBalls().size();
    takeContinue();
    EXPECT_EQ(main()->getContinueLayer(), nullptr);
    EXPECT_FALSE(gameplay()->getState().is_game_over);
    EXPECT_GT(gameplay()->getBalls().size(), balls);
    const std::vector<std::string> sounds = played();
    EXPECT_NE(
        std::find_if(sounds.begin(), sounds.end(),
                     [](const std::string& s) { return s.find("chance_balls_expl") != std::string::npos; }),
        sounds.end());

    // The same game ends again: straight to the game-over screen, the video ready or not.
    const int score = gameplay()->getScore();
    // The game runs on after the prize is won and balls may score in the meantime, so the final
    // screen is compared with the score read here rather than with 60.
    EXPECT_GE(score, 60);
    loseGame();
    EXPECT_EQ(main()->getContinueLayer(), nullptr);
    ASSERT_NE(main()->getGameOverLayer(), nullptr);
    EXPECT_EQ(main()->getGameOverLayer()->getFinalScore(), score);

    // A new game gets its own offer.
    tapButton(main()->getGameOverLayer()->playButton);
    // The new scene has not used its continue yet, and the video is still reported as ready, so
    // the loss opens an offer again.
    playTo(10);
    loseGame();
    EXPECT_NE(main()->getContinueLayer(), nullptr);
}

// The best is kept when the last ball is lost, but the wheel is the one the player's
// earlier games earned.
TEST_F(MainSceneTest, TheOffersPrizesFollowTheBestFromBeforeTheGame)
{
    // Losing at 600 raises the stored best to 600 before the offer opens. Were the wheel to read
    // the stored value then, it would use 600; the level 2 expected of its last ball belongs to
    // the 100 held before the game.
    Game::setScore(100, 0);
    videoReady(true);
    build();
    playTo(600);
    loseGame();
    ContinueLayer* offer = main()->getContinueLayer();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(Game::getScore(0), 600);
    // The size is asserted first because the next line indexes the eighth ball.
    ASSERT_EQ(offer->getBalls().size(), 8u);
    EXPECT_EQ(offer->getBalls()[7]->getLevel(), 2) << "the rarest prize of a best under 200";
}

TEST_F(MainSceneTest, DecliningTheContinueInAnyWayShowsTheGameOverWithTheSameScore)
{
    // Each round plays a new game to 42 and closes its offer in a different way, after which the
    // checks below the switch are the same for all four.
    enum class Way { Button, Timer, FailedVideo, BackKey };
    for (const Way way : {Way::Button, Way::Timer, Way::FailedVideo, Way::BackKey}) {
        SCOPED_TRACE(static_cast<int>(way));
        videoReady(true);
        build();
        playTo(42);
        loseGame();
        ContinueLayer* offer = main()->getContinueLayer();
        ASSERT_NE(offer, nullptr);
        switch (way) {
            case Way::Button:
                tapButton(offer->getNoThanksButton());
                break;
            case Way::Timer:
                // Stops on both sides of the 8 s limit: the offer is still there after 7.5 s, and
                // gone after 7.5 + 0.6 = 8.1 s.
                run(7.5f);
                ASSERT_NE(main()->getContinueLayer(), nullptr) << "the offer lasts 8 s";
                run(0.6f);
                break;
            case Way::FailedVideo:
                // Drops the calls recorded up to this point, so the count of one below belongs to
                // this tap.
                host->calls.clear();
                tapButton(offer->getPlayButton());
                EXPECT_EQ(hostCalls("showHeyzapVideoAdWithCallBack"), 1);
                reportVideo(VIDEO_STATE_INCOMPLETE);
                // The quarter-second wait is checked from both sides: at 0.2 s the offer still
                // stands, at 0.3 s the failed video has closed it.
                run(0.2f);
                ASSERT_NE(main()->getContinueLayer(), nullptr) << "the report waits a quarter of a second";
                run(0.1f);
                break;
            case Way::BackKey:
                back();
                break;
        }
        EXPECT_EQ(main()->getContinueLayer(), nullptr);
        ASSERT_NE(main()->getGameOverLayer(), nullptr);
        EXPECT_EQ(main()->getGameOverLayer()->getFinalScore(), 42);
        EXPECT_EQ(Game::getScore(0), 42);
    }
}

// One scene goes through menu, settings, tutorial, play, pause and game over in turn, so each step
// depends on the previous one having closed its layer; a leftover layer would take the next back
// press.
TEST_F(MainSceneTest, TheBackKeyStepsBackThroughEveryState)
{
    build();
    // Menu: the quit question; a second back closes it.
    back();
    ASSERT_NE(main()->getExitLayer(), nullptr);
    back();
    EXPECT_EQ(main()->getExitLayer(), nullptr);
    EXPECT_FALSE(gameplay()->getState().is_started);

    // Settings, and the tutorial over them: each back closes the top one.
    tapButton(main()->getSettingsButton());
    ASSERT_NE(main()->getSettingsLayer(), nullptr);
    tapButton(main()->getSettingsLayer()->howToPlayButton);
    ASSERT_NE(main()->getTutorialLayer(), nullptr);
    back();
    EXPECT_EQ(main()->getTutorialLayer(), nullptr);
    EXPECT_NE(main()->getSettingsLayer(), nullptr);
    back();
    EXPECT_EQ(main()->getSettingsLayer(), nullptr);
    EXPECT_EQ(main()->getExitLayer(), nullptr);

    // Playing: pause; paused: resume.
    playTo(20);
    back();
    ASSERT_NE(main()->getPauseLayer(), nullptr);
    EXPECT_TRUE(gameplay()->getState().is_paused);
    back();
    // Resuming by the back key goes through the same fade as the resume button, so the game is
    // running again only after this wait.
    run(0.8f);
    EXPECT_EQ(main()->getPauseLayer(), nullptr);
    EXPECT_FALSE(gameplay()->getState().is_paused);

    // Game over: a new game.
    loseGame();
    ASSERT_NE(main()->getGameOverLayer(), nullptr);
    // Kept only for comparison with the new scene; it is not dereferenced after the restart.
    GameScene* ended = main();
    back();
    EXPECT_NE(main(), ended);
    EXPECT_EQ(main()->getGameOverLayer(), nullptr);
}

// Back declines an open offer, but not while a requested video is outstanding: its report still
// has to find the offer it was asked for.
TEST_F(MainSceneTest, TheBackKeyLeavesTheContinueAloneOnceItsVideoIsAskedFor)
{
    videoReady(true);
    build();
    playTo(15);
    loseGame();
    tapButton(main()->getContinueLayer()->getPlayButton());
    back();
    EXPECT_NE(main()->getContinueLayer(), nullptr);
    EXPECT_EQ(main()->getGameOverLayer(), nullptr);
}

TEST_F(MainSceneTest, TheQuitQuestionEndsTheRunOnYesAndClosesOnNo)
{
    build();
    back();
    tapButton(main()->getExitLayer()->noButton);
    EXPECT_EQ(main()->getExitLayer(), nullptr);
    EXPECT_FALSE(director()->isEndRequested());
    // Answering no closed the question, so it has to be opened again before yes can be tapped.
    back();
    tapButton(main()->getExitLayer()->yesButton);
    // Either state is accepted, as the director may have gone from the request to the actual end
    // by the time the tap returns.
    EXPECT_TRUE(director()->isEndRequested() || director()->isEnded());
}

TEST_F(MainSceneTest, ABurstOfBackPressesOnOneFrameLeavesNoTexturesBehind)
{
    // Every second press opens the quit question and the next closes it; a thousand on one
    // frame must not keep five hundred questions, and their text's pages, alive.
    build();
    // Only the null backend counts its live textures, so the test cannot go on with another one.
    auto* backend = dynamic_cast<engine::NullBackend*>(&director()->getRenderer()->getBackend());
    ASSERT_NE(backend, nullptr);
    // One opening and closing before the measurement puts whatever the first question leaves
    // cached, such as its text's pages, into the baseline. Growth after that comes from the burst
    // alone.
    back();
    back();
    const std::size_t textures = backend->getLiveTextureCount();
    const std::size_t pages = engine::TextAtlas::shared().getPageCount();
    engine::EventDispatcher* events = director()->getEventDispatcher();
    // The keys are only queued here and are all handled by the single step() that follows. Odd
    // presses open the question and even ones close it, so the thousandth leaves it closed.
    for (int press = 0; press < 1000; ++press) {
        events->queueKey(engine::KeyCode::KEY_BACK, true);
        events->queueKey(engine::KeyCode::KEY_BACK, false);
    }
    step();
    EXPECT_EQ(main()->getExitLayer(), nullptr);
    EXPECT_EQ(backend->getLiveTextureCount(), textures);
    EXPECT_EQ(engine::TextAtlas::shared().getPageCount(), pages);
}

TEST_F(MainSceneTest, PausingSavesTheGameAndKeepsItStillUntilThePauseScreenHasFadedOut)
{
    build();
    playTo(33);
    tapButton(main()->getHud()->getPauseButton());
    PauseLayer* pause = main()->getPauseLayer();
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->pauseTitle->getString(), "PAUSED");
    EXPECT_TRUE(GameSaveManager::getInstance()->game_save_available());
    EXPECT_EQ(Game::getScore(0), 33) << "a pause keeps a new best";
    run(0.2f);
    EXPECT_TRUE(main()->getSettingsButton()->isActive()) << "the gear takes the pause button's place";

    // A second pause request saves nothing new.
    GameSaveManager::getInstance()->game_save_clear();
    // The store was emptied just before, so a second save from this call would show up as a save
    // being available again.
    main()->didSelect_gameplay_pause();
    EXPECT_FALSE(GameSaveManager::getInstance()->game_save_available());

    tapButton(pause->resumeButton);
    EXPECT_FALSE(main()->getSettingsButton()->isActive());
    // The same screen is still up and the game still paused at 0.7 s; by 0.8 s both are over.
    // Letting the game go earlier would have balls moving behind a screen that is still fading.
    run(0.7f);
    EXPECT_TRUE(gameplay()->getState().is_paused);
    EXPECT_EQ(main()->getPauseLayer(), pause);
    run(0.1f);
    EXPECT_FALSE(gameplay()->getState().is_paused);
    EXPECT_EQ(main()->getPauseLayer(), nullptr);
    EXPECT_FALSE(main()->getSettingsButton()->isVisible());
}

// The best of 90 is above the 25 of the abandoned game, so it is the stored best that gets
// submitted, not the current score.
TEST_F(MainSceneTest, RestartingFromThePauseScreenClearsTheSaveAndSubmitsTheBest)
{
    Game::setScore(90, 0);
    build();
    playTo(25);
    tapButton(main()->getHud()->getPauseButton());
    ASSERT_TRUE(GameSaveManager::getInstance()->game_save_available());
    run(0.2f);
    GameScene* paused = main();
    tapButton(main()->getPauseLayer()->restartButton);
    EXPECT_NE(main(), paused);
    EXPECT_FALSE(GameSaveManager::getInstance()->game_save_available());
    ASSERT_EQ(services->submitted.size(), 1u);
    EXPECT_EQ(services->submitted[0].score, 90);
    EXPECT_EQ(main()->getPauseLayer(), nullptr) << "no RESUME? on the next build";
    EXPECT_FALSE(gameplay()->getState().is_started);
}

TEST_F(MainSceneTest, ASavedGameComesBackPausedUnderResumeWithItsBallsSettlingAndNoneFiredOrLost)
{
    leaveAGameOf(48);
    ASSERT_TRUE(GameSaveManager::getInstance()->game_save_available());

    // The second build in this test finds the save and restores it paused and not started. The
    // later checks depend on that: the field may settle, but nothing may be fired or lost before
    // the player's touch.
    build();
    PauseLayer* pause = main()->getPauseLayer();
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->pauseTitle->getString(), "RESUME?");
    EXPECT_EQ(gameplay()->getScore(), 48);
    EXPECT_EQ(main()->getHud()->getScoreLabel()->getString(), "48");
    EXPECT_FALSE(gameplay()->getState().is_started);

    std::vector<engine::Vec2> before;
    // Positions are copied before time runs, because the balls themselves change in place. One
    // moved ball is enough, and the loop stops at the shorter list should the number of balls
    // differ.
    for (const auto& ball : gameplay()->getBalls()) before.push_back(ball->getPosition());
    const std::size_t lost = gameplay()->getLostBalls().size();
    run(5.f);
    bool moved = false;
    for (std::size_t i = 0; i < before.size() && i < gameplay()->getBalls().size(); ++i)
        moved = moved || gameplay()->getBalls()[i]->getPosition() != before[i];
    EXPECT_TRUE(moved) << "the balls settle behind the pause screen";
    EXPECT_EQ(gameplay()->getFireLogic()->getLastShotVelocity(), engine::Vec2::ZERO) << "nothing is fired";
    EXPECT_EQ(gameplay()->getLostBalls().size(), lost);

    // Backgrounding it before it is touched saves nothing over the saved game.
    main()->pause_game_on_system_requare();
    // A game that has been restored but not touched is not yet in play, so going to the background
    // must leave the existing save in place.
    EXPECT_TRUE(GameSaveManager::getInstance()->game_save_available());

    tapButton(pause->resumeButton);
    run(1.f);
    EXPECT_EQ(main()->getPauseLayer(), nullptr);
    EXPECT_FALSE(gameplay()->getState().is_started) << "it waits for the player's touch";
    startGame();
    EXPECT_TRUE(gameplay()->getState().is_started);
}

// After "RESUME?" the restored game waits for a touch; it says so with the menu's drag hint and
// swinging finger, even when a ball still on its way scores while the field settles, and the
// pause button comes with the touch that starts play.
TEST_F(MainSceneTest, AResumedGameShowsTheDragHintUntilItsFirstTouchAndThenThePauseButton)
{
    leaveAGameOf(48);
    ASSERT_TRUE(GameSaveManager::getInstance()->game_save_available());

    build();
    tapButton(main()->getPauseLayer()->resumeButton);
    run(1.f);
    ASSERT_EQ(main()->getPauseLayer(), nullptr);
    HudLayer* hud = main()->getHud();
    // A ball that was dropping into the catcher when the game was saved lands on the turbine.
    ASSERT_FALSE(gameplay()->getBalls().empty());
    b2Body* falling = gameplay()->getBalls().front()->getBody();
    // Moves the ball's body straight onto the turbine between physics steps, which makes the score
    // certain instead of leaving it to how the field settles. Box2D does not allow a transform to
    // be set while the world is stepping.
    falling->SetTransform(gameplay()->getTurbine()->getBody()->GetPosition(), 0.f);
    run(0.5f);
    ASSERT_GT(gameplay()->getScore(), 48) << "the ball scored while the field settled";

    // The finger's position is compared with itself half a second later, since opacity alone would
    // not tell a swinging finger from a still one.
    const engine::Vec2 swingFrom = hud->getFinger()->getPosition();
    run(0.5f);
    EXPECT_GT(hud->getHintLabel()->getOpacity(), 0);
    EXPECT_GT(hud->getFinger()->getOpacity(), 0);
    EXPECT_NE(hud->getFinger()->getPosition(), swingFrom) << "the finger swings";
    EXPECT_FALSE(hud->getPauseButton()->isActive());
    EXPECT_EQ(gameplay()->getFireLogic()->getLastShotVelocity(), engine::Vec2::ZERO) << "nothing is fired";

    startGame();
    // Activity alone is not enough here: the pause button also has to reach full opacity within
    // this time.
    run(0.3f);
    EXPECT_TRUE(gameplay()->getState().is_started);
    EXPECT_TRUE(hud->getPauseButton()->isActive());
    EXPECT_EQ(hud->getPauseButton()->getContentSprite()->getOpacity(), 255);
}

// Tries two moments that are not play: the menu, and a lost game waiting on its continue offer.
// Neither may open a pause screen, and the lost game must not be saved, or it could be resumed
// past its own end.
TEST_F(MainSceneTest, GoingToTheBackgroundPausesOnlyAGameInPlay)
{
    videoReady(true);
    build();
    main()->pause_game_on_system_requare();
    EXPECT_EQ(main()->getPauseLayer(), nullptr) << "the menu has nothing to pause";

    playTo(12);
    loseGame();
    ASSERT_NE(main()->getContinueLayer(), nullptr);
    main()->pause_game_on_system_requare();
    EXPECT_EQ(main()->getPauseLayer(), nullptr) << "the continue offer goes on";
    EXPECT_FALSE(gameplay()->getState().is_paused);
    EXPECT_FALSE(GameSaveManager::getInstance()->game_save_available());
}

TEST_F(MainSceneTest, AWatchedExtraBallsVideoAddsTenBallsOfLevelOne)
{
    Game::setScore(50, 0);
    videoReady(true);
    build();
    run(0.6f);
    AdditionalBallsButton* extra = main()->getHud()->getAdditionalBallsButton();
    ASSERT_NE(extra, nullptr);
    ASSERT_TRUE(extra->isVisible());
    const std::size_t balls = gameplay()->getBalls().size();
    tapButton(extra);
    EXPECT_EQ(hostCalls("showHeyzapVideoAdWithCallBack"), 1);
    // The button goes with the tap itself, before the outcome of the video is known, so it cannot
    // ask for a second one.
    EXPECT_EQ(main()->getHud()->getAdditionalBallsButton(), nullptr);

    reportVideo(VIDEO_STATE_COMPLETED);
    // As with the continue offer, the reward comes a quarter of a second after the report: no new
    // balls at 0.2 s, ten more at 0.3 s.
    run(0.2f);
    EXPECT_EQ(gameplay()->getBalls().size(), balls);
    run(0.1f);
    ASSERT_EQ(gameplay()->getBalls().size(), balls + 10);
    // New balls are appended to the list, so the ten from index `balls` on are the added ones.
    for (std::size_t i = balls; i < balls + 10; ++i) EXPECT_EQ(gameplay()->getBalls()[i]->getLevel(), 1);
}

// The first game over reports its exact score, 4, and an extra FIRST_SCORE event. The second
// reports 5 as the range 0-100. The number after SCORE_BY_EXP is the count of game overs including
// the current one, kept in send_go_count.
TEST_F(MainSceneTest, TheFirstGameOverSendsThreeEventsInOrderAndLaterOnesTwo)
{
    build();
    playTo(4);
    loseGame();
    EXPECT_EQ(events(), (std::vector<std::string>{"GAME_OVER/SCORE/4/0", "GAME_OVER/FIRST_SCORE/4/0",
                                                  "SCORE_BY_EXP/1/4/0"}));
    EXPECT_EQ(SPUserDefault::getInstance()->getIntegerForKey("send_go_count", 0), 1);

    // Without this the second comparison would also see the three events of the first game.
    analytics->events.clear();
    tapButton(main()->getGameOverLayer()->playButton);
    playTo(5);
    loseGame();
    EXPECT_EQ(events(), (std::vector<std::string>{"GAME_OVER/SCORE/0-100/0", "SCORE_BY_EXP/2/0-100/0"}));
}

TEST_F(MainSceneTest, TheExperienceLabelCountsThisGameOver)
{
    // The stored count is raised before it is labelled: 8 becomes 9 and falls in "6-10", 9 becomes
    // 10 and has a label of its own, 100 becomes 101 and reads "100+".
    struct Case {
        int before;
        const char* label;
    };
    for (const Case c : {Case{8, "6-10"}, Case{9, "10"}, Case{100, "100+"}}) {
        SPUserDefault::getInstance()->setIntegerForKey("send_go_count", c.before);
        analytics->events.clear();
        build();
        // A score this high gets an empty range, hence the two slashes in a row in the expected
        // events. As the count is not zero, no FIRST_SCORE event is sent and there are two in all.
        playTo(50000);
        loseGame();
        ASSERT_EQ(events().size(), 2u) << c.before;
        EXPECT_EQ(events()[0], "GAME_OVER/SCORE//0");
        EXPECT_EQ(events()[1], std::string("SCORE_BY_EXP/") + c.label + "//0");
    }
}

TEST_F(MainSceneTest, TheLeaveEventCarriesTheScoreOfTheGameInProgress)
{
    build();
    playTo(349);
    // Passing true reports a player leaving in the middle of a game. The score of 349 falls in the
    // range 100-350, and the game-over count stays at 0 because no game has ended.
    main()->sendAnalitycsOnGameOver(true);
    EXPECT_EQ(events(), (std::vector<std::string>{"FIRST_SESSION/LEAVE_NO_GAMEOVER/100-350/0"}));
    EXPECT_EQ(SPUserDefault::getInstance()->getIntegerForKey("send_go_count", 0), 0);
}

TEST_F(MainSceneTest, AConnectionReportIsRememberedForTheNextStart)
{
    build();
    // A status other than connected must leave the flag false; the connected report then sets it,
    // and it is kept in the user defaults, where a later start can read it.
    main()->onConnectionStatusChanged(7);
    EXPECT_FALSE(SPUserDefault::getInstance()->getBoolForKey("gplayconnected", false));
    main()->onConnectionStatusChanged(GameServicesClient::STATUS_CONNECTED);
    EXPECT_TRUE(SPUserDefault::getInstance()->getBoolForKey("gplayconnected", false));
}

TEST_F(MainSceneTest, TheSettingsAndTutorialOpenOnceAndCloseWithTheirButtons)
{
    build();
    tapButton(main()->getSettingsButton());
    SettingsLayer* settings = main()->getSettingsLayer();
    ASSERT_NE(settings, nullptr);
    // Calls the handler directly, since the open settings layer covers the gear and a tap would
    // not be a sure way to reach it.
    main()->didSelect_menu_settings();
    EXPECT_EQ(main()->getSettingsLayer(), settings) << "a second open stacks nothing";

    tapButton(settings->howToPlayButton);
    ASSERT_NE(main()->getTutorialLayer(), nullptr);
    tapButton(main()->getTutorialLayer()->gotItButton);
    EXPECT_EQ(main()->getTutorialLayer(), nullptr);
    EXPECT_EQ(main()->getSettingsLayer(), settings);

    tapButton(settings->getBackButton());
    EXPECT_EQ(main()->getSettingsLayer(), nullptr);
    // The taps above landed on places where the field lies underneath; had one gone through, it
    // would have started the game.
    EXPECT_FALSE(gameplay()->getState().is_started) << "no tap went through to the field";
}

// The ad manager and the games client each keep a pointer to the scene that receives their
// reports. After a restart both must point to the new scene, otherwise a report would go to the
// one that was replaced.
TEST_F(MainSceneTest, ARestartRegistersTheNewSceneForEveryReport)
{
    build();
    GameScene* first = main();
    playTo(3);
    loseGame();
    tapButton(main()->getGameOverLayer()->playButton);
    step(2);
    ASSERT_NE(main(), first);
    // The cast yields the scene's address as the delegate base, the same type the manager stores;
    // with several base classes that address can differ from the scene's own.
    EXPECT_EQ(AdManager::getInstance()->getDelegate(), static_cast<AdManagerDelegate*>(main()));
    EXPECT_EQ(GameServicesClient::getInstance()->getListener(), static_cast<GameServicesListener*>(main()));
}
