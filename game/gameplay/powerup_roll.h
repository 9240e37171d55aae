#pragma once

#include <functional>

#include "game/gameplay/gameplay_data_model.h"
#include "game/gameplay/powerup_type.h"

// The dice behind the power-ups, rolled every 2.5 s of a started game: which
// kind appears next, and how each kind's chance grows while it does not. It
// only keeps the chances in the game's state; the spawning is left to the
// gameplay layer through the two calls it is given.
class PowerupRoll {
public:
    static constexpr float kInterval = 2.5f;

    // What the field looks like when the dice are rolled.
    struct Field {
        int score = 0;
        int balls_in_play = 0;
        // Any of the four power-ups is on the field, and whether the gem is.
        bool any_present = false;
        bool gem_present = false;
    };
    struct Spawner {
        std::function<void(POWERUP_TYPE)> add_powerup;
        std::function<void()> add_coin;
    };

    // Counts `dt` into the state's power-up timer and rolls once it reaches the
    // interval. True when it rolled.
    static bool tick(GameplayDataModel& state, float dt, const Field& field, const Spawner& spawn);
    // One roll. With a power-up on the field nothing appears: a gem power-up
    // below 7500 points only raises another kind's chance.
    static void roll(GameplayDataModel& state, const Field& field, const Spawner& spawn);

    // The gem's own pre-roll on its chance: true when it spawns.
    static bool coin_preroll(float percentsForCoin);
    // Where a new power-up appears, as a share of the container from the layer's
    // centre, by score.
    struct Area {
        float u_low, u_high, v_low, v_high;
    };
    static Area position_area(int score);
};
