/*
 * Starts and stops the whole game inside one test process and drives it by taps. SetUp() and
 * TearDown() point the engine's singletons at the test's folder and clear them again, while
 * launch() imitates a fresh start of the program on whatever that folder holds. After launch(),
 * tests usually step to the menu with untilMenu() and then tap; both run frames through the
 * Director.
 */
#include "tests/host/game_run_fixture.h"

#include <filesystem>

#include "engine/audio/audio_engine.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/base/random.h"
#include "engine/io/file_utils.h"
#include "engine/io/user_default.h"
#include "engine/platform/gl_view.h"
#include "engine/render/texture_cache.h"
#include "game/app/game.h"
#include "game/app/game_application.h"
#include "game/app/game_scene.h"
#include "game/app/space_director.h"
#include "game/gameplay/sp_physics_layer.h"
#include "game/platform/ad_manager.h"
#include "game/platform/analytics_logger.h"
#include "game/platform/game_services_client.h"
#include "game/platform/native_helper.h"
#include "game/shop/shop_manager.h"
#include "game/storage/game_save_manager.h"
#include "game/ui/sp_button.h"
#include "host/desktop_analytics_logger.h"
#include "host/desktop_game_services.h"

namespace prismo::test {

void GameRunFixture::SetUp()
{
    // The skip returns from SetUp() at once, and GoogleTest then leaves out the test body.
    if (!std::filesystem::exists(std::string(PRISMO_TEST_RESOURCES) + "/physics/physics.plist"))
        GTEST_SKIP() << "the game's resources are not built";
    DirectorFixture::SetUp();
    // The old instances go first, because the paths set below belong to the FileUtils instance
    // that is current at that moment.
    engine::FileUtils::destroyInstance();
    engine::UserDefault::destroyInstance();
    engine::TextureCache::getInstance().removeAllTextures();
    engine::FileUtils::getInstance().setWritablePath(dir.str());
    engine::FileUtils::getInstance().setResourceRoot(PRISMO_TEST_RESOURCES);
    engine::AudioEngine::getInstance()->setBackend(std::make_unique<engine::NullAudioBackend>(false));
}

void GameRunFixture::TearDown()
{
    // The Director's scenes go before the application, and both before the host and services they
    // may still call.
    DirectorFixture::TearDown();
    app.reset();
    AdManager::getInstance()->setDelegate(nullptr);
    NativeHelper::setHost(nullptr);
    host.reset();
    GameServicesClient::setInstance(nullptr);
    AnalyticsLogger::setInstance(nullptr);
    engine::Director::getInstance()->setInputEnabled(true);
    engine::TextureCache::getInstance().removeAllTextures();
    engine::AudioEngine::getInstance()->setBackend(nullptr);
    engine::UserDefault::destroyInstance();
    engine::FileUtils::destroyInstance();
    SpaceDirector::destroyInstance();
    GameSaveManager::destroyInstance();
}

void GameRunFixture::launch(std::uint32_t seed, DesktopHostSettings settings)
{
    // The previous application is destroyed while the Director it ran on is still in its old
    // state; only then is the Director reset.
    app.reset();
    director()->reset();
    director()->setOpenGLView(engine::GLView::createHeadless(kViewSize));
    // Physics time left over from an earlier launch would shift the steps, and the same seed would
    // no longer give the same game.
    SPPhysicsLayer::setStepAccumulator(0.0);
    engine::random::seed(seed);
    // What a new process would read afresh from the data folder.
    engine::UserDefault::destroyInstance();
    GameSaveManager::destroyInstance();
    SpaceDirector::destroyInstance();
    ShopManager::getInstance()->preload();
    // The Game object is not recreated between launches, so these flags are put back by hand.
    Game::getInstance()->setDidShowLoading(false);
    Game::getInstance()->setDidSeeLogoAnimationStart(false);
    input.cancelTouches();

    auto services = std::make_shared<DesktopGameServices>(dir.str());
    GameServicesClient::setInstance(services);
    AnalyticsLogger::setInstance(std::make_shared<DesktopAnalyticsLogger>(dir.str()));
    // settings was passed by value, so forcing headless does not change the caller's copy.
    settings.headless = true;
    host = std::make_shared<DesktopHost>(settings);
    DesktopHost::install(host);

    app = std::make_unique<GameApplication>();
    app->initGLContextAttrs();
    // A failure here returns only from launch(); the calling test carries on unless it checks for
    // fatal failures.
    ASSERT_TRUE(app->applicationDidFinishLaunching());
}

bool GameRunFixture::untilMenu(int limit)
{
    // Looks before stepping, so a menu that is already up costs no frame.
    for (int frame = 0; frame < limit; ++frame) {
        if (main() && !main()->getLoadingLayer()) return true;
        step();
    }
    return false;
}

void GameRunFixture::tapAt(const engine::Vec2& world)
{
    // The input path takes frame pixels, not world coordinates. Press and release are both queued
    // before the single frame that follows.
    const engine::Vec2 pixel = director()->getOpenGLView()->convertWorldToFramePixels(world);
    input.touchDown(SdlInput::kMouseTouchId, pixel);
    input.touchUp(SdlInput::kMouseTouchId, pixel);
    step();
}

void GameRunFixture::tapButton(const SPButton* button)
{
    ASSERT_NE(button, nullptr);
    // The bounding box is in the parent's coordinates, so it is the parent that converts its
    // middle to the world. The button must therefore be in a scene.
    const engine::Rect box = button->getBoundingBox();
    tapAt(button->getParent()->convertToWorldSpace(engine::Vec2(box.getMidX(), box.getMidY())));
}

GameScene* GameRunFixture::main()
{
    return GameScene::getRunning();
}

Gameplayb2d* GameRunFixture::gameplay()
{
    return main() ? main()->getGameplay() : nullptr;
}

}  // namespace prismo::test
