#pragma once

// The state of a saved game that the gameplay layer takes back when it restores
// the game: the platform's sizing, the power-up chances, the score and whether
// the continue was used.
struct SavedLevelInfo {
    bool must_be_minimal_platform = false;
    float percents_for_levelup = 0.f;
    float percents_for_enlarge = 0.f;
    float percents_for_clone_balls = 0.f;
    int balls_lost = 0;
    float platform_scale_percents = 0.f;
    int balls_lost_times = 0;
    int score = 0;
    bool played_continue = false;
};
