#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class AutoplayPlayer;
class DesktopApp;
class GameControls;

// Plugs the game into the desktop program: the game's application object, the
// keyboard and gamepad controls, the autoplay player when asked for, and the
// game's fields in the report.
class GameplayHost {
public:
    // Wires `app` up; the host lives as long as the program's run.
    static std::shared_ptr<GameplayHost> configure(DesktopApp& app);
    // The window is closing. A phone's app leaves the foreground before it is
    // closed, so a game in progress is paused and kept for the next start.
    static void window_will_close();

    explicit GameplayHost(DesktopApp& app);
    ~GameplayHost();

    int getGamesOver() const { return gamesOver_; }
    const std::vector<std::int64_t>& getScores() const { return scores_; }
    const GameControls& getControls() const { return *controls_; }

    // Notes what the frame that just ran showed.
    void after_frame(std::uint64_t frame);

private:
    void before_frame(std::uint64_t frame);

    DesktopApp& app_;
    std::unique_ptr<AutoplayPlayer> autoplay_;
    std::unique_ptr<GameControls> controls_;
    // The first frame on which the score was above 0; 0 while it is not.
    std::uint64_t firstScoreFrame_ = 0;
    // Games that reached the game-over screen, and their scores in order.
    int gamesOver_ = 0;
    std::vector<std::int64_t> scores_;
    bool gameOverShown_ = false;
};
