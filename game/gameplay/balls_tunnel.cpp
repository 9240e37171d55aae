#include "game/gameplay/balls_tunnel.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "game/gameplay/ball.h"

namespace {

// A ball this close to a point has reached it.
constexpr float kArrivalDistance = 3.f;
// Each step aims only this far toward the point, so balls ease in.
constexpr float kAimShare = 0.35f;
constexpr float kSpeedShare = 0.75f;

}  // namespace

bool BallsTunnel::slotAvailable(int slot) const
{
    for (const auto& ball : balls) {
        if (ball->tunnel_slot == slot) return false;
    }
    return true;
}

void BallsTunnel::add_ball_to_tunnel(Ball* ball, bool force)
{
    if (!ball) return;
    if (!force) {
        if (balls.size() >= path.size()) return;
        if (!slotAvailable(0)) return;  // the mouth is still taken
    }
    ball->setDoorActive(false);
    ball->setInTunnel(true);
    ball->setCanFireFromTunnel(false);
    balls.emplace_back(ball);
    ball->tunnel_slot = 0;
    if (b2Body* body = ball->getBody()) body->SetEnabled(false);
    ball->body_follows_sprite = true;
}

void BallsTunnel::update_balls_move_in_tunnel(float dt)
{
    if (path.empty()) return;
    const int last = static_cast<int>(path.size()) - 1;
    for (const auto& ball : balls) {
        // A slot from outside (a saved game) never reads past the path.
        const engine::Vec2 target = path[static_cast<std::size_t>(std::clamp(ball->tunnel_slot, 0, last))];
        const engine::Vec2 aim = target * kAimShare + ball->getPosition() * (1.f - kAimShare);
        ball->updateMove(dt, aim, kSpeedShare * MoveSpeed);

        if (ball->getPosition().distance(aim) <= kArrivalDistance && ball->tunnel_slot < last &&
            slotAvailable(ball->tunnel_slot + 1)) {
            ++ball->tunnel_slot;
        }
        if (!ball->getCanFireFromTunnel() && ball->getPosition().distance(path.back()) <= kArrivalDistance) {
            ball->setCanFireFromTunnel(true);
        }
    }
}

void BallsTunnel::remove_first_ball()
{
    if (!balls.empty()) balls.erase(balls.begin());
}
