#pragma once

#include "engine/platform/application.h"

class GameplayStartScene;

// The game as the desktop program runs it until the main scene takes over: the
// screen profile and sounds set up, then the gameplay start scene. Going to the
// background keeps a game in progress.
class GameplayApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // The start scene running now, or null (another scene, or none yet).
    static GameplayStartScene* runningStartScene();
};
