#pragma once

#include <memory>

#include "engine/base/geometry.h"
#include "tests/game/game_gl_fixture.h"
#include "tests/game/platform/recording_host.h"

class GameScene;
class SPButton;

namespace prismo::test {

// The main scene drawn on the GLES2 surface with the game's resources, the recording
// host, game services and analytics; the loading screen and the logo's first animation
// count as shown. Touches go through the engine's queue.
class MainSceneGlFixture : public GameGlFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new main scene, running, after a frame; with `videoReady` the host has a video.
    GameScene* buildMain(bool videoReady = false);
    void tapAt(const engine::Vec2& at);
    // A tap on a button's middle; fails the test when there is no button.
    void tapButton(SPButton* button);

    std::shared_ptr<RecordingHost> host;
};

}  // namespace prismo::test
