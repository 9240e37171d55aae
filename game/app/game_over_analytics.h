#pragma once

#include <string>

// The analytics of a game that ended: the labels they group a score and a player's
// experience into, so that the reports stay readable however many games are played,
// and the events themselves. A game that ends on the continue offer is not over until
// the offer is decided; its score is held in the settings meanwhile, so that an app
// closed or killed on the offer still reports the game at its next start.
class GameOverAnalytics {
public:
    // The range a score falls in; scores up to 4 (negative ones too) are their own
    // label, and 50000 to 499999 share the empty label.
    static std::string score_bucket(int score);
    // The range of the number of games over so far, this one included.
    static std::string experience_bucket(int gamesOver);

    // The game-over events of a game that ended with `score`, counting it among the
    // player's games over.
    static void log_game_over(int score);

    // The continue offer opened on a game that ended with `score`.
    static void hold(int score);
    // The offer is decided: the game went on, or its events were just logged.
    static void drop_held();
    // Logs the events of a game held by an offer that was never decided, and forgets
    // it; false when none was held.
    static bool log_held();
};
