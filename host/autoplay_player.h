#pragma once

#include <cstdint>
#include <string>

#include "engine/base/geometry.h"

class GameScene;
class Gameplayb2d;
class SPButton;
class SdlInput;

// A built-in player for demos, soak runs and benchmarks. It plays the whole game
// as a patient player would, through the host's input, tapping the buttons where
// they are on screen: from the menu a touch on the field starts the game, then a
// finger drags the platform. Each frame it picks the falling ball that will reach
// the platform's height first, works out where it will be then, and puts the
// platform under it so that the bar's sideways push sends it into the catcher.
// It takes the continue offer, watches the video, lets the wheel turn and
// shoots; on the game-over screen it taps play for the next game. A saved game
// is resumed, and any other screen in its way is closed.
class AutoplayPlayer {
public:
    // How long it looks at a screen before it taps, in frames.
    static constexpr int kReadFrames = 45;
    static constexpr int kGameOverFrames = 90;
    static constexpr int kWheelFrames = 75;

    explicit AutoplayPlayer(SdlInput& input) : input_(input) {}

    // Called once a frame, before the frame runs.
    void play();

    // Where the player wants the platform's centre, in the layer's x; none
    // while no ball is on its way down.
    struct Aim {
        bool found = false;
        float platformX = 0.f;
        // Seconds until the chosen ball reaches the platform.
        float eta = 0.f;
    };
    static Aim aim(Gameplayb2d& layer);

    // The gameplay layer of the running scene, or null.
    static Gameplayb2d* findGameplay();

private:
    // Drags the platform under the next ball.
    void playField(Gameplayb2d& layer);
    // Frames spent on the current screen, counted afresh when it changes.
    int framesOn(const std::string& screen);
    // A tap at the middle of a button, if it can take one.
    void tap(SPButton* button);
    void tapAt(const engine::Vec2& world);
    void press(const engine::Vec2& world);
    void moveTo(const engine::Vec2& world);
    void lift();

    SdlInput& input_;
    bool down_ = false;
    engine::Vec2 finger_;
    std::string screen_;
    int screenFrames_ = 0;
};
