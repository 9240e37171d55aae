#pragma once

#include "engine/base/geometry.h"

// The launcher's pace and aim. It decides how long to wait before the next ball
// may leave the tunnel and with which velocity it flies; both follow the score, so
// the game speeds up as it goes. Now and then it fires a burst: a few balls in a
// row on consecutive frames, all with the same velocity. Every draw goes through
// engine::random, so a seeded game fires the same shots.
class FireLogic {
public:
    virtual ~FireLogic() = default;

    virtual int getInstantShootSequence() const { return InstantShootSequence; }
    virtual void setInstantShootSequence(int value) { InstantShootSequence = value; }
    virtual float getPreviousAngle() const { return PreviousAngle; }
    virtual void setPreviousAngle(float value) { PreviousAngle = value; }
    virtual float getPreviousDistanceX() const { return PreviousDistanceX; }
    virtual void setPreviousDistanceX(float value) { PreviousDistanceX = value; }
    virtual float getPreviousDistanceY() const { return PreviousDistanceY; }
    virtual void setPreviousDistanceY(float value) { PreviousDistanceY = value; }
    virtual float getWaitTime() const { return WaitTime; }
    virtual void setWaitTime(float value) { WaitTime = value; }
    virtual int getGameScore() const { return GameScore; }
    virtual void setGameScore(int value) { GameScore = value; }
    virtual float getBallShootStrenght() const { return BallShootStrenght; }
    virtual void setBallShootStrenght(float value) { BallShootStrenght = value; }
    virtual const engine::Vec2& getLastShotVelocity() const { return LastShotVelocity; }
    virtual void setLastShotVelocity(const engine::Vec2& value) { LastShotVelocity = value; }
    virtual bool getWasInstantShootSequence() const { return WasInstantShootSequence; }
    virtual void setWasInstantShootSequence(bool value) { WasInstantShootSequence = value; }

    // The first ball waits a quarter of a second.
    void prepare_on_launch();
    // Counts the wait down, never below zero.
    void update(float dt);
    // The velocity (metres per second, y up) of the next ball; remembered, so the
    // next shot can be smoothed against it and a burst can repeat it.
    engine::Vec2 get_ball_shoot_impulse();
    // After a ball left: sets the wait before the next one, or starts a burst.
    void did_shoot_ball();

private:
    // Lengthens or shortens the wait by the score band.
    void change_wait_by_score();

    int InstantShootSequence = 0;
    float PreviousAngle = 0.f;
    float PreviousDistanceX = 0.f;
    float PreviousDistanceY = 0.f;
    float WaitTime = 0.f;
    int GameScore = 0;
    float BallShootStrenght = 0.f;
    engine::Vec2 LastShotVelocity;
    bool WasInstantShootSequence = false;
};
