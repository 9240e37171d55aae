/*
 * Checks the queue of balls in the tunnel: which are let in, how they move up and which one may be
 * fired. Balls enter at path index 0, the mouth, and make for the last index, the exit, with each
 * ball's current target index in its tunnel_slot. The run helper advances the queue frame by frame
 * and checks two rules on the way: no two balls share a target, and none exceeds the distance
 * allowed per frame.
 */
#include "game/gameplay/balls_tunnel.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/scene/scene.h"
#include "game/gameplay/ball.h"
#include "game/gameplay/sp_physics_layer.h"
#include "tests/game/gameplay/playfield_fixture.h"

namespace {

using engine::Vec2;

constexpr float kFrame = 1.f / 60.f;
// 720 / 60 = 12 points per frame, of which the limit below allows three quarters, 9.
constexpr float kMoveSpeed = 720.f;
// At most this far per frame: three quarters of the move speed.
constexpr float kFrameStep = 0.75f * kMoveSpeed * kFrame;

class BallsTunnelTest : public prismo::test::PlayfieldFixture {
protected:
    void SetUp() override
    {
        PlayfieldFixture::SetUp();
        layer = SPPhysicsLayer::create();
        scene()->addChild(layer);
        // Six points 30 apart, right to left: mouth first, exit last.
        std::vector<Vec2> path;
        for (int i = 0; i < 6; ++i) path.emplace_back(300.f - 30.f * static_cast<float>(i), 500.f);
        tunnel.setPath(path);
        tunnel.setMoveSpeed(kMoveSpeed);
    }

    Ball* addBall(const Vec2& at)
    {
        Ball* ball = Ball::create();
        layer->addChild(ball);
        ball->setPosition(at);
        ball->setScale(0.5f);
        ball->prepare(layer->getWorld());
        return ball;
    }

    // Runs the queue for `frames` frames, checking on every one that no two balls
    // head for the same point and that none moves faster than it may.
    void run(int frames)
    {
        for (int frame = 0; frame < frames; ++frame) {
            std::vector<Vec2> before;
            // Kept by index, so the comparison below relies on the update leaving the queue's
            // order and length alone.
            for (const auto& ball : tunnel.getBalls()) before.push_back(ball->getPosition());
            tunnel.update_balls_move_in_tunnel(kFrame);
            std::set<int> slots;
            for (std::size_t i = 0; i < tunnel.getBalls().size(); ++i) {
                const Ball* ball = tunnel.getBalls()[i].get();
                EXPECT_TRUE(slots.insert(ball->tunnel_slot).second) << "two balls head for " << ball->tunnel_slot;
                EXPECT_LE(ball->getPosition().distance(before[i]), kFrameStep + 1e-3f);
            }
        }
    }

    SPPhysicsLayer* layer = nullptr;
    BallsTunnel tunnel;
};

}  // namespace

TEST_F(BallsTunnelTest, AdmissionWhileTheMouthIsFreeAndTheTunnelNotFull)
{
    struct Case {
        const char* name;
        std::vector<int> queuedSlots;
        bool force;
        bool admitted;
    };
    // The path has six points, so six queued balls fill the tunnel. Without force the mouth must
    // be free as well: slots {2, 1} let the next ball in, {2, 0} do not. Force overrides both
    // conditions.
    const Case cases[] = {
        {"empty", {}, false, true},
        {"the newest still heads for the mouth", {2, 0}, false, false},
        {"forced past a taken mouth", {0}, true, true},
        {"the mouth is free again", {2, 1}, false, true},
        {"full", {1, 2, 3, 4, 5, 5}, false, false},
        {"forced into a full tunnel", {1, 2, 3, 4, 5, 5}, true, true},
    };
    for (const Case& c : cases) {
        BallsTunnel queue;
        queue.setPath(tunnel.getPath());
        for (int slot : c.queuedSlots) {
            Ball* queued = addBall(Vec2(300.f, 520.f));
            // Forced, so that the set-up is not refused by the very rule being tested; the slot is
            // written afterwards because admission sets it to 0.
            queue.add_ball_to_tunnel(queued, true);
            queued->tunnel_slot = slot;
        }
        Ball* ball = addBall(Vec2(310.f, 530.f));
        // These values start as the opposite of what admission should leave, so the checks below
        // can tell that it resets them.
        ball->setDoorActive(true);
        ball->setCanFireFromTunnel(true);
        ball->tunnel_slot = 7;
        queue.add_ball_to_tunnel(ball, c.force);

        const bool admitted = queue.getBalls().size() == c.queuedSlots.size() + 1;
        EXPECT_EQ(admitted, c.admitted) << c.name;
        EXPECT_EQ(ball->getInTunnel(), c.admitted) << c.name;
        if (!c.admitted) {
            EXPECT_TRUE(ball->getBody()->IsEnabled()) << c.name;
            continue;
        }
        EXPECT_EQ(queue.getBalls().back().get(), ball) << c.name;
        EXPECT_FALSE(ball->getDoorActive()) << c.name;
        EXPECT_FALSE(ball->getCanFireFromTunnel()) << c.name;
        EXPECT_EQ(ball->tunnel_slot, 0) << c.name;
        EXPECT_FALSE(ball->getBody()->IsEnabled()) << c.name << ": out of the simulation";
        EXPECT_TRUE(ball->body_follows_sprite) << c.name;
        EXPECT_EQ(ball->getPosition(), Vec2(310.f, 530.f)) << c.name << ": not moved on entry";
    }
}

TEST_F(BallsTunnelTest, BallsQueueOnePointApartAndOnlyTheHeadMayBeFired)
{
    std::vector<Ball*> entered;
    for (int i = 0; i < 4; ++i) {
        Ball* ball = addBall(Vec2(320.f, 540.f));
        // Offered every frame until the mouth is free, as the playfield does.
        int frames = 0;
        // The limit of 120 frames keeps a ball that is never admitted from looping forever.
        while (!ball->getInTunnel() && frames < 120) {
            tunnel.add_ball_to_tunnel(ball, false);
            run(1);
            ++frames;
        }
        ASSERT_TRUE(ball->getInTunnel()) << "ball " << i;
        entered.push_back(ball);
    }
    run(240);

    const int last = static_cast<int>(tunnel.getPath().size()) - 1;
    for (int i = 0; i < 4; ++i) {
        const Ball* ball = entered[static_cast<std::size_t>(i)];
        // With last = 5, balls 0 to 3 rest on indices 5, 4, 3 and 2.
        EXPECT_EQ(ball->tunnel_slot, last - i) << "ball " << i;
        EXPECT_LT(ball->getPosition().distance(tunnel.getPath()[static_cast<std::size_t>(last - i)]), 3.f)
            << "ball " << i << " waits on its point";
        EXPECT_EQ(ball->getCanFireFromTunnel(), i == 0) << "ball " << i;
    }

    // The head leaves: the others move up one point each.
    entered[0]->setInTunnel(false);
    entered[0]->setCanFireFromTunnel(false);
    tunnel.remove_first_ball();
    run(120);
    // Ball 1 moves to 5 - 1 + 1 = 5, ball 2 to 4 and ball 3 to 3.
    for (int i = 1; i < 4; ++i) EXPECT_EQ(entered[static_cast<std::size_t>(i)]->tunnel_slot, last - i + 1);
    EXPECT_TRUE(entered[1]->getCanFireFromTunnel());
}

TEST_F(BallsTunnelTest, ASlotBeyondThePathHeadsForTheExit)
{
    Ball* ball = addBall(Vec2(200.f, 500.f));
    tunnel.add_ball_to_tunnel(ball, true);
    ball->tunnel_slot = 40;  // as a damaged saved game might give it
    run(120);
    // The last valid index is 5, so a target of 40 has to fall back to it; used as it stands, it
    // would read past the end of the path.
    EXPECT_LT(ball->getPosition().distance(tunnel.getPath().back()), 3.f);
    EXPECT_TRUE(ball->getCanFireFromTunnel());
}

TEST_F(BallsTunnelTest, SlotAvailability)
{
    EXPECT_TRUE(tunnel.slotAvailable(0));
    Ball* ball = addBall(Vec2(300.f, 500.f));
    tunnel.add_ball_to_tunnel(ball, false);
    ball->tunnel_slot = 3;
    EXPECT_FALSE(tunnel.slotAvailable(3));
    // A slot is taken by tunnel_slot, not by place: the ball still sits on point 0 at (300, 500),
    // yet slot 0 is free because the ball heads for 3.
    EXPECT_TRUE(tunnel.slotAvailable(0));
    EXPECT_TRUE(tunnel.slotAvailable(4));
}
