/*
 * Plays the game from its start scene on a headless Director and checks starting, scoring, saving,
 * restoring and losing. launch() begins a new run on the same data folder, so a second launch() in
 * a test sees what the first one saved. Input goes into SdlInput, from tap() or the
 * AutoplayPlayer, and takes effect when step() runs frames. Repeatable runs rest on launch()
 * resetting the physics accumulator and the random seed before the application starts.
 */
#include "host/gameplay_start_scene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/audio/audio_engine.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/base/random.h"
#include "engine/input/event_dispatcher.h"
#include "engine/io/file_utils.h"
#include "engine/io/user_default.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/director.h"
#include "game/app/game.h"
#include "game/app/space_director.h"
#include "game/gameplay/ball.h"
#include "game/gameplay/gameplayb2d.h"
#include "game/gameplay/sp_physics_layer.h"
#include "game/storage/game_save_manager.h"
#include "host/autoplay_player.h"
#include "host/gameplay_application.h"
#include "host/sdl_input.h"
#include "tests/support/director_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using engine::Vec2;

// The game as the desktop program starts it, on the game's own resources and the
// null renderer, with input going through the host's input path.
class GameplayStartSceneTest : public prismo::test::DirectorFixture {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(std::string(PRISMO_TEST_RESOURCES) + "/physics/physics.plist"))
            GTEST_SKIP() << "the game's resources are not built";
        DirectorFixture::SetUp();
        engine::FileUtils::destroyInstance();
        engine::UserDefault::destroyInstance();
        engine::TextureCache::getInstance().removeAllTextures();
        SpaceDirector::destroyInstance();
        GameSaveManager::destroyInstance();
        // Set only after the old FileUtils was destroyed above, since the paths are kept by the
        // instance.
        engine::FileUtils::getInstance().setWritablePath(dir.str());
        engine::FileUtils::getInstance().setResourceRoot(PRISMO_TEST_RESOURCES);
        engine::AudioEngine::getInstance()->setBackend(std::make_unique<engine::NullAudioBackend>(false));
    }

    void TearDown() override
    {
        DirectorFixture::TearDown();
        engine::TextureCache::getInstance().removeAllTextures();
        engine::AudioEngine::getInstance()->setBackend(nullptr);
        engine::UserDefault::destroyInstance();
        engine::FileUtils::destroyInstance();
        SpaceDirector::destroyInstance();
        GameSaveManager::destroyInstance();
    }

    // A start of the program: the Director back to new, the seed, the application.
    GameplayStartScene* launch(std::uint32_t seed)
    {
        director()->reset();
        SPPhysicsLayer::setStepAccumulator(0.0);
        engine::random::seed(seed);
        // Makes the next use of the save manager start from the data folder and not from what the
        // previous launch held in memory.
        GameSaveManager::destroyInstance();
        // The new application is built before the assignment destroys the one from an earlier
        // launch, so for a moment both exist.
        app = std::make_unique<GameplayApplication>();
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function
        // returning void.
        EXPECT_TRUE(app->applicationDidFinishLaunching());
        return running();
    }

    static GameplayStartScene* running() { return GameplayApplication::runningStartScene(); }
    // Null while no start scene is running, so tests check it before relying on it.
    static Gameplayb2d* gameplay() { return running() ? running()->getGameplay() : nullptr; }

    // A tap in the middle of the screen, as a finger would (pixels from the top left).
    void tap()
    {
        input.touchDown(SdlInput::kMouseTouchId, Vec2(270.f, 700.f));
        input.touchUp(SdlInput::kMouseTouchId, Vec2(270.f, 700.f));
        step();
    }

    // Frames of autoplay until the score is above 0; the frame it happened, or 0.
    int autoplayUntilScored(int limit)
    {
        // Frames count from 1, which leaves 0 free to mean that no point was scored within the
        // limit. A running gameplay is required, as the score is read without a null check.
        AutoplayPlayer player(input);
        for (int frame = 1; frame <= limit; ++frame) {
            player.play();
            step();
            if (gameplay()->getScore() > 0) return frame;
        }
        return 0;
    }

    prismo::test::TempDir dir;
    SdlInput input;
    std::unique_ptr<GameplayApplication> app;
};

}  // namespace

TEST_F(GameplayStartSceneTest, TheFirstTouchStartsANewGame)
{
    launch(1);
    ASSERT_NE(gameplay(), nullptr);
    EXPECT_FALSE(running()->wasRestored());
    EXPECT_EQ(gameplay()->getBalls().size(), 51u);
    // Frames alone must not start the game; only the tap below does.
    step(30);
    EXPECT_FALSE(gameplay()->getState().is_started);
    tap();
    EXPECT_TRUE(running()->isPlaying());
    EXPECT_TRUE(gameplay()->getState().is_started);
}

TEST_F(GameplayStartSceneTest, AutoplayScoresEarlyAndTheSameWayForTheSameSeed)
{
    launch(1);
    const int first = autoplayUntilScored(2 * 60 * 60);
    ASSERT_GT(first, 0) << "no score in the first two minutes";
    const int score = gameplay()->getScore();

    launch(1);
    // The limit is the frame found before. A later first point would give 0 and an earlier one a
    // smaller number, so only the very same frame passes.
    EXPECT_EQ(autoplayUntilScored(first), first);
    EXPECT_EQ(gameplay()->getScore(), score);
}

TEST_F(GameplayStartSceneTest, AGameLeftForTheBackgroundComesBackOnTheNextStart)
{
    launch(2);
    ASSERT_GT(autoplayUntilScored(2 * 60 * 60), 0);
    step(30);
    const int score = gameplay()->getScore();
    const std::size_t inPlay = gameplay()->getBalls().size();
    // Lets go of any touch the autoplay left held, so it does not steer after the restart.
    input.cancelTouches();
    app->applicationDidEnterBackground();
    EXPECT_TRUE(GameSaveManager::getInstance()->game_save_available());
    app->applicationWillEnterForeground();

    // A different seed from the first launch, so an equal score has to come from the save and not
    // from replaying the same game.
    launch(3);
    ASSERT_TRUE(running()->wasRestored());
    EXPECT_EQ(gameplay()->getScore(), score);
    EXPECT_GE(gameplay()->getBalls().size() + gameplay()->getLostBalls().size(), inPlay);
    // It waits, standing still, for the first touch.
    EXPECT_TRUE(gameplay()->getState().is_paused);
    // A copy of the position, to be compared after ten frames of pause and again after ten frames
    // of play.
    const Vec2 at = gameplay()->getBalls().front()->getPosition();
    step(10);
    EXPECT_EQ(gameplay()->getBalls().front()->getPosition(), at);
    tap();
    EXPECT_FALSE(gameplay()->getState().is_paused);
    EXPECT_TRUE(gameplay()->getState().is_started);
    step(10);
    EXPECT_NE(gameplay()->getBalls().front()->getPosition(), at);
}

TEST_F(GameplayStartSceneTest, TheBackKeySavesAndLeaves)
{
    launch(4);
    ASSERT_GT(autoplayUntilScored(2 * 60 * 60), 0);
    input.pressKey(engine::KeyCode::KEY_BACK);
    step();
    // The step may have only recorded the request to end or already carried it out; either is
    // accepted.
    EXPECT_TRUE(director()->isEndRequested() || director()->isEnded());
    // Drops the manager's memory, so the answer on the next line comes from what was really
    // stored.
    GameSaveManager::destroyInstance();
    EXPECT_TRUE(GameSaveManager::getInstance()->game_save_available());
}

TEST_F(GameplayStartSceneTest, NothingIsSavedBeforeTheFirstPoint)
{
    launch(5);
    tap();
    step(20);
    // The premise of the test: if a ball had scored within these frames, a save would be right and
    // the check below would mean nothing.
    ASSERT_EQ(gameplay()->getScore(), 0);
    app->applicationDidEnterBackground();
    EXPECT_FALSE(GameSaveManager::getInstance()->game_save_available());
}

TEST_F(GameplayStartSceneTest, ALostGameStoresTheBestAndTheNextTouchStartsANewOne)
{
    launch(6);
    tap();
    // Kept to compare addresses later. After the second tap it is not dereferenced, because the
    // game it points to may have been replaced.
    Gameplayb2d* lost = gameplay();
    // A score above 0 would normally be worth saving, so the missing save below is due to the game
    // being over.
    lost->setScore(77);
    // Every ball gone at once: the field is over in the next frame.
    for (const auto& ball : lost->getBalls()) ball->setIs_removed(true);
    // The balls were only marked in the loop; this frame acts on the marks and ends the game.
    step();
    ASSERT_TRUE(lost->getState().is_game_over);
    EXPECT_EQ(Game::getScore(0), 77);
    EXPECT_FALSE(GameSaveManager::getInstance()->game_save_available());

    tap();
    step();
    ASSERT_NE(gameplay(), nullptr);
    EXPECT_NE(gameplay(), lost);
    // The tap that replaces a lost game does not start the new one, which waits for a touch of its
    // own.
    EXPECT_FALSE(gameplay()->getState().is_started);
    EXPECT_EQ(gameplay()->getBalls().size(), 51u);
}

TEST_F(GameplayStartSceneTest, WithNoFingerOnThePlatformTheGameEndsTheSameWayForTheSameSeed)
{
    // 54000 frames, 15 minutes at 60 frames a second, as a stop in case the game never ends.
    const int limit = 15 * 60 * 60;
    launch(1);
    tap();
    int over = 0;
    while (over < limit && !gameplay()->getState().is_game_over) {
        step();
        ++over;
    }
    ASSERT_LT(over, limit) << "no game over in 15 minutes";
    EXPECT_TRUE(gameplay()->getBalls().empty());
    const int score = gameplay()->getScore();

    launch(1);
    tap();
    // One frame short of the first run's end, so the two checks around the next step() pin game
    // over to exactly the same frame. tap() runs one frame itself, but does so in both runs, so
    // the counts agree.
    step(over - 1);
    EXPECT_FALSE(gameplay()->getState().is_game_over);
    step();
    EXPECT_TRUE(gameplay()->getState().is_game_over);
    EXPECT_EQ(gameplay()->getScore(), score);
}
