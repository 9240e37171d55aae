#pragma once

#include <string>
#include <vector>

class GameScene;

// Where the running game stands, in the words of the desktop program's report
// and its built-in player: the screen the player is on, and the overlays open
// over it, back to front.
class GameScreenState {
public:
    // "splash", "loading", "menu", "playing", "paused", "continue" or "gameover".
    static std::string screen();
    // Of "gameover", "pause", "shop", "settings", "tutorial", "continue", "loading",
    // "exit", in the order they are drawn.
    static std::vector<std::string> overlays();

    // The same for one main scene; null is the splash.
    static std::string screenOf(const GameScene* main);
    static std::vector<std::string> overlaysOf(const GameScene* main);
};
