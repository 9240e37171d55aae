#pragma once

#include <string>

// The labels the game-over analytics group a score and a player's experience
// into, so that the reports stay readable however many games are played.
class GameOverAnalytics {
public:
    // The range a score falls in; scores up to 4 (negative ones too) are their own
    // label, and 50000 to 499999 share the empty label.
    static std::string score_bucket(int score);
    // The range of the number of games over so far, this one included.
    static std::string experience_bucket(int gamesOver);
};
