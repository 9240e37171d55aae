#pragma once

#include "engine/platform/application.h"

// The game as the engine sees it at process level. It starts the game in two
// halves: at launch the screen profile, the resource folder and the splash;
// half a second later, in one frame, the heavy part (logo skeleton, services,
// the first video request, sounds) and the main scene over the splash.
class GameApplication : public engine::Application {
public:
    // Seconds the splash is up before the rest of the start-up runs.
    static constexpr float kSplashSeconds = 0.5f;

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    // Stops the frame loop, then lets the main scene pause a game in progress.
    void applicationDidEnterBackground() override;
    // Only the frame loop comes back: a paused game waits for the player.
    void applicationWillEnterForeground() override;

    // The second half of the start-up.
    void didFinishLaunchingSplashScreen();
    // Pauses the game in the running main scene, if there is one.
    void pause_game();
};
