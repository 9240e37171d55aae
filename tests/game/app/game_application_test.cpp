/*
 * Launches the whole application on a headless view and follows it from the splash through the
 * heavy start-up to the main scene. The tests then send what a host or player would: touches, the
 * back key, going to the background and closing. Time moves only by stepping frames, and 32 frames
 * after a launch bring the main scene up. Settings and saved games survive launch(), so a second
 * launch within a test sees what the first one left.
 */
#include "game/app/game_application.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "engine/io/file_utils.h"
#include "engine/platform/gl_view.h"
#include "engine/scene/director.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "engine/skeleton/skeleton_animation.h"
#include "game/app/game.h"
#include "game/app/game_over_analytics.h"
#include "game/app/game_scene.h"
#include "game/app/preload_screen.h"
#include "game/app/space_director.h"
#include "game/gameplay/gameplayb2d.h"
#include "game/platform/native_helper.h"
#include "game/screens/coins_ammount_sprite.h"
#include "game/screens/game_over_layer.h"
#include "game/screens/hud_layer.h"
#include "game/screens/pause_layer.h"
#include "game/storage/game_save_manager.h"
#include "game/storage/sp_user_default.h"
#include "tests/game/app/main_scene_fixture.h"

namespace {

// Tests that go through launch() own their application here, while the settings, services, audio
// and host they inspect come from the base fixture.
class GameApplicationTest : public prismo::test::MainSceneFixture {
protected:
    void SetUp() override
    {
        MainSceneFixture::SetUp();
        // A skip in the base set-up only returns from that function, so it has to be checked here
        // before going on.
        if (IsSkipped()) return;
        // A new process: nothing shown yet.
        Game::getInstance()->setDidShowLoading(false);
        // Both flags live in the Game singleton and launch() leaves them alone. A test that wants
        // the loading screen on a later launch has to clear the first flag again.
        Game::getInstance()->setDidSeeLogoAnimationStart(false);
    }

    // A start of the program, as the host makes it: a view and nothing running yet.
    void launch()
    {
        // The old application goes before the director is reset, and the view must be in place
        // before the application finishes launching. The assertion below ends only this helper,
        // not the test that called it.
        app.reset();
        director()->reset();
        director()->setOpenGLView(engine::GLView::createHeadless(kViewSize));
        app = std::make_unique<GameApplication>();
        app->initGLContextAttrs();
        ASSERT_TRUE(app->applicationDidFinishLaunching());
    }

    static PreloadScreen* splash()
    {
        // Null means either that no scene runs yet or that the running scene has no splash among
        // its direct children, as once the main scene is up.
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (!scene) return nullptr;
        for (engine::Node* child : scene->getChildren())
            if (auto* screen = dynamic_cast<PreloadScreen*>(child)) return screen;
        return nullptr;
    }

    int hostCalls(const std::string& name) const
    {
        // Counts calls by name alone, whatever their arguments.
        return static_cast<int>(std::count_if(host->calls.begin(), host->calls.end(),
                                              [&](const auto& call) { return call.name == name; }));
    }

    std::unique_ptr<GameApplication> app;
};

}  // namespace

TEST_F(GameApplicationTest, TheSplashHoldsHalfASecondThenTheMainSceneComesUpInOneFrame)
{
    launch();
    EXPECT_EQ(engine::GLView::getGLContextAttrs().stencilBits, 8);
    EXPECT_EQ(engine::GLView::getGLContextAttrs().depthBits, 24);
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 60.0);
    // A 540-pixel-wide screen takes the middle resolution's pictures.
    EXPECT_EQ(engine::FileUtils::getInstance().getSearchPaths(), std::vector<std::string>{"HD/"});

    // The first frame brings the splash scene up. At 60 frames a second the half second is 30
    // frames: after 1 + 28 = 29 the splash still stands, and after 3 more, 32 in all, the main
    // scene has replaced it.
    step();
    ASSERT_NE(splash(), nullptr);
    step(28);
    EXPECT_NE(splash(), nullptr);
    EXPECT_EQ(services->initialized, 0) << "the heavy start-up waits for the splash";
    step(3);
    ASSERT_NE(main(), nullptr);
    EXPECT_EQ(services->initialized, 1);
    EXPECT_EQ(hostCalls("fetchHeyzapVideoAd"), 1);
    EXPECT_NE(SpaceDirector::getInstance()->get_spine_data_from_cache("logo"), nullptr);
    EXPECT_FALSE(audio->callsOf(engine::AudioCall::Kind::PreloadEffect).empty());
}

TEST_F(GameApplicationTest, TheFirstLaunchBuildsItsSceneWithTheCounterAtZeroAndRaisesItAfterwards)
{
    launch();
    step(32);
    ASSERT_NE(main(), nullptr);
    // The services start while the counter still reads 0, which is how the first launch can be
    // told from later ones; the counter becomes 1 only after that.
    EXPECT_EQ(services->sessionAtInitialize, 0);
    EXPECT_EQ(Game::getSession(), 1);

    // The host closes the game during this first launch: the leave event goes out.
    NativeHelper::onGameDidClose();
    EXPECT_EQ(events(), (std::vector<std::string>{"FIRST_SESSION/LEAVE_NO_GAMEOVER/0/0"}));

    // Any later launch: nothing.
    analytics->events.clear();
    // The counter was saved by the first launch, so this one raises it from 1 to 2 and closing the
    // game reports nothing.
    launch();
    step(32);
    EXPECT_EQ(Game::getSession(), 2);
    NativeHelper::onGameDidClose();
    EXPECT_TRUE(events().empty());
}

TEST_F(GameApplicationTest, SignsInAtStartOnlyWhenThePlayerWasConnectedBefore)
{
    launch();
    step(32);
    EXPECT_EQ(services->signIns, 0);

    // The setting is written between two launches because it is read at start: the first launch,
    // without it, makes no sign-in, the second makes exactly one.
    SPUserDefault::getInstance()->setBoolForKey("gplayconnected", true);
    launch();
    step(32);
    EXPECT_EQ(services->signIns, 1);
}

TEST_F(GameApplicationTest, TheLoadingScreenCoversTheFirstBuildForTwoSecondsAndNoRestart)
{
    launch();
    step(32);
    ASSERT_NE(main()->getLoadingLayer(), nullptr);
    engine::SkeletonAnimation* logo = main()->getHud()->getLogo();
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->getOpacity(), 0) << "the logo waits for the loading screen";
    startGame();
    EXPECT_FALSE(gameplay()->getState().is_started) << "the loading screen takes every touch";
    // The two runs bracket the two seconds: the screen is still there after 1.9 and gone after
    // 2.1.
    run(1.9f);
    EXPECT_NE(main()->getLoadingLayer(), nullptr);
    run(0.2f);
    EXPECT_EQ(main()->getLoadingLayer(), nullptr);
    EXPECT_EQ(logo->getOpacity(), 255);

    // A restart builds a new main scene with no loading screen.
    startGame();
    loseGame();
    // main() gives the new scene after this tap. The flag set by the first build keeps the loading
    // screen away from it.
    tapButton(main()->getGameOverLayer()->playButton);
    EXPECT_EQ(main()->getLoadingLayer(), nullptr);
}

// The loading screen is part of the start, like the splash: the back key does nothing there.
// Afterwards it acts on the screen the player sees: the "RESUME?" screen of a saved game
// resumes, the menu asks whether to quit.
TEST_F(GameApplicationTest, TheBackKeyWaitsForTheLoadingScreenToEnd)
{
    for (const bool saved : {true, false}) {
        SCOPED_TRACE(saved ? "a saved game" : "the menu");
        // Removes the save left by the previous pass, so that the second pass really starts at the
        // menu.
        GameSaveManager::getInstance()->game_save_clear();
        if (saved) {
            // The game to be saved is built without a loading screen, which would otherwise
            // swallow the touch that starts it.
            Game::getInstance()->setDidShowLoading(true);
            build();
            startGame();
            gameplay()->setScore(40);
            // A pause asked for by the system also writes the save that the next launch offers.
            main()->pause_game_on_system_requare();
            ASSERT_TRUE(GameSaveManager::getInstance()->game_save_available());
        }
        Game::getInstance()->setDidShowLoading(false);
        launch();
        step(32);
        ASSERT_NE(main()->getLoadingLayer(), nullptr);
        back();
        run(1.f);
        back();
        EXPECT_EQ(main()->getExitLayer(), nullptr);
        if (saved) {
            ASSERT_NE(main()->getPauseLayer(), nullptr) << "the saved game is still offered";
            EXPECT_EQ(main()->getPauseLayer()->pauseTitle->getString(), "RESUME?");
        }

        // With the second already run this makes 2.2, past the end of the loading screen, so the
        // next back key must act.
        run(1.2f);
        ASSERT_EQ(main()->getLoadingLayer(), nullptr);
        back();
        run(1.f);
        if (saved) {
            EXPECT_EQ(main()->getPauseLayer(), nullptr) << "back on RESUME? resumes";
            EXPECT_EQ(gameplay()->getScore(), 40);
            back();
            EXPECT_NE(main()->getExitLayer(), nullptr) << "a game not yet touched is the menu's";
        } else {
            EXPECT_NE(main()->getExitLayer(), nullptr);
        }
    }
}

TEST_F(GameApplicationTest, TheBackgroundOnlyStopsTheFrameLoopUntilAGameIsInPlay)
{
    launch();
    // One frame is enough for the splash but not for the main scene, so the background event
    // arrives with no game to ask.
    step();
    app->applicationDidEnterBackground();
    EXPECT_FALSE(director()->isAnimating());
    app->applicationWillEnterForeground();
    EXPECT_TRUE(director()->isAnimating());
    step(32);
    ASSERT_NE(main(), nullptr);

    // Under the loading screen, and in the menu: nothing to pause.
    app->applicationDidEnterBackground();
    app->applicationWillEnterForeground();
    EXPECT_EQ(main()->getPauseLayer(), nullptr);

    // Two more seconds outlast the loading screen, so the touch that starts the game gets through.
    run(2.f);
    startGame();
    gameplay()->setScore(9);
    app->applicationDidEnterBackground();
    EXPECT_NE(main()->getPauseLayer(), nullptr);
    // Coming back restarts the frame loop but does not lift the pause.
    app->applicationWillEnterForeground();
    run(1.f);
    EXPECT_NE(main()->getPauseLayer(), nullptr) << "the game waits for the player to resume";
    EXPECT_TRUE(gameplay()->getState().is_paused);
}

// Counters read back from the settings file may stand anywhere an edit put them: at
// int's end they stay there, at start, at game over and while gems fly in.
TEST_F(GameApplicationTest, CountersReadFromTheSettingsStopAtTheirLimit)
{
    const auto settings = SPUserDefault::getInstance();
    settings->setIntegerForKey("Ses", INT_MAX);
    settings->setIntegerForKey("send_go_count", INT_MAX);
    // The reward of 10 below would pass the limit by 7, so only 3 of it can be credited.
    settings->setIntegerForKey("coins", INT_MAX - 3);
    launch();
    step(32);
    ASSERT_NE(main(), nullptr);
    EXPECT_EQ(Game::getSession(), INT_MAX);

    GameOverAnalytics::log_game_over(42);
    EXPECT_EQ(settings->getIntegerForKey("send_go_count", 0), INT_MAX);
    EXPECT_EQ(events(), (std::vector<std::string>{"GAME_OVER/SCORE/0-100/0", "SCORE_BY_EXP/100+/0-100/0"}));

    HudLayer* hud = main()->getHud();
    main()->animate_coins_reward(10, hud);
    // The balance is at its limit at once, before the gems have landed; only the label climbs with
    // them.
    EXPECT_EQ(Game::getCoins(), INT_MAX);
    for (int frame = 0; frame < 90; ++frame) {
        step();
        // Read as a 64-bit number, so a label that ran past int's end could still be compared. A
        // count that wrapped round would show up as negative and fail.
        EXPECT_GE(std::stoll(hud->getCoinsSprite()->getCoinsLabel()->getString()), INT_MAX - 3LL);
    }
    EXPECT_EQ(hud->getCoinsSprite()->getCoinsLabel()->getString(), std::to_string(INT_MAX));
}
