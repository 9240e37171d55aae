#pragma once

#include <cstdint>

#include "engine/base/geometry.h"

class Gameplayb2d;
class SdlInput;

// A built-in player for demos, soak runs and benchmarks. It plays as a finger
// would, through the host's input: a touch to start, then down, moves and up to
// drag the platform. Each frame it picks the falling ball that will reach the
// platform's height first, works out where it will be then, and puts the
// platform under it so that the bar's sideways push sends it into the catcher.
// After a game over it taps for the next game.
class AutoplayPlayer {
public:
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
    void press(const engine::Vec2& world);
    void moveTo(const engine::Vec2& world);
    void lift();
    engine::Vec2 toPixels(const engine::Vec2& world) const;

    SdlInput& input_;
    bool down_ = false;
    engine::Vec2 finger_;
    // Frames waited after a game over before tapping for the next game.
    int overFrames_ = 0;
};
