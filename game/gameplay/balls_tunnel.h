#pragma once

#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/ref_ptr.h"

class Ball;

// The queue inside the left tube. A ball that reaches the mouth leaves the
// simulation and is led from path point to path point, slowing as it nears each one
// and moving on only when the next is free, so the balls line up one point apart
// down to the exit, where the launcher takes them.
class BallsTunnel {
public:
    virtual ~BallsTunnel() = default;

    virtual float getMoveSpeed() const { return MoveSpeed; }
    virtual void setMoveSpeed(float value) { MoveSpeed = value; }

    // Nothing to set up: the path and the speed are given by the playfield.
    void prepare() {}
    // False while a queued ball is heading for `slot`.
    bool slotAvailable(int slot) const;
    // Takes `ball` in unless the tunnel is full or its mouth is still taken (`force`
    // skips both checks). The ball's body is switched off; from now on the tunnel
    // moves the sprite and the body follows.
    void add_ball_to_tunnel(Ball* ball, bool force);
    // Moves every queued ball one step along the path.
    void update_balls_move_in_tunnel(float dt);
    // Takes the ball at the head of the queue out (it has been fired).
    void remove_first_ball();

    void setPath(std::vector<engine::Vec2> points) { path = std::move(points); }
    const std::vector<engine::Vec2>& getPath() const { return path; }
    const std::vector<engine::RefPtr<Ball>>& getBalls() const { return balls; }

private:
    std::vector<engine::Vec2> path;
    // Held, so a ball taken off the field while queued never leaves us pointing at nothing.
    std::vector<engine::RefPtr<Ball>> balls;
    float MoveSpeed = 0.f;
};
