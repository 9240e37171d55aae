/*
 * Draws the angle and speed of a shot, and the pause after it, from ranges that shift with
 * GameScore. The caller runs WaitTime down with update(), takes a velocity from
 * get_ball_shoot_impulse() at zero, then calls did_shoot_ball(), which picks the next wait from
 * the angle just remembered. While InstantShootSequence is above zero a burst is running: the
 * stored velocity is repeated and the wait stays at zero between its balls.
 */
#include "game/gameplay/fire_logic.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/base/random.h"

namespace {

using engine::random::range;
using engine::random::real;

constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kFirstWait = 0.25f;
// Steeper than this is the rare near-vertical shot, which flies faster.
constexpr float kSteepShot = 76.f;

// The change of the wait by score: lower scores wait longer, from 2000 on the
// pace only quickens.
struct WaitBand {
    int upToScore;
    float low;
    float high;
    float sign;
};
// Searched from the top, and the first band whose upToScore is not below the score wins, so the
// limits must rise and INT_MAX must stay last. The limits are inclusive: 49 takes the first band,
// 50 the second.
constexpr WaitBand kWaitBands[] = {
    {49, 0.45f, 0.85f, 1.f},     {99, 0.4f, 0.75f, 1.f},      {199, 0.35f, 0.7f, 1.f},
    {299, 0.3f, 0.6f, 1.f},      {399, 0.25f, 0.5f, 1.f},     {499, 0.225f, 0.45f, 1.f},
    {599, 0.2f, 0.4f, 1.f},      {699, 0.175f, 0.35f, 1.f},   {799, 0.15f, 0.325f, 1.f},
    {899, 0.145f, 0.3f, 1.f},    {999, 0.14f, 0.275f, 1.f},   {1099, 0.13f, 0.25f, 1.f},
    {1199, 0.12f, 0.225f, 1.f},  {1299, 0.11f, 0.2f, 1.f},    {1399, 0.1f, 0.175f, 1.f},
    {1499, 0.075f, 0.15f, 1.f},  {1599, 0.05f, 0.125f, 1.f},  {1999, 0.05f, 0.075f, 1.f},
    {2399, 0.f, 0.f, 0.f},       {3199, 0.05f, 0.075f, -1.f}, {4799, 0.1f, 0.15f, -1.f},
    {6399, 0.15f, 0.25f, -1.f},  {7999, 0.15f, 0.3f, -1.f},   {INT_MAX, 0.15f, 0.35f, -1.f},
};

// The rest after a burst, shorter as the score grows.
struct RestBand {
    int belowScore;
    float low;
    float high;
};
// The limit is exclusive here, unlike in kWaitBands: 1599 rests 1.0 to 1.5 s, 1600 already 0.9 to
// 1.4 s.
constexpr RestBand kRestAfterBurst[] = {
    {1600, 1.0f, 1.5f}, {2400, 0.9f, 1.4f}, {3200, 0.8f, 1.3f}, {4800, 0.75f, 1.25f}, {INT_MAX, 0.7f, 1.2f},
};

}  // namespace

void FireLogic::prepare_on_launch()
{
    WaitTime = kFirstWait;
}

void FireLogic::update(float dt)
{
    WaitTime = std::max(0.f, WaitTime - dt);
}

engine::Vec2 FireLogic::get_ball_shoot_impulse()
{
    // Every ball of a burst flies alike.
    if (InstantShootSequence > 0 && LastShotVelocity.x != 0.f && LastShotVelocity.y != 0.f) {
        return LastShotVelocity;
    }

    const float g = static_cast<float>(GameScore);
    // The spread opens from 30-60 degrees at score 0 to 22.5-67.5 at 100 and stops at 7.5-75 from
    // 300 on. The cap of 75 keeps an ordinary draw below kSteepShot, so it gets no boost.
    const float s = g * 0.075f;
    const float hi = std::min(60.f + s, 75.f);
    const float lo = std::min(std::max(30.f - s, 7.5f), hi);
    float angle = real(lo, hi);
    if (range(0, 9) == 0 && GameScore > 10) angle = real(kSteepShot, 80.f);
    // No flat shot right after a steep one.
    if (PreviousAngle != 0.f && PreviousAngle - angle > 60.f) angle += 30.f;

    float lo2 = 1.5f;
    float hi2 = 1.5f;
    float boost = 1.f;
    if (angle >= kSteepShot) {
        boost = real(1.5f, 2.f);
    } else {
        if (angle >= 55.f) {
            lo2 = 1.f + std::max(-0.00125f * g, -0.3f);
            hi2 = 1.f + std::min(0.00125f * g, 0.3f);
        } else if (angle >= 30.f) {
            lo2 = 1.f + std::max(-0.1f - 0.0005f * g, -0.2f);
            hi2 = 1.f + std::min(0.0005f * g - 0.1f, 0.2f);
        } else {
            lo2 = 1.f + std::max(-0.0005f * g, -0.1f);
            hi2 = 1.f + std::min(0.0005f * g, 0.225f);
        }
        lo2 = std::min(lo2, hi2);
    }
    const float strength = BallShootStrenght * real(lo2, hi2);
    float power = strength * boost;

    // Two shots of similar angle should not differ much in reach.
    if (PreviousDistanceX != 0.f && angle - PreviousAngle <= 45.f && angle < 60.f) {
        if (power - PreviousDistanceX > 1.f) {
            power *= real(0.8f, 0.9f);
            WaitTime = kFirstWait;
        } else if (PreviousDistanceX - power > 1.f) {
            power *= real(1.1f, 1.2f);
            WaitTime = kFirstWait;
        }
    }

    // Sideways the shot carries the boost, upwards only the strength.
    const float radians = angle * kDegreesToRadians;
    // A boosted ball leaves flatter than the drawn angle: 78 degrees with a boost of 2 flies off
    // at about 67.
    const engine::Vec2 velocity(std::cos(radians) * power, std::sin(radians) * strength);
    PreviousAngle = angle;
    // A speed, not a length: the power after smoothing and before the cosine, which the next shot
    // is compared with.
    PreviousDistanceX = power;
    PreviousDistanceY = strength;
    LastShotVelocity = velocity;
    return velocity;
}

void FireLogic::did_shoot_ball()
{
    if (InstantShootSequence > 0) {
        --InstantShootSequence;
        // The rest of the burst goes on the next frames.
        if (InstantShootSequence > 0) return;
    }

    const int g = GameScore;
    // At score 0 the wait is drawn from 0.75 to 2.25 s; the floors below take over from about
    // score 85 for the lower end and 134 for the upper.
    float a = 0.75f - 0.005f * static_cast<float>(g);
    float b = 1.5f - 0.0075f * static_cast<float>(g);
    if (g <= 1) {
        b += 0.75f;
    } else if (PreviousAngle > 20.f && range(0, 100) <= (g <= 9 ? 60 : 35)) {
        // Called for what it stores, not for its result. It must run while InstantShootSequence is
        // still 0, or it would return the old velocity instead of drawing one for the burst.
        get_ball_shoot_impulse();
        WasInstantShootSequence = true;
        InstantShootSequence = range(3, 5);
        if (range(1, 100) <= 34) InstantShootSequence = 2;
        WaitTime = real(0.75f, 1.25f);
        return;
    }

    a = std::max(a, 0.325f);
    b = std::max(b, 0.5f);
    if (g > 249) {
        if (range(0, 3) == 0) {
            b = 1.f;
        } else if (range(0, 4) == 0) {
            b = 0.325f;
        }
    }
    WaitTime = real(a, b);
    change_wait_by_score();

    if (PreviousAngle > 70.f) {
        WaitTime += real(0.25f, std::max(0.25f, 1.f - 0.0015f * static_cast<float>(g)));
    } else if (PreviousAngle < 45.f && g > 250 && range(0, 4) == 0) {
        WaitTime += real(0.25f, 0.5f);
    }
    // From score 8000 on the band can take off 0.35 s, more than the shortest draw of 0.325.
    if (WaitTime < 0.f) WaitTime = real(0.05f, 0.2f);

    if (WasInstantShootSequence) {
        for (const RestBand& band : kRestAfterBurst) {
            if (g < band.belowScore) {
                WaitTime = real(band.low, band.high);
                break;
            }
        }
    }
    WasInstantShootSequence = false;
}

void FireLogic::change_wait_by_score()
{
    for (const WaitBand& band : kWaitBands) {
        if (GameScore <= band.upToScore) {
            if (band.sign != 0.f) WaitTime += band.sign * real(band.low, band.high);
            return;
        }
    }
}
