#pragma once

#include <array>

// What the continue wheel pays: the level and the number of balls of each of its
// eight prizes. Better players get a wheel with higher levels on it; the counts
// stay between 15 and 35, always a multiple of 5.
class ContinuePrizes {
public:
    struct Prize {
        int level = 0;
        int count = 0;
    };
    static constexpr int kBallCount = 8;
    using Wheel = std::array<Prize, kBallCount>;

    // 2 to 5 by the best score ever made.
    static int tierForBestScore(int bestScore);
    // Draws a wheel of the tier through the game's one random engine, ball by
    // ball, level before count, so a seed replays the same wheel.
    static Wheel draw(int tier);
};
