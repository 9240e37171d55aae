#pragma once

#include "engine/scene/scene.h"
#include "game/gameplay/gameplayb2d_delegate.h"

namespace engine {
class Event;
class Touch;
}  // namespace engine

class Gameplayb2d;

// The scene the desktop program starts into: the gameplay layer over the whole
// screen. A saved game is restored and waits, standing still, for the first
// touch; otherwise a new game's balls fall and queue until the first touch
// starts play. The finger drags the platform. The back key leaves the program
// and going to the background saves, both keeping a game in progress for the
// next start; a lost game gives way to a new one on the next touch.
class GameplayStartScene : public engine::Scene, public Gameplayb2dDelegate {
public:
    static GameplayStartScene* create();

    bool init() override;

    Gameplayb2d* getGameplay() const { return gameplay; }
    // The touch that starts or resumes play has come.
    bool isPlaying() const { return playing; }
    // The game was restored from the save at start.
    bool wasRestored() const { return restored; }

    // Keeps the game for the next start when there is one worth keeping: begun,
    // not over, and scored.
    void save_progress();
    // The application goes to the background.
    void did_enter_background();

    void gameplay_gameover() override;

protected:
    GameplayStartScene() = default;

private:
    bool on_touch_began(engine::Touch* touch, engine::Event* event);
    void on_back_key();
    // A lost game's next touch: a fresh scene with a new game.
    void start_new_game();

    Gameplayb2d* gameplay = nullptr;
    bool playing = false;
    bool restored = false;
    bool over = false;
};
