/*
 * Rolls for at most one new power-up per interval. `tick` keeps the time and calls `roll`, which
 * tries the gem's own pre-roll and then draws one number from 1 to 100, held against the chances
 * of level-up, enlarge, clone and gem in that order. A kind that misses grows by a step from the
 * helpers here, and one that appears falls back to a low chance. The chances live in the state
 * passed in, so nothing is kept here between calls.
 */
#include "game/gameplay/powerup_roll.h"

#include "engine/base/random.h"

namespace {

float levelup_growth(int score)
{
    if (score < 2) return 4.f;
    // From a chance of 5 this gives 29, 53, 77, 101: after the fourth miss the next roll is
    // certain, unless the gem's pre-roll wins it.
    if (score <= 19) return 24.f;
    if (score <= 59) return 12.f;
    if (score <= 99) return 6.f;
    return 4.f;
}

float enlarge_growth(int score, int balls)
{
    if (score < 1000) return 10.f;
    if (score < 2000) return 7.5f;
    return balls > 3 ? 5.f : 10.f;
}

// Clones get rarer as the field fills up and the score climbs.
bool clone_allowed(int score, int balls)
{
    if (score <= 99) return true;
    if (score <= 199) return balls <= 57;
    if (score <= 399) return balls <= 53;
    if (score <= 599) return balls <= 49;
    if (score <= 799) return balls <= 44;
    if (score <= 999) return balls <= 39;
    return balls <= 29;
}

float clone_growth(int score, int balls)
{
    // Scores 0 to 20 fail this test and fall to the 6 below.
    if (score >= 21 && score <= 99) return balls <= 59 ? 12.f : 6.f;
    if (score <= 249) return 6.f;
    if (score <= 499) return 5.f;
    if (score <= 999) return 4.f;
    if (score <= 1999) return 3.f;
    if (score <= 2999) return 2.f;
    if (score <= 3999) return 1.f;
    return 0.5f;
}

float coin_growth(int score)
{
    if (score <= 99) return 5.f;
    if (score <= 249) return 7.5f;
    if (score <= 499) return 10.f;
    if (score <= 999) return 12.5f;
    return 15.f;
}

}  // namespace

bool PowerupRoll::tick(GameplayDataModel& state, float dt, const Field& field, const Spawner& spawn)
{
    state.powerup_timer += dt;
    if (state.powerup_timer < kInterval) return false;
    // Time past the interval is dropped, so one long frame gives one roll, not several.
    state.powerup_timer = 0.f;
    roll(state, field, spawn);
    return true;
}

bool PowerupRoll::coin_preroll(float c)
{
    // Both ends of the range can come up, so this is two in three, then one in two from 70 and one
    // in three from 50.
    if (c >= 90.f) return engine::random::range(0, 2) > 0;
    if (c >= 70.f) return engine::random::range(0, 1) == 1;
    if (c >= 50.f) return engine::random::range(0, 2) == 2;
    return false;
}

void PowerupRoll::roll(GameplayDataModel& state, const Field& field, const Spawner& spawn)
{
    const int score = field.score;
    const int balls = field.balls_in_play;

    if (field.any_present) {
        // A gem on the field keeps the other kinds' chances growing.
        if (field.gem_present && score <= 7499) {
            if (state.percents_for_enlarge > state.percents_for_levelup) {
                state.percents_for_enlarge += 10.f;
            } else if (state.percents_for_clone_balls > state.percents_for_levelup) {
                state.percents_for_clone_balls += 10.f;
            } else {
                state.percents_for_levelup += 20.f;
            }
        }
        return;
    }

    bool spawned = false;
    if (coin_preroll(state.percents_for_coin)) {
        // The last branch of this roll still adds its growth: at score 50 the chance ends at 25,
        // not 20.
        state.percents_for_coin = 20.f;
        spawn.add_coin();
        spawned = true;
    }

    const float r = static_cast<float>(engine::random::range(1, 100));

    if (r <= state.percents_for_levelup && !spawned) {
        spawn.add_powerup(POWERUP_LEVELUP);
        state.percents_for_levelup = 5.f;
        spawned = true;
    } else {
        state.percents_for_levelup += levelup_growth(score);
    }

    if (r <= state.percents_for_enlarge && !spawned) {
        // Too early in the game for a large ball, but the tick is spent all the same.
        if (score > 20) {
            spawn.add_powerup(POWERUP_ENLARGE);
            state.percents_for_enlarge = 5.f;
        }
        spawned = true;
    } else {
        state.percents_for_enlarge += enlarge_growth(score, balls);
    }

    if (r <= state.percents_for_clone_balls && !spawned) {
        if (clone_allowed(score, balls)) {
            spawn.add_powerup(POWERUP_CLONE);
            state.percents_for_clone_balls = 5.f;
        }
        // A clone barred by the ball count still uses up the tick, and its chance neither resets
        // nor grows.
        spawned = true;
    } else {
        state.percents_for_clone_balls += clone_growth(score, balls);
    }

    if (r <= state.percents_for_coin && !spawned && score > 25) {
        state.percents_for_coin = 20.f;
        spawn.add_coin();
    } else {
        state.percents_for_coin += coin_growth(score);
    }
}

PowerupRoll::Area PowerupRoll::position_area(int score)
{
    if (score <= 49) return {0.175f, 0.2f, 0.05f, 0.08f};
    if (score <= 199) return {0.15f, 0.2f, 0.025f, 0.08f};
    return {0.125f, 0.21f, 0.f, 0.08f};
}
