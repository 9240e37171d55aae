#include "game/gameplay/fire_logic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/base/random.h"

namespace {

constexpr float kStrength = 7.2f;  // 0.01 of a 720-point container
constexpr float kEpsilon = 1e-4f;
constexpr float kRadiansToDegrees = 57.29578f;

FireLogic launcher(int score, float previousAngle = 0.f)
{
    FireLogic logic;
    logic.setBallShootStrenght(kStrength);
    logic.setGameScore(score);
    logic.setPreviousAngle(previousAngle);
    return logic;
}

bool within(float value, float low, float high) { return value >= low - kEpsilon && value < high + kEpsilon; }

// The wait after one ordinary shot, or nothing when the shot started a burst.
struct WaitOutcome {
    bool burst;
    float wait;
};
WaitOutcome waitAfterShot(unsigned seed, int score, float previousAngle)
{
    engine::random::seed(seed);
    FireLogic logic = launcher(score, previousAngle);
    logic.did_shoot_ball();
    return {logic.getWasInstantShootSequence(), logic.getWaitTime()};
}

}  // namespace

TEST(FireLogicTest, TheFirstBallWaitsAQuarterSecondAndTheWaitNeverGoesNegative)
{
    FireLogic logic;
    EXPECT_EQ(logic.getWaitTime(), 0.f);
    logic.prepare_on_launch();
    EXPECT_FLOAT_EQ(logic.getWaitTime(), 0.25f);
    for (int frame = 0; frame < 14; ++frame) logic.update(1.f / 60.f);
    EXPECT_GT(logic.getWaitTime(), 0.f);
    logic.update(1.f / 60.f);
    logic.update(1.f / 60.f);
    EXPECT_EQ(logic.getWaitTime(), 0.f);
}

// Fresh shots (nothing to smooth against): the angle and both speed factors stay in
// the score's ranges, and the velocity is made of them.
TEST(FireLogicTest, ShotAnglesAndSpeedFactorsFollowTheScore)
{
    struct Case {
        int score;
        float angleLow;
        float angleHigh;
        bool steepAllowed;
    };
    const Case cases[] = {
        {0, 30.f, 60.f, false},   {10, 29.25f, 60.75f, false}, {11, 29.175f, 60.825f, true},
        {100, 22.5f, 67.5f, true}, {400, 7.5f, 75.f, true},     {5000, 7.5f, 75.f, true},
    };
    engine::random::seed(11);
    for (const Case& c : cases) {
        const float g = static_cast<float>(c.score);
        int steep = 0;
        for (int shot = 0; shot < 400; ++shot) {
            FireLogic logic = launcher(c.score);
            const engine::Vec2 v = logic.get_ball_shoot_impulse();
            const float angle = logic.getPreviousAngle();
            const float strength = logic.getPreviousDistanceY() / kStrength;
            const float boost = logic.getPreviousDistanceX() / logic.getPreviousDistanceY();
            if (angle >= 76.f) {
                ++steep;
                EXPECT_TRUE(within(angle, 76.f, 80.f)) << c.score << " " << angle;
                EXPECT_NEAR(strength, 1.5f, kEpsilon);
                EXPECT_TRUE(within(boost, 1.5f, 2.f)) << boost;
            } else {
                EXPECT_TRUE(within(angle, c.angleLow, c.angleHigh)) << c.score << " " << angle;
                float lo = 0.f, hi = 0.f;
                if (angle >= 55.f) {
                    lo = 1.f + std::max(-0.00125f * g, -0.3f), hi = 1.f + std::min(0.00125f * g, 0.3f);
                } else if (angle >= 30.f) {
                    lo = 1.f + std::max(-0.1f - 0.0005f * g, -0.2f), hi = 1.f + std::min(0.0005f * g - 0.1f, 0.2f);
                } else {
                    lo = 1.f + std::max(-0.0005f * g, -0.1f), hi = 1.f + std::min(0.0005f * g, 0.225f);
                }
                EXPECT_TRUE(within(strength, std::min(lo, hi), hi)) << c.score << " " << angle << " " << strength;
                EXPECT_NEAR(boost, 1.f, kEpsilon);
            }
            const float radians = angle / kRadiansToDegrees;
            EXPECT_NEAR(v.x, std::cos(radians) * logic.getPreviousDistanceX(), kEpsilon);
            EXPECT_NEAR(v.y, std::sin(radians) * logic.getPreviousDistanceY(), kEpsilon);
            EXPECT_EQ(logic.getLastShotVelocity(), v);
        }
        if (c.steepAllowed) {
            EXPECT_GT(steep, 10) << c.score;  // one shot in ten
        } else {
            EXPECT_EQ(steep, 0) << c.score;
        }
    }
}

TEST(FireLogicTest, AFlatShotRightAfterASteepOneIsRaised)
{
    engine::random::seed(5);
    int raised = 0;
    for (int shot = 0; shot < 400; ++shot) {
        FireLogic logic = launcher(400, 80.f);
        logic.get_ball_shoot_impulse();
        const float angle = logic.getPreviousAngle();
        EXPECT_GE(angle, 20.f) << "an angle below 20 follows 80 only after being raised by 30";
        if (angle >= 37.5f && angle < 50.f) ++raised;
    }
    EXPECT_GT(raised, 0);
}

// A shot much stronger or weaker than the last one of similar angle is pulled toward it.
TEST(FireLogicTest, ShotsAreSmoothedAgainstThePreviousOne)
{
    struct Case {
        float previousPower;
        float factorLow;
        float factorHigh;
        bool waitReset;
    };
    // At score 0 the power lies in [6.48, 7.92).
    const Case cases[] = {
        {3.f, 0.8f, 0.9f, true},    // weaker before: this one is cut
        {11.f, 1.1f, 1.2f, true},   // stronger before: this one is lifted
        {7.2f, 1.f, 1.f, false},    // close enough: left alone
    };
    engine::random::seed(21);
    for (const Case& c : cases) {
        for (int shot = 0; shot < 100; ++shot) {
            FireLogic logic = launcher(0, 40.f);
            logic.setPreviousDistanceX(c.previousPower);
            logic.setWaitTime(2.f);
            logic.get_ball_shoot_impulse();
            const float factor = logic.getPreviousDistanceX() / logic.getPreviousDistanceY();
            if (c.waitReset) {
                EXPECT_TRUE(within(factor, c.factorLow, c.factorHigh)) << c.previousPower << " " << factor;
                EXPECT_FLOAT_EQ(logic.getWaitTime(), 0.25f);
            } else {
                EXPECT_NEAR(factor, 1.f, kEpsilon);
                EXPECT_FLOAT_EQ(logic.getWaitTime(), 2.f);
            }
        }
    }
}

// The whole wait after an ordinary shot (previous angle 50: no extras), by score.
TEST(FireLogicTest, WaitAfterAShotByScore)
{
    struct Case {
        int score;
        float low;
        float high;
    };
    const Case cases[] = {
        {0, 0.75f + 0.45f, 2.25f + 0.85f},          // a score of 0 or 1 waits longest
        {1, 0.745f + 0.45f, 2.2425f + 0.85f},
        {49, 0.505f + 0.45f, 1.1325f + 0.85f},
        {50, 0.5f + 0.4f, 1.125f + 0.75f},
        {100, 0.325f + 0.35f, 0.75f + 0.7f},
        {1999, 0.325f + 0.05f, 1.f + 0.075f},        // past 249 the upper end may also be 1.0 or 0.325
        {2000, 0.325f, 1.f},
        {2400, 0.325f - 0.075f, 1.f - 0.05f},
    };
    for (const Case& c : cases) {
        int ordinary = 0;
        for (unsigned seed = 1; seed <= 200; ++seed) {
            const WaitOutcome outcome = waitAfterShot(seed, c.score, 50.f);
            if (outcome.burst) continue;
            ++ordinary;
            EXPECT_TRUE(within(outcome.wait, c.low, c.high)) << c.score << " " << outcome.wait;
        }
        EXPECT_GT(ordinary, 50) << c.score;
    }
}

// With the same draws, two shots differ only by their score band (or by the extra
// rest after a steep shot): the difference is exactly the band's change.
TEST(FireLogicTest, WaitChangesByScoreBandAndAfterSteepShots)
{
    struct Case {
        int score;
        float angle;
        int referenceScore;
        float referenceAngle;
        float low;
        float high;
    };
    const Case cases[] = {
        {1999, 50.f, 2000, 50.f, 0.05f, 0.075f},      // the last band that adds
        {2399, 50.f, 2000, 50.f, 0.f, 0.f},           // 2000 to 2399 leave it alone
        {2400, 50.f, 2000, 50.f, -0.075f, -0.05f},    // the first band that subtracts
        {3199, 50.f, 2000, 50.f, -0.075f, -0.05f},
        {3200, 50.f, 2000, 50.f, -0.15f, -0.1f},
        {4800, 50.f, 2000, 50.f, -0.25f, -0.15f},
        {8000, 50.f, 2000, 50.f, -0.35f, -0.15f},
        {250, 50.f, 2000, 50.f, 0.3f, 0.6f},
        {1600, 50.f, 2000, 50.f, 0.05f, 0.075f},
        {300, 75.f, 300, 50.f, 0.25f, 0.55f},         // after a steep shot: up to 1 - 0.0015 g
        {600, 75.f, 600, 50.f, 0.25f, 0.25f},         // ... but never less than 0.25
    };
    for (const Case& c : cases) {
        int compared = 0;
        for (unsigned seed = 1; seed <= 100; ++seed) {
            const WaitOutcome a = waitAfterShot(seed, c.score, c.angle);
            const WaitOutcome b = waitAfterShot(seed, c.referenceScore, c.referenceAngle);
            ASSERT_EQ(a.burst, b.burst) << "the same draws decide on a burst";
            // A wait pushed below zero is drawn afresh; such draws say nothing here.
            if (a.burst || b.wait + c.low < 0.f) continue;
            ++compared;
            const float difference = a.wait - b.wait;
            EXPECT_TRUE(within(difference, c.low, c.high))
                << c.score << " vs " << c.referenceScore << ": " << difference;
        }
        EXPECT_GT(compared, 30) << c.score;
    }
}

// A burst repeats one velocity for every ball and leaves the wait at zero between
// them; after it the launcher rests by the score.
TEST(FireLogicTest, ABurstFiresAlikeOnConsecutiveFramesThenRests)
{
    struct Case {
        int score;
        float restLow;
        float restHigh;
    };
    const Case cases[] = {
        {5, 1.f, 1.5f}, {1599, 1.f, 1.5f}, {1600, 0.9f, 1.4f}, {2400, 0.8f, 1.3f},
        {3200, 0.75f, 1.25f}, {4800, 0.7f, 1.2f},
    };
    for (const Case& c : cases) {
        int bursts = 0;
        for (unsigned seed = 1; seed <= 60; ++seed) {
            engine::random::seed(seed);
            FireLogic logic = launcher(c.score, 50.f);
            logic.get_ball_shoot_impulse();
            logic.did_shoot_ball();
            if (!logic.getWasInstantShootSequence()) continue;
            ++bursts;
            const int length = logic.getInstantShootSequence();
            EXPECT_TRUE(length >= 2 && length <= 5) << length;
            EXPECT_TRUE(within(logic.getWaitTime(), 0.75f, 1.25f)) << logic.getWaitTime();
            const engine::Vec2 velocity = logic.getLastShotVelocity();
            ASSERT_NE(velocity.x, 0.f);
            ASSERT_NE(velocity.y, 0.f);

            logic.setWaitTime(0.f);  // the burst's first wait has run out
            for (int shot = 0; shot < length; ++shot) {
                EXPECT_EQ(logic.get_ball_shoot_impulse(), velocity) << "shot " << shot;
                logic.did_shoot_ball();
                if (shot + 1 < length) {
                    EXPECT_EQ(logic.getWaitTime(), 0.f) << "the next ball goes on the next frame";
                }
            }
            if (logic.getWasInstantShootSequence()) {
                // The last shot of the burst happened to start the next one.
                EXPECT_TRUE(within(logic.getWaitTime(), 0.75f, 1.25f));
            } else {
                EXPECT_EQ(logic.getInstantShootSequence(), 0);
                EXPECT_TRUE(within(logic.getWaitTime(), c.restLow, c.restHigh))
                    << c.score << " " << logic.getWaitTime();
            }
        }
        EXPECT_GT(bursts, 5) << c.score;
    }
}

TEST(FireLogicTest, NoBurstAtAScoreOfOneOrAfterAFlatShot)
{
    struct Case {
        int score;
        float previousAngle;
    };
    const Case cases[] = {{0, 50.f}, {1, 70.f}, {500, 20.f}, {500, 0.f}};
    for (const Case& c : cases) {
        for (unsigned seed = 1; seed <= 100; ++seed) {
            EXPECT_FALSE(waitAfterShot(seed, c.score, c.previousAngle).burst) << c.score << " " << seed;
        }
    }
}
