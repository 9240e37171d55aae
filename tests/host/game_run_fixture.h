#pragma once

#include <memory>
#include <string>

#include "engine/base/geometry.h"
#include "game/app/game_application.h"
#include "host/desktop_host.h"
#include "host/sdl_input.h"
#include "tests/support/director_fixture.h"
#include "tests/support/temp_dir.h"

class GameScene;
class Gameplayb2d;
class SPButton;

namespace prismo::test {

// The game started as the desktop program starts it (the application object, the
// splash, the main scene), with the desktop host's services, on the game's own
// resources and the null renderer, input going through the host's input path. Each
// test has its own data folder; a test may launch several times into it, as one
// start of the program after another.
class GameRunFixture : public DirectorFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A start of the program: everything the process keeps is forgotten, the seed set,
    // and the application launched.
    void launch(std::uint32_t seed, DesktopHostSettings settings = {});
    // Frames until the main scene is up and its loading screen gone; false if it never is.
    bool untilMenu(int limit = 600);

    static GameScene* main();
    static Gameplayb2d* gameplay();

    // A tap at a point of the world through the host's input path, then a frame.
    void tapAt(const engine::Vec2& world);
    // A tap on a button's middle; fails the test when there is no button.
    void tapButton(const SPButton* button);

    TempDir dir;
    SdlInput input;
    std::unique_ptr<GameApplication> app;
    std::shared_ptr<DesktopHost> host;
};

}  // namespace prismo::test
