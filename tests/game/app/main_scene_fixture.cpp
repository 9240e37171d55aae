/*
 * Runs the main scene for tests on recording game services and analytics. Set-up resets state that
 * outlives a scene and installs the recorders, the helpers put touches and keys in the engine's
 * queue and run frames, and tear-down takes the recorders out again. build() comes before
 * startGame(), tapButton() and loseGame(), because the scene and its gameplay are looked up afresh
 * at each call.
 */
#include "tests/game/app/main_scene_fixture.h"

#include "engine/input/event_dispatcher.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "game/app/game.h"
#include "game/app/game_scene.h"
#include "game/app/space_director.h"
#include "game/gameplay/gameplayb2d.h"
#include "game/gameplay/sp_physics_layer.h"
#include "game/platform/ad_manager.h"
#include "game/platform/analytics_logger.h"
#include "game/platform/native_helper.h"
#include "game/storage/game_save_manager.h"
#include "game/ui/sp_button.h"

namespace prismo::test {

void RecordingGameServices::initialize()
{
    ++initialized;
    sessionAtInitialize = Game::getSession();
}

void RecordingGameServices::signIn()
{
    // Counted before the listener is told, so isSignedIn() already answers true inside the
    // callback.
    ++signIns;
    if (listener_) listener_->onConnectionStatusChanged(STATUS_CONNECTED);
}

void MainSceneFixture::SetUp()
{
    GameSaveManager::destroyInstance();
    ScreenFixture::SetUp();
    // A skip in the base only leaves the base's SetUp(), so without this check the rest would
    // still run.
    if (IsSkipped()) return;
    SPPhysicsLayer::setStepAccumulator(0.0);
    Game::getInstance()->setDidShowLoading(true);
    Game::getInstance()->setDidSeeLogoAnimationStart(true);
    services = std::make_shared<RecordingGameServices>();
    GameServicesClient::setInstance(services);
    analytics = std::make_shared<RecordingAnalytics>();
    AnalyticsLogger::setInstance(analytics);
}

void MainSceneFixture::TearDown()
{
    ScreenFixture::TearDown();
    AdManager::getInstance()->setDelegate(nullptr);
    GameServicesClient::setInstance(nullptr);
    AnalyticsLogger::setInstance(nullptr);
    GameSaveManager::destroyInstance();
    engine::Director::getInstance()->setInputEnabled(true);
}

GameScene* MainSceneFixture::build()
{
    director()->replaceScene(GameScene::createScene());
    step();
    return main();
}

GameScene* MainSceneFixture::main()
{
    return GameScene::getRunning();
}

Gameplayb2d* MainSceneFixture::gameplay()
{
    // With no running scene the answer is null, which loseGame() reports as a failed assertion.
    return main() ? main()->getGameplay() : nullptr;
}

void MainSceneFixture::tapAt(float x, float y)
{
    tap(engine::Vec2(x * kViewSize.width, y * kViewSize.height));
}

void MainSceneFixture::tapButton(SPButton* button)
{
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->getParent(), nullptr);
    const engine::Rect box = button->getBoundingBox();
    // The bounding box is in the parent's coordinates, so the parent, not the button, converts its
    // middle.
    tap(button->getParent()->convertToWorldSpace(engine::Vec2(box.getMidX(), box.getMidY())));
}

void MainSceneFixture::back()
{
    engine::EventDispatcher* events = director()->getEventDispatcher();
    events->queueKey(engine::KeyCode::KEY_BACK, true);
    events->queueKey(engine::KeyCode::KEY_BACK, false);
    step();
}

void MainSceneFixture::startGame()
{
    tapAt(0.5f, 0.4f);
}

void MainSceneFixture::loseGame()
{
    ASSERT_NE(gameplay(), nullptr);
    gameplay()->game_over();
    step();
}

void MainSceneFixture::reportVideo(int state)
{
    NativeHelper::heyzapVideoCompleted("", state);
}

}  // namespace prismo::test
