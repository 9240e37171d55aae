/*
 * Drives the process from launch to the main scene and passes background and foreground changes
 * on. Launching sets up the view, the resource paths and the scale, then shows a splash whose
 * timed action calls the second half. That half initializes the services, settles a game left on
 * its continue offer, and pushes the main scene. The order matters: the analytics must be ready
 * before a held game is reported, and the report must come before the main scene looks for a saved
 * game.
 */
#include "game/app/game_application.h"

#include "engine/action/actions.h"
#include "engine/io/file_utils.h"
#include "engine/platform/gl_view.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "game/app/game.h"
#include "game/app/game_over_analytics.h"
#include "game/app/game_scene.h"
#include "game/app/preload_screen.h"
#include "game/app/space_director.h"
#include "game/gameplay/saturating_add.h"
#include "game/platform/ad_manager.h"
#include "game/platform/analytics_logger.h"
#include "game/platform/game_services_client.h"
#include "game/platform/sound_director.h"
#include "game/storage/game_save_manager.h"
#include "game/storage/sp_user_default.h"

void GameApplication::initGLContextAttrs()
{
    // These attributes have to be set before a view is created, since a GL context takes its
    // format at creation.
    engine::GLContextAttrs attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    engine::GLView::setGLContextAttrs(attrs);
}

bool GameApplication::applicationDidFinishLaunching()
{
    engine::Director* director = engine::Director::getInstance();
    if (!director->getOpenGLView()) {
        // On a phone the host made the view before the game started; elsewhere make one.
        if (engine::GLView* view = engine::GLView::create("prismo")) {
            director->setOpenGLView(view);
        } else if (engine::GLView* fallback = engine::GLView::create("")) {
            director->setOpenGLView(fallback);
            const engine::Size frame = fallback->getFrameSize();
            fallback->setDesignResolutionSize(frame.width, frame.height, engine::ResolutionPolicy::SHOW_ALL);
        }
    }
    director->setAnimationInterval(1.0 / 60.0);

    const std::shared_ptr<SpaceDirector> screen = SpaceDirector::getInstance();
    // The paths and the scale come before the first scene, so the splash already loads its
    // pictures with them.
    engine::FileUtils::getInstance().setSearchPaths(screen->getResourceSearchPaths());
    director->setContentScaleFactor(screen->getContentScaleFactor());

    engine::Scene* scene = engine::Scene::create();
    if (PreloadScreen* splash = PreloadScreen::create()) scene->addChild(splash);
    director->runWithScene(scene);
    // The action runs on the splash scene, which must be running for the delay to elapse.
    // Returning first lets the splash be drawn before the slow work blocks a frame.
    scene->runAction(engine::Sequence::create(
        engine::DelayTime::create(kSplashSeconds),
        engine::CallFunc::create([this] { didFinishLaunchingSplashScreen(); }), nullptr));
    return true;
}

void GameApplication::didFinishLaunchingSplashScreen()
{
    SpaceDirector::getInstance()->preload_spine_json_data("spine/logo/", "logo", true, true);
    GameServicesClient::getInstance()->initialize();
    AnalyticsLogger::getInstance()->initialize();
    // A game whose continue offer was still up when the app last ended is over: it is
    // reported now, and a saved game of it left behind is no game to resume.
    if (GameOverAnalytics::log_held()) {
        const std::shared_ptr<GameSaveManager> saves = GameSaveManager::getInstance();
        // GameScene::game_prepare() would otherwise offer to resume a game that has just been
        // counted as over.
        if (saves->game_save_available()) saves->game_save_clear();
    }
    AdManager::getInstance()->fetch_VideoAd(VIDEO_TYPE_NONE);
    if (SPUserDefault::getInstance()->getBoolForKey("gplayconnected", false))
        GameServicesClient::getInstance()->signIn();
    SoundDirector::preload_sounds();

    // The splash stays underneath, never to be seen again.
    if (engine::Scene* main = GameScene::createScene()) engine::Director::getInstance()->pushScene(main);
    // Raised after the main scene is built, so code that runs during the build still reads the
    // number of earlier launches: 0 on the first one.
    SPUserDefault::getInstance()->setIntegerForKey("Ses", saturating_add(Game::getSession(), 1));
}

void GameApplication::applicationDidEnterBackground()
{
    engine::Director::getInstance()->stopAnimation();
    pause_game();
}

void GameApplication::applicationWillEnterForeground()
{
    engine::Director::getInstance()->startAnimation();
}

void GameApplication::pause_game()
{
    // Null while the splash is the running scene; there is no game to pause then.
    if (GameScene* main = GameScene::getRunning()) main->pause_game_on_system_requare();
}
