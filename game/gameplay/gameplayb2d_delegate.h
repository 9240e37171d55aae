#pragma once

#include "engine/base/geometry.h"

// What the gameplay layer tells the scene that holds it. Every operation does
// nothing unless the scene overrides it.
class Gameplayb2dDelegate {
public:
    virtual ~Gameplayb2dDelegate() = default;

    // The layer never calls this: the scene implements it and, on the player's
    // first touch, starts the layer's game.
    virtual void gameplay_start() {}
    // The last ball in play is gone; once per game over.
    virtual void gameplay_gameover() {}
    // After every scoring hit, and once a saved game has been restored.
    virtual void gameplay_score_didchange(int /*score*/) {}
    // A ball at `point` took a gem; the gems are already credited, `value` is 0.
    virtual void gameplay_coin_collect(const engine::Vec2& /*point*/, double /*value*/) {}
};
