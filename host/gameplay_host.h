#pragma once

#include <cstdint>
#include <memory>

class AutoplayPlayer;
class DesktopApp;

// Plugs the game into the desktop program: the application, the autoplay
// player when asked for, and the game's fields in the report.
class GameplayHost {
public:
    // Wires `app` up; the host lives as long as the program's run.
    static void configure(DesktopApp& app);
    // The window is closing: a game in progress is kept for the next start.
    static void window_will_close();

    explicit GameplayHost(DesktopApp& app);
    ~GameplayHost();

private:
    void on_frame(std::uint64_t frame);

    DesktopApp& app_;
    std::unique_ptr<AutoplayPlayer> autoplay_;
    // The first frame on which the score was above 0; 0 while it is not.
    std::uint64_t firstScoreFrame_ = 0;
    int gamesOver_ = 0;
    bool wasOver_ = false;
};
