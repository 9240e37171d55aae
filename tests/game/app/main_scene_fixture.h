#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "game/platform/game_services_client.h"
#include "tests/game/platform/recording_analytics.h"
#include "tests/game/screens/screen_fixture.h"

class GameScene;
class Gameplayb2d;
class SPButton;

namespace prismo::test {

// A game-services account that keeps every request; signing in connects at once,
// as the desktop's does.
class RecordingGameServices : public GameServicesClient {
public:
    struct Submission {
        std::string leaderboard;
        long long score;
    };
    int initialized = 0;
    // The launch counter as the start-up left it when it started the services.
    int sessionAtInitialize = -1;
    int signIns = 0;
    int leaderboardsShown = 0;
    std::vector<Submission> submitted;

    void initialize() override;
    void signIn() override;
    bool isSignedIn() const override { return signIns > 0; }
    void showAllLeaderboards() override { ++leaderboardsShown; }
    void submitScore(const std::string& leaderboard, long long score) override
    {
        submitted.push_back({leaderboard, score});
    }
};

// The main scene on the game's own resources, the null renderer and the recording
// audio, host, game services and analytics; each test has its own writable folder.
// The loading screen and the logo's first animation count as already shown unless
// a test says otherwise. Touches and keys go through the engine's queue.
class MainSceneFixture : public ScreenFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds a main scene and makes it the running one (a restart's way), then runs a frame.
    GameScene* build();
    // The main layer of the running scene.
    static GameScene* main();
    static Gameplayb2d* gameplay();

    // A tap at fractions of the screen from its bottom-left corner.
    void tapAt(float x, float y);
    // A tap on a button's middle; fails the test when there is no button.
    void tapButton(SPButton* button);
    // The back key pressed and released, then one frame.
    void back();
    // A touch on the middle of the field, which starts the game from the menu.
    void startGame();
    // The last ball in play is gone.
    void loseGame();
    // The host has a rewarded video ready (true) or none.
    void videoReady(bool ready) { setVideoReady(ready); }
    // The host's report on the video being shown.
    static void reportVideo(int state);

    // The analytics events logged so far, "category/action/label/value".
    const std::vector<std::string>& events() const { return analytics->events; }

    std::shared_ptr<RecordingGameServices> services;
    std::shared_ptr<RecordingAnalytics> analytics;
};

}  // namespace prismo::test
