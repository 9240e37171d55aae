/*
 * Checks which power-up or gem the dice bring during play, and how the chances shift when a kind
 * stays away. A typical test sets the percentages in a GameplayDataModel, describes the field,
 * calls roll, and then reads two results: what the Spawner callbacks logged in Spawns, and the
 * percentages, which roll changes in place. Because of that, the chances left by one roll feed the
 * next, and loops put them back by hand. Tests that depend on luck seed the generator first, while
 * chances of 0 or 100 make a roll predictable.
 */
#include "game/gameplay/powerup_roll.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/base/random.h"

namespace {

struct Spawns {
    std::vector<int> kinds;  // POWERUP_TYPE, or 0 for a gem
    // The callbacks hold a pointer to this Spawns, so it has to stay alive and in place until the
    // roll is over. Both kinds of event go into one list, which lets a single comparison check
    // order and count.
    PowerupRoll::Spawner spawner()
    {
        return {[this](POWERUP_TYPE type) { kinds.push_back(type); }, [this]() { kinds.push_back(0); }};
    }
};

// Leaves any_present and gem_present at Field's defaults, which callers rely on to mean a free
// field. The ball count is not neutral: at 30 points a failed clone roll adds 12 with 51 balls but
// 6 with 60.
PowerupRoll::Field emptyField(int score, int balls = 51)
{
    PowerupRoll::Field field;
    field.score = score;
    field.balls_in_play = balls;
    return field;
}

}  // namespace

TEST(PowerupRollTest, TheGemPreRollSpawnsByItsChance)
{
    struct Case {
        float chance;
        double probability;
    };
    engine::random::seed(7);
    for (const Case& c : {Case{95.f, 2.0 / 3.0}, Case{90.f, 2.0 / 3.0}, Case{75.f, 0.5}, Case{70.f, 0.5},
                          Case{55.f, 1.0 / 3.0}, Case{50.f, 1.0 / 3.0}, Case{45.f, 0.0}}) {
        // At 20000 rolls the share for a probability of one half has a standard deviation of about
        // 0.0035, so the tolerance of 0.015 allows for luck and still tells 1/2 from 1/3 or 2/3.
        const int rolls = 20000;
        int spawned = 0;
        for (int i = 0; i < rolls; ++i) spawned += PowerupRoll::coin_preroll(c.chance) ? 1 : 0;
        EXPECT_NEAR(static_cast<double>(spawned) / rolls, c.probability, 0.015) << c.chance;
    }
}

TEST(PowerupRollTest, ASpawnedGemResetsItsChanceAndBlocksTheOtherKinds)
{
    engine::random::seed(3);
    int gems = 0;
    // Each pass needs a fresh state because both outcomes change the chances. A gem chance of 95
    // succeeds two times in three, so about 133 gems are expected, well above the bound of 100
    // checked at the end.
    for (int i = 0; i < 200; ++i) {
        GameplayDataModel state;
        state.percents_for_coin = 95.f;
        state.percents_for_levelup = 100.f;  // would always win if not blocked
        Spawns spawns;
        PowerupRoll::roll(state, emptyField(10), spawns.spawner());
        if (!spawns.kinds.empty() && spawns.kinds.front() == 0) {
            ++gems;
            EXPECT_EQ(spawns.kinds, std::vector<int>{0});
            // A blocked level-up counts as one that did not appear, so it still grows by the 24
            // that 10 points give.
            EXPECT_FLOAT_EQ(state.percents_for_levelup, 124.f);
            EXPECT_FLOAT_EQ(state.percents_for_coin, 25.f);  // reset to 20, then it grew
        } else {
            EXPECT_EQ(spawns.kinds, std::vector<int>{POWERUP_LEVELUP});
            EXPECT_FLOAT_EQ(state.percents_for_levelup, 5.f);
        }
    }
    EXPECT_GT(gems, 100);
}

TEST(PowerupRollTest, WithAPowerupOnTheFieldNothingAppears)
{
    struct Chances {
        float levelup, enlarge, clone;
    };
    struct Case {
        const char* what;
        bool gem;
        int score;
        Chances before, after;
    };
    // A gem on the field lets one chance grow. Enlarge is compared with level-up before clone is,
    // so with 10, 20 and 30 it is enlarge that gains 10, although clone stands highest. When
    // neither is ahead, level-up gains 20, and at 7500 points nothing grows.
    const Case cases[] = {
        {"enlarge alone", false, 100, {10.f, 5.f, 5.f}, {10.f, 5.f, 5.f}},
        {"gem, enlarge ahead of level-up", true, 100, {10.f, 20.f, 30.f}, {10.f, 30.f, 30.f}},
        {"gem, clone ahead of level-up", true, 100, {10.f, 5.f, 20.f}, {10.f, 5.f, 30.f}},
        {"gem, level-up ahead", true, 7499, {10.f, 5.f, 5.f}, {30.f, 5.f, 5.f}},
        {"gem at 7500 points", true, 7500, {10.f, 5.f, 5.f}, {10.f, 5.f, 5.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameplayDataModel state;
        state.percents_for_levelup = c.before.levelup;
        state.percents_for_enlarge = c.before.enlarge;
        state.percents_for_clone_balls = c.before.clone;
        PowerupRoll::Field field = emptyField(c.score);
        field.any_present = true;
        field.gem_present = c.gem;
        Spawns spawns;
        PowerupRoll::roll(state, field, spawns.spawner());
        EXPECT_TRUE(spawns.kinds.empty());
        EXPECT_FLOAT_EQ(state.percents_for_levelup, c.after.levelup);
        EXPECT_FLOAT_EQ(state.percents_for_enlarge, c.after.enlarge);
        EXPECT_FLOAT_EQ(state.percents_for_clone_balls, c.after.clone);
        EXPECT_FLOAT_EQ(state.percents_for_coin, 20.f);
    }
}

TEST(PowerupRollTest, BelowTwentyOnePointsAWonEnlargeRollSpawnsNothingButBlocksCloneAndGem)
{
    GameplayDataModel state;
    // Level-up is certain to lose and enlarge certain to win. A gem chance of 40 is too low for
    // the pre-roll, which would otherwise get in first.
    state.percents_for_levelup = 0.f;
    state.percents_for_enlarge = 100.f;
    state.percents_for_clone_balls = 100.f;
    state.percents_for_coin = 40.f;
    Spawns spawns;
    engine::random::seed(1);
    PowerupRoll::roll(state, emptyField(20), spawns.spawner());
    EXPECT_TRUE(spawns.kinds.empty());
    EXPECT_FLOAT_EQ(state.percents_for_levelup, 12.f);
    // The win is not used up: enlarge is neither reset to 5 nor grown, while the other three grow
    // as usual (0 + 12, 100 + 6, 40 + 5).
    EXPECT_FLOAT_EQ(state.percents_for_enlarge, 100.f);
    EXPECT_FLOAT_EQ(state.percents_for_clone_balls, 106.f);
    EXPECT_FLOAT_EQ(state.percents_for_coin, 45.f);

    // From 21 points the same roll brings the enlarge power-up.
    state.percents_for_levelup = 0.f;
    PowerupRoll::roll(state, emptyField(21), spawns.spawner());
    EXPECT_EQ(spawns.kinds, std::vector<int>{POWERUP_ENLARGE});
    EXPECT_FLOAT_EQ(state.percents_for_enlarge, 5.f);
}

TEST(PowerupRollTest, ChancesGrowByScoreWhileTheirKindDoesNotAppear)
{
    struct Case {
        int score;
        int balls;
        float levelup, enlarge, clone, coin;  // growth of each
    };
    // The chances start at 0, so the value after the roll is the growth itself. Two kinds also
    // look at the ball count: at 2500 points, 3 balls instead of 51 double the enlarge growth from
    // 5 to 10.
    const Case cases[] = {
        {0, 51, 4.f, 10.f, 6.f, 5.f},     {10, 51, 24.f, 10.f, 6.f, 5.f},   {30, 51, 12.f, 10.f, 12.f, 5.f},
        {30, 60, 12.f, 10.f, 6.f, 5.f},   {80, 51, 6.f, 10.f, 12.f, 5.f},   {150, 51, 4.f, 10.f, 6.f, 7.5f},
        {300, 51, 4.f, 10.f, 5.f, 10.f},  {700, 51, 4.f, 10.f, 4.f, 12.5f}, {1500, 51, 4.f, 7.5f, 3.f, 15.f},
        {2500, 51, 4.f, 5.f, 2.f, 15.f},  {2500, 3, 4.f, 10.f, 2.f, 15.f},  {3500, 51, 4.f, 5.f, 1.f, 15.f},
        {5000, 51, 4.f, 5.f, 0.5f, 15.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.score << " points, " << c.balls << " balls");
        GameplayDataModel state;
        // Every test fails against a chance below 1, whatever r is drawn.
        state.percents_for_levelup = state.percents_for_enlarge = state.percents_for_clone_balls = 0.f;
        state.percents_for_coin = 0.f;
        Spawns spawns;
        PowerupRoll::roll(state, emptyField(c.score, c.balls), spawns.spawner());
        EXPECT_TRUE(spawns.kinds.empty());
        EXPECT_FLOAT_EQ(state.percents_for_levelup, c.levelup);
        EXPECT_FLOAT_EQ(state.percents_for_enlarge, c.enlarge);
        EXPECT_FLOAT_EQ(state.percents_for_clone_balls, c.clone);
        EXPECT_FLOAT_EQ(state.percents_for_coin, c.coin);
    }
}

TEST(PowerupRollTest, ClonesNeedRoomOnTheFieldAsTheScoreClimbs)
{
    struct Case {
        int score;
        int balls;
        bool spawns;
    };
    // Neighbouring ball counts pin down the limits: at 150 points 57 balls leave room and 58 do
    // not. At 99 points even 200 balls are accepted.
    const Case cases[] = {
        {99, 200, true},  {150, 57, true},  {150, 58, false},  {300, 53, true},
        {300, 54, false}, {500, 49, true},  {700, 44, true},   {900, 39, true},
        {900, 40, false}, {1000, 29, true}, {1000, 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.score << " points, " << c.balls << " balls");
        GameplayDataModel state;
        state.percents_for_levelup = state.percents_for_enlarge = 0.f;
        state.percents_for_clone_balls = 100.f;
        state.percents_for_coin = 40.f;  // no pre-roll
        Spawns spawns;
        PowerupRoll::roll(state, emptyField(c.score, c.balls), spawns.spawner());
        // A won clone roll blocks the gem either way.
        EXPECT_EQ(spawns.kinds, c.spawns ? std::vector<int>{POWERUP_CLONE} : std::vector<int>{});
        // A clone without room keeps its 100 and can win again on the next roll; a real spawn sets
        // it to 5.
        EXPECT_FLOAT_EQ(state.percents_for_clone_balls, c.spawns ? 5.f : 100.f);
    }
}

TEST(PowerupRollTest, TheGemNeedsMoreThanTwentyFivePoints)
{
    for (int score : {25, 26}) {
        GameplayDataModel state;
        state.percents_for_levelup = state.percents_for_enlarge = state.percents_for_clone_balls = 0.f;
        state.percents_for_coin = 49.f;  // below the pre-roll
        // r is at most 49 one time in about two; roll until it is.
        Spawns spawns;
        engine::random::seed(5);
        // Failed rolls raise the chances, so they are set back before each roll. At 26 points,
        // forty misses in a row at about one in two are practically impossible, while at 25 all
        // forty must come up empty.
        for (int i = 0; i < 40 && spawns.kinds.empty(); ++i) {
            state.percents_for_coin = 49.f;
            state.percents_for_levelup = state.percents_for_enlarge = state.percents_for_clone_balls = 0.f;
            PowerupRoll::roll(state, emptyField(score), spawns.spawner());
        }
        EXPECT_EQ(spawns.kinds.empty(), score == 25) << score;
    }
}

TEST(PowerupRollTest, TheDiceAreRolledEveryTwoAndAHalfSeconds)
{
    GameplayDataModel state;
    state.percents_for_levelup = 100.f;
    Spawns spawns;
    std::vector<int> rollFrames;
    // 800 frames are about 13.3 s. Five rolls at most 151 frames apart are done by frame 755, and
    // a sixth cannot come before frame 900.
    for (int frame = 1; frame <= 800; ++frame) {
        PowerupRoll::Field field = emptyField(0);
        field.any_present = !spawns.kinds.empty();
        if (PowerupRoll::tick(state, 1.f / 60.f, field, spawns.spawner())) rollFrames.push_back(frame);
    }
    ASSERT_EQ(rollFrames.size(), 5u);
    int previous = 0;
    for (int frame : rollFrames) {
        // 150 steps of 1/60 s, give or take the last one's rounding.
        EXPECT_GE(frame - previous, 150);
        EXPECT_LE(frame - previous, 151);
        previous = frame;
    }
    // The level-up came with the first roll; the others found it on the field.
    EXPECT_EQ(spawns.kinds, std::vector<int>{POWERUP_LEVELUP});
}
