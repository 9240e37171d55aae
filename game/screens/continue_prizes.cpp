/*
 * Maps a score to a tier and a tier to eight prizes by fixed rules with a random part. It keeps no
 * state, but each range() call advances the shared engine, so adding or reordering one changes the
 * later draws of a seed.
 */
#include "game/screens/continue_prizes.h"

#include <algorithm>

#include "engine/base/random.h"

int ContinuePrizes::tierForBestScore(int bestScore)
{
    // Each bound belongs to the tier above: 199 gives 2, 200 gives 3.
    if (bestScore < 200) return 2;
    if (bestScore < 350) return 3;
    if (bestScore < 500) return 4;
    return 5;
}

ContinuePrizes::Wheel ContinuePrizes::draw(int tier)
{
    using engine::random::range;
    const auto balls = [](int low, int high) { return 5 * range(low, high); };

    Wheel wheel;
    // The first three are the common, plentiful prizes.
    wheel[0].level = range(0, 1);
    wheel[0].count = balls(5, 7);
    wheel[1].level = 0;
    wheel[1].count = balls(5, 7);
    wheel[2].level = 1;
    wheel[2].count = balls(5, 7);

    wheel[3].level = tier == 2 ? range(0, 1) : 2;
    wheel[3].count = balls(4, 5);

    // Tier 2 draws twice, first the cap and then the level, which makes level 0 likelier than 1.
    const int highest = tier == 2 ? range(0, 1) : 3;
    wheel[4].level = range(0, highest);
    wheel[4].count = balls(4, 6);

    wheel[5].level = tier <= 3 ? range(1, tier) : range(2, 4);
    wheel[5].count = balls(3, 4);

    wheel[6].level = tier == 2 ? 2 : tier == 3 ? 3 : range(3, 4);
    wheel[6].count = balls(4, 5);

    // The rarest prize: the highest level the tier offers, and fewer balls.
    wheel[7].level = std::min(tier, 4);
    wheel[7].count = balls(3, 4);
    return wheel;
}
