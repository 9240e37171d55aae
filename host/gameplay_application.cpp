/*
 * Starts the desktop game and follows it into and out of the background. Launch sets search paths
 * and scale from the screen profile and preloads the sounds before the first scene is built.
 */
#include "host/gameplay_application.h"

#include "engine/io/file_utils.h"
#include "engine/scene/director.h"
#include "game/app/space_director.h"
#include "game/platform/sound_director.h"
#include "host/gameplay_start_scene.h"

bool GameplayApplication::applicationDidFinishLaunching()
{
    engine::Director* director = engine::Director::getInstance();
    const std::shared_ptr<SpaceDirector> screen = SpaceDirector::getInstance();
    engine::FileUtils::getInstance().setSearchPaths(screen->getResourceSearchPaths());
    director->setContentScaleFactor(screen->getContentScaleFactor());
    SoundDirector::preload_sounds();

    GameplayStartScene* scene = GameplayStartScene::create();
    // Failing here leaves the director without a scene to run.
    if (!scene) return false;
    director->runWithScene(scene);
    return true;
}

// Progress is saved before the animation stops, and only while the start scene is the one running.
void GameplayApplication::applicationDidEnterBackground()
{
    if (GameplayStartScene* scene = runningStartScene()) scene->did_enter_background();
    engine::Director::getInstance()->stopAnimation();
}

void GameplayApplication::applicationWillEnterForeground()
{
    engine::Director::getInstance()->startAnimation();
}

GameplayStartScene* GameplayApplication::runningStartScene()
{
    return dynamic_cast<GameplayStartScene*>(engine::Director::getInstance()->getRunningScene());
}
