/*
 * Puts the game's process-wide state into a known start for each test, clears it again afterwards,
 * and offers helpers that build a main scene and tap on it. SetUp installs the recording host,
 * services and analytics, and buildMain writes its answer into that same host, so it needs a
 * completed SetUp. The taps queue a touch and then step a frame to have it handled.
 */
#include "tests/game/app/main_scene_gl_fixture.h"

#include "engine/input/event_dispatcher.h"
#include "engine/scene/director.h"
#include "game/app/game.h"
#include "game/app/game_scene.h"
#include "game/app/space_director.h"
#include "game/gameplay/sp_physics_layer.h"
#include "game/platform/analytics_logger.h"
#include "game/platform/game_services_client.h"
#include "game/platform/native_helper.h"
#include "game/storage/game_save_manager.h"
#include "game/ui/sp_button.h"
#include "tests/game/app/main_scene_fixture.h"

namespace prismo::test {

void MainSceneGlFixture::SetUp()
{
    GameGlFixture::SetUp();
    // A skip or fatal failure in the base set-up ends only that function, so this one has to stop
    // by itself.
    if (IsSkipped() || HasFatalFailure()) return;
    GameSaveManager::destroyInstance();
    SPPhysicsLayer::setStepAccumulator(0.0);
    Game::getInstance()->setDidShowLoading(true);
    Game::getInstance()->setDidSeeLogoAnimationStart(true);
    SpaceDirector::getInstance()->preload_spine_json_data("spine/logo/", "logo", true, true);
    host = std::make_shared<RecordingHost>();
    NativeHelper::setHost(host);
    GameServicesClient::setInstance(std::make_shared<RecordingGameServices>());
    AnalyticsLogger::setInstance(std::make_shared<RecordingAnalytics>());
}

void MainSceneGlFixture::TearDown()
{
    GameGlFixture::TearDown();
    NativeHelper::setHost(nullptr);
    GameServicesClient::setInstance(nullptr);
    AnalyticsLogger::setInstance(nullptr);
    engine::Director::getInstance()->setInputEnabled(true);
    GameSaveManager::destroyInstance();
}

GameScene* MainSceneGlFixture::buildMain(bool videoReady)
{
    host->answers["isHeyzapAvailable"] = videoReady;
    director()->replaceScene(GameScene::createScene());
    step();
    return GameScene::getRunning();
}

void MainSceneGlFixture::tapAt(const engine::Vec2& at)
{
    director()->getEventDispatcher()->queueTouch(engine::EventDispatcher::TouchPhase::BEGAN, 0, at);
    step();
    director()->getEventDispatcher()->queueTouch(engine::EventDispatcher::TouchPhase::ENDED, 0, at);
    step();
}

void MainSceneGlFixture::tapButton(SPButton* button)
{
    // ASSERT_NE leaves only this helper; the calling test runs on.
    ASSERT_NE(button, nullptr);
    const engine::Rect box = button->getBoundingBox();
    // The box is in the parent's coordinates, so the parent converts its centre.
    tapAt(button->getParent()->convertToWorldSpace(engine::Vec2(box.getMidX(), box.getMidY())));
}

}  // namespace prismo::test
