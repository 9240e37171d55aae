#pragma once

#include "engine/base/geometry.h"

// The plain state of a game on the playfield: where it stands, the drag in
// progress, the power-up chances and the platform's sizing. The objects on the
// field live in the gameplay layer itself.
struct GameplayDataModel {
    bool is_game_over = false;
    // Play has begun: the player touched the field.
    bool is_started = false;
    bool is_paused = false;
    // The platform stays at its smallest for the rest of the game.
    bool must_be_minimal_platform = false;

    // The drag: where the touch began, how far it has gone, and where the
    // platform was when it began.
    float touch_start_x = 0.f;
    float touch_delta_x = 0.f;
    float platform_base_x = 0.f;
    engine::Vec2 last_touch;

    // Seconds since the last power-up roll, and each kind's chance in percent.
    float powerup_timer = 0.f;
    float percents_for_levelup = 10.f;
    float percents_for_enlarge = 5.f;
    float percents_for_clone_balls = 5.f;
    float percents_for_coin = 20.f;

    // Balls lost since the platform last shrank, its width as a share of the
    // container's, and how often it has shrunk.
    int balls_lost = 0;
    float platform_scale_percents = 0.f;
    int balls_lost_times = 0;

    // The continue offer has been used in this game.
    bool played_continue = false;
    int Score = 0;
    // How many times the score went up.
    int ScoreIncreasedTimes = 0;
};
