/*
 * Exercises the playfield's rules: scoring in the turbine, pushes from the platform, the
 * platform's width as balls are lost, the end and continuation of a game, dragging, and the
 * clearing away of lost balls. A test builds a field, places still balls on it, then hands a
 * contact straight to the layer or puts a ball below the loss line and runs a frame. Results are
 * read from the layer, its state and the recording delegate. Losses and dragging need game_start()
 * first. Tests that loop over cases remove the layer after a case, so that one field at a time is
 * in the scene.
 */
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/base/ref_ptr.h"
#include "engine/input/touch.h"
#include "game/gameplay/ball.h"
#include "game/gameplay/bounce_platform.h"
#include "game/gameplay/gameplayb2d.h"
#include "tests/game/gameplay/gameplay_rules_fixture.h"

namespace {

using engine::Vec2;

class GameplayRulesTest : public prismo::test::GameplayRulesFixture {
protected:
    float platformWidth() const { return layer->getPlatform()->getContentSize().width; }

    // A finger on the field: down at `fromX`, then moved to `toX`.
    void drag(float fromX, float toX)
    {
        engine::RefPtr<engine::Touch> finger(engine::Touch::create(0, Vec2(fromX, 300.f)));
        // The RefPtr holds a reference of its own, so the finger outlives this call, which gives
        // up the one left from its creation.
        finger->release();
        layer->onTouchBegan(finger.get(), nullptr);
        // The touch keeps its former point as the previous one, so the layer sees a movement of
        // toX - fromX.
        finger->setTouchInfo(0, Vec2(toX, 300.f));
        layer->onTouchMoved(finger.get(), nullptr);
    }
};

}  // namespace

// The score added is level + 1, times 2 for a large ball: level 6 gives 7, or 14 when large. The
// count of score increases goes up by one whatever the points.
TEST_F(GameplayRulesTest, TheTurbineScoresLevelPlusOneDoubledForALargeBall)
{
    struct Case {
        int level;
        bool large;
        int points;
    };
    for (const Case& c : {Case{3, false, 4}, Case{3, true, 8}, Case{0, false, 1}, Case{6, true, 14}}) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << (c.large ? " large" : ""));
        field();
        Ball* ball = stillBalls(1).front();
        ball->setLevel(c.level);
        if (c.large) ball->set_large_size(true, false);
        layer->setScore(10);
        layer->setScoreIncreasedTimes(2);
        // The delegate belongs to the fixture and outlives the layer of a case, so reports from
        // earlier cases or from setScore must not be left in it.
        events.scores.clear();

        touch(ball, layer->getTurbine(), ball->getPosition());
        EXPECT_EQ(layer->getScore(), 10 + c.points);
        EXPECT_EQ(layer->getScoreIncreasedTimes(), 3);
        EXPECT_EQ(events.scores, std::vector<int>{10 + c.points});
        layer->removeFromParent();
    }
}

TEST_F(GameplayRulesTest, TheTurbineLiftsTheBallUpTheTubeAndThrowsItLeftOverTheHill)
{
    field();
    Ball* ball = stillBalls(1).front();
    // stillBalls makes static bodies, but this ball has to fly off at the end.
    ball->getBody()->SetType(b2_dynamicBody);
    // Both abilities are switched off beforehand, so finding them on after the lift shows that the
    // passage through the turbine restores them.
    ball->setCan_clone_self(false);
    ball->setCan_get_coin(false);
    touch(ball, layer->getTurbine(), ball->getPosition());

    EXPECT_EQ(played().back(), "MP3/suck_in.mp3");
    EXPECT_TRUE(ball->body_follows_sprite);
    EXPECT_TRUE(ball->getFixture()->IsSensor());
    step();
    // The body turns static in the frame after the contact. Box2D does not allow SetType while a
    // step is delivering its contacts, so such a change has to wait.
    EXPECT_EQ(ball->getBody()->GetType(), b2_staticBody);

    step(50);  // 0.72 s of lift, and a little more
    b2Body* body = ball->getBody();
    EXPECT_EQ(body->GetType(), b2_dynamicBody);
    EXPECT_FALSE(ball->body_follows_sprite);
    EXPECT_FALSE(ball->getFixture()->IsSensor());
    // With 16 bits set the ball collides with every category again; during the lift it was a
    // sensor and passed through things.
    EXPECT_EQ(ball->getFixture()->GetFilterData().maskBits, 0xFFFF);
    EXPECT_EQ(ball->getDefault_bits(), 0xFFFF);
    EXPECT_TRUE(ball->getCan_clone_self());
    EXPECT_TRUE(ball->getCan_get_coin());
    EXPECT_LT(body->GetLinearVelocity().x, 0.f);
    const SPPhysicsSprite* tube = layer->getRightTube();
    EXPECT_GT(ball->getPositionY(), tube->getPositionY() + 0.45f * tube->getBoundingBox().size.height);
}

TEST_F(GameplayRulesTest, TheBarSendsTheBallRightByWhereItHitsAndACapSendsItUp)
{
    struct Case {
        const char* where;
        float along;  // share of the bar from its left end; below 0 for a cap
        Vec2 velocity;
    };
    const Case cases[] = {
        {"bar's right end", 1.f, Vec2(0.005f * kCW, 0.f)},
        {"bar's left end", 0.f, Vec2(0.f, 0.f)},
        {"bar's middle", 0.5f, Vec2(0.0025f * kCW, 0.f)},
        {"past the right end", 1.3f, Vec2(0.005f * kCW, 0.f)},
        {"cap", -1.f, Vec2(0.f, 0.001f * kCH)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        field();
        Ball* ball = stillBalls(1).front();
        b2Body* body = ball->getBody();
        // Box2D ignores a velocity set on a static body, so the ball must be dynamic for the push
        // to show.
        body->SetType(b2_dynamicBody);
        BouncePlatform* platform = layer->getPlatform();
        const float left = platform->getPositionX() - platformWidth() / 2.f;
        const bool cap = c.along < 0.f;
        b2Fixture* fixture = cap ? platform->getRightCapFixture() : platform->getBarFixture();
        // A cap ignores the place of the hit, so its contact is simply put at the bar's right end.
        const Vec2 point(left + (cap ? 1.f : c.along) * platformWidth(), platform->getPositionY());

        layer->collisionHandle(ball, platform, contactWith(ball, fixture, point), true, false);
        // The sideways speed grows with the share of the bar and is capped at its end: 3.6 at the
        // right end, 1.8 in the middle, 0 at the left, and still 3.6 for a hit at 1.3. A cap gives
        // about 1.27 upward instead. No frame runs in between, so gravity has not touched the
        // values.
        EXPECT_NEAR(body->GetLinearVelocity().x, c.velocity.x, 1e-4f);
        EXPECT_NEAR(body->GetLinearVelocity().y, c.velocity.y, 1e-4f);
        EXPECT_TRUE(ball->getColided_with_platform());
        EXPECT_EQ(played().back(), "MP3/android/ball_collision.mp3");

        // Touching on: no second push; the end clears the way for the next hit.
        layer->collisionHandle(ball, platform, contactWith(ball, fixture, point), true, false);
        EXPECT_NEAR(body->GetLinearVelocity().x, c.velocity.x, 1e-4f);
        EXPECT_NEAR(body->GetLinearVelocity().y, c.velocity.y, 1e-4f);
        // The two flags mark the begin and the end of a contact; this is the end, which clears the
        // ball's collision mark.
        layer->collisionHandle(ball, platform, contactWith(ball, fixture, point), false, true);
        EXPECT_FALSE(ball->getColided_with_platform());
        layer->removeFromParent();
    }
}

TEST_F(GameplayRulesTest, APlatformHitThrowsTwoSparks)
{
    field();
    Ball* ball = stillBalls(1).front();
    const std::size_t before = layer->getChildrenCount();
    // The sparks are children of the layer, so the child count shows them appear and, once faded,
    // remove themselves.
    layer->do_platform_hit_explode(ball->getPosition(), ball);
    EXPECT_EQ(layer->getChildrenCount(), before + 2);
    step(130);  // the slowest spark fades in 2 s
    EXPECT_EQ(layer->getChildrenCount(), before);
}

TEST_F(GameplayRulesTest, ContactsWithNothingKnownOrAfterGameOverDoNothing)
{
    field();
    std::vector<Ball*> two = stillBalls(2);
    layer->setScore(5);
    // Two balls: the second counts as the ball, and the first is no known object.
    layer->collisionHandle(two[0], two[1], contactWith(two[0], two[1]->getFixture(), Vec2()), true, false);
    // The floor is a known object but gives no points.
    touch(two[0], layer->getFloor(), Vec2());
    EXPECT_EQ(layer->getScore(), 5);

    // A ball whose body is switched off (queued in the tunnel) takes no part.
    two[0]->getBody()->SetEnabled(false);
    touch(two[0], layer->getTurbine(), Vec2());
    EXPECT_EQ(layer->getScore(), 5);

    layer->game_over();
    // This ball's body is still enabled, so it is the ended game that withholds the points.
    touch(two[1], layer->getTurbine(), Vec2());
    EXPECT_EQ(layer->getScore(), 5);
}

// What counts is the number of balls left after the loss. With 12 left the platform narrows by one
// step per ten losses; with 10 or 6 left it is 0.095 of the container, with 5 or 2 left 0.06, and
// with a single ball 0.025, which also sets the minimal flag.
TEST_F(GameplayRulesTest, LosingABallNarrowsThePlatformByTheBallsLeft)
{
    struct Case {
        int balls;  // in play when one of them is lost
        int lostBefore;
        float width;  // share of the container
        int lostAfter;
        int lostTimes;
        bool minimal;
    };
    // The width after one step: the counter of steps is raised to 1 first, so the divisor is 12 -
    // 0.5 = 11.5. The result is about 0.1409 of the container, or 101.4 points.
    const float step1 = 0.15f - 0.105f / 11.5f;
    const Case cases[] = {
        {13, 9, step1, 0, 1, false},   // the tenth loss since the last step
        {13, 3, 0.15f, 4, 0, false},   // not yet
        {11, 0, 0.095f, 1, 0, false},  // fixed widths from 11 down, whatever balls_lost is
        {11, 20, 0.095f, 21, 0, false}, {7, 0, 0.095f, 1, 0, false}, {6, 0, 0.06f, 1, 0, false},
        {3, 0, 0.06f, 1, 0, false},     {2, 0, 0.025f, 1, 0, true},  // minimal for good
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.balls << " balls, " << c.lostBefore << " lost before");
        field();
        std::vector<Ball*> balls = stillBalls(c.balls);
        layer->game_start();
        // Sets the loss counter directly instead of losing that many balls; the drop below adds
        // one more, so 9 becomes the tenth loss and 3 becomes 4.
        layer->getState().balls_lost = c.lostBefore;
        dropBelowLossLine(balls.back());
        step();

        EXPECT_EQ(layer->getBalls().size(), static_cast<std::size_t>(c.balls - 1));
        ASSERT_EQ(layer->getLostBalls().size(), 1u);
        // A lost ball is moved to another list rather than destroyed, so the pointer still
        // compares.
        EXPECT_EQ(layer->getLostBalls().front().get(), balls.back());
        EXPECT_NEAR(platformWidth(), c.width * kCW, 1e-3f);
        EXPECT_EQ(layer->getState().balls_lost, c.lostAfter);
        EXPECT_EQ(layer->getState().balls_lost_times, c.lostTimes);
        EXPECT_EQ(layer->getState().must_be_minimal_platform, c.minimal);
        layer->removeFromParent();
    }
}

TEST_F(GameplayRulesTest, ALostBallTouchesOnlyTubesBallsFloorAndWallsAndKeepsItsBody)
{
    field();
    std::vector<Ball*> balls = stillBalls(3);
    // Gives the ball a tail to lose, so that the null check further down proves its removal.
    balls[0]->setTailVisible(true);
    layer->game_start();
    dropBelowLossLine(balls[0]);
    step();
    const b2Body* body = balls[0]->getBody();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(balls[0]->getFixture()->GetFilterData().maskBits, Ball::kMaskLost);
    EXPECT_EQ(balls[0]->getDefault_bits(), Ball::kMaskLost);
    EXPECT_FLOAT_EQ(body->GetAngularDamping(), 0.5f);
    EXPECT_EQ(balls[0]->getTail(), nullptr);
    EXPECT_EQ(balls[0]->getParent(), layer);
}

// A step takes 0.105 / (12 - 0.5 n) off the width, where n counts the steps and stops at 4, so
// steps grow from about 0.0091 to 0.0105. From 0.15 the widths run 0.1409, 0.1313, 0.1213, 0.1108,
// 0.1003, and the sixth would be 0.0898 but is held at 0.095.
TEST_F(GameplayRulesTest, ThePlatformShrinksStepByStepWhileTwelveOrMoreRemain)
{
    field();
    std::vector<Ball*> balls = stillBalls(14);
    GameplayDataModel& state = layer->getState();
    state.platform_scale_percents = 0.15f;
    float expected = 0.15f;
    for (int times = 1; times <= 6; ++times) {
        // A step needs ten losses on the counter, and taking it uses them up, so the counter is
        // refilled for each round.
        state.balls_lost = 10;
        layer->refresh_platform_on_ball_lost(false);
        const int divisorTimes = std::min(times, 4);
        expected = std::max(0.095f, expected - 0.105f / (12.f - 0.5f * static_cast<float>(divisorTimes)));
        EXPECT_EQ(state.balls_lost_times, divisorTimes);
        EXPECT_NEAR(state.platform_scale_percents, expected, 1e-6f) << times;
    }
    EXPECT_NEAR(platformWidth(), 0.095f * kCW, 1e-3f);

    // A restored game takes a step at once.
    state.platform_scale_percents = 0.15f;
    state.balls_lost_times = 0;
    // With true the step does not wait for ten losses, and the divisor uses the step count as it
    // stands: n = 0 gives 0.15 - 0.00875 = 0.14125.
    layer->refresh_platform_on_ball_lost(true);
    EXPECT_NEAR(state.platform_scale_percents, 0.15f - 0.105f / 12.f, 1e-6f);
}

TEST_F(GameplayRulesTest, RefreshingThePlatformCentresItAndSizesItByTheBallsInPlay)
{
    struct Case {
        int balls;
        float width;
    };
    for (const Case& c : {Case{20, 0.11f}, Case{21, 0.12f}, Case{31, 0.14f}, Case{41, 0.13f}}) {
        SCOPED_TRACE(c.balls);
        field();
        stillBalls(c.balls);
        // Differs from the widths expected for 20, 21 and 31 balls, so the case of 41 shows that
        // the stored width is used there.
        layer->getState().platform_scale_percents = 0.13f;
        // An off-centre platform and a leftover drag, so that both resets are visible.
        layer->getPlatform()->setPositionX(100.f);
        layer->getState().touch_delta_x = 40.f;
        layer->refresh_platform();
        EXPECT_NEAR(platformWidth(), c.width * kCW, 1e-3f);
        EXPECT_FLOAT_EQ(layer->getPlatform()->getPositionX(), kW / 2.f);
        EXPECT_FLOAT_EQ(layer->getState().platform_base_x, kW / 2.f);
        EXPECT_FLOAT_EQ(layer->getState().touch_delta_x, 0.f);
        layer->removeFromParent();
    }
}

TEST_F(GameplayRulesTest, GameOverIsReportedOnceInTheFrameTheLastBallIsLost)
{
    field();
    Ball* last = stillBalls(1).front();
    layer->game_start();
    step(3);
    EXPECT_EQ(events.gameovers, 0);

    dropBelowLossLine(last);
    step();
    EXPECT_EQ(events.gameovers, 1);
    EXPECT_TRUE(layer->getState().is_game_over);
    EXPECT_TRUE(layer->getBalls().empty());
    EXPECT_EQ(layer->getLostBalls().size(), 1u);
    // The field stays without balls for 30 more frames, yet the end is not reported again.
    step(30);
    EXPECT_EQ(events.gameovers, 1);
}

TEST_F(GameplayRulesTest, AContinuedGameScoresAndFiresAgainOnTheSameField)
{
    field();
    Ball* last = stillBalls(1).front();
    layer->game_start();
    dropBelowLossLine(last);
    step();
    ASSERT_TRUE(layer->getState().is_game_over);
    const SPPhysicsSprite* floorBefore = layer->getFloor();

    layer->add_additional_balls(2, 3, 2);
    GameplayDataModel& state = layer->getState();
    // These three are spoiled on purpose; the values checked after game_continue() can then come
    // from nowhere but its reset.
    state.must_be_minimal_platform = true;
    state.balls_lost = 7;
    state.percents_for_coin = 70.f;
    layer->game_continue();
    layer->refresh_platform();
    EXPECT_FALSE(state.is_game_over);
    EXPECT_FALSE(state.must_be_minimal_platform);
    EXPECT_EQ(state.balls_lost, 0);
    EXPECT_EQ(state.balls_lost_times, 0);
    EXPECT_FLOAT_EQ(state.platform_scale_percents, 0.15f);
    EXPECT_FLOAT_EQ(state.percents_for_levelup, 5.f);
    EXPECT_FLOAT_EQ(state.percents_for_coin, 20.f);
    // The same floor object shows that the game goes on in the existing field and does not rebuild
    // it.
    EXPECT_EQ(layer->getFloor(), floorBefore);

    ASSERT_EQ(layer->getBalls().size(), 2u);
    Ball* scorer = layer->getBalls()[0].get();
    touch(scorer, layer->getTurbine(), scorer->getPosition());
    // The score started at 0 and the added balls have level 3, so the turbine gives 3 + 1 = 4
    // points.
    EXPECT_EQ(layer->getScore(), 4);

    // A ball waiting at the tunnel's exit is fired again.
    Ball* waiting = layer->getBalls()[1].get();
    layer->getTunnel()->add_ball_to_tunnel(waiting, true);
    waiting->setCanFireFromTunnel(true);
    // The launcher's waits vary, so the ball gets up to 240 frames, 4 s, and the loop ends as soon
    // as it has left the tunnel.
    for (int frame = 0; frame < 240 && waiting->getInTunnel(); ++frame) step();
    EXPECT_FALSE(waiting->getInTunnel());
    EXPECT_EQ(waiting->getDefault_bits(), Ball::kMaskFired);
}

TEST_F(GameplayRulesTest, WhilePausedTheFingerStillMovesThePlatformButNothingElseMoves)
{
    field();
    layer->game_load_new();
    layer->game_start();
    // Gets the balls and the fan moving first, so that their standing still afterwards is due to
    // the pause.
    step(20);
    layer->on_pause();
    std::vector<Vec2> before;
    for (const auto& ball : layer->getBalls()) before.push_back(ball->getPosition());
    const float fanTurn = layer->getFan()->getRotation();
    const float x = layer->getPlatform()->getPositionX();

    drag(300.f, 330.f);
    step(10);
    // The platform follows the finger's movement and not its position: from 300 to 330 is 30
    // points.
    EXPECT_FLOAT_EQ(layer->getPlatform()->getPositionX(), x + 30.f);
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(layer->getBalls()[i]->getPosition(), before[i]);
    EXPECT_EQ(layer->getFan()->getRotation(), fanTurn);

    layer->on_resume();
    step(5);
    EXPECT_NE(layer->getFan()->getRotation(), fanTurn);
}

TEST_F(GameplayRulesTest, TheDragStopsAtTheCatcherAndAtTheContainersLeftEdge)
{
    field();
    stillBalls(1);
    layer->game_start();
    BouncePlatform* platform = layer->getPlatform();
    // Half the bar plus half its height, which leaves room for the cap at the end of the bar.
    const float half = platformWidth() / 2.f + platform->getContentSize().height / 2.f;
    const SPPhysicsSprite* catcher = layer->getCatcher();
    const float right = catcher->getPositionX() - catcher->getBoundingBox().size.width / 2.f;

    // The finger goes 540 points to the right, far beyond the room there is, so the platform is
    // stopped with its end at the catcher's left edge.
    drag(360.f, 900.f);
    step();
    EXPECT_FLOAT_EQ(platform->getPositionX(), right - half);
    // The drag begins afresh at the edge: moving back moves the platform at once.
    engine::RefPtr<engine::Touch> finger(engine::Touch::create(0, Vec2(900.f, 300.f)));
    finger->release();
    finger->setTouchInfo(0, Vec2(880.f, 300.f));
    // No new onTouchBegan: this continues the same drag from x = 900, where the finger had
    // stopped, 20 points to the left.
    layer->onTouchMoved(finger.get(), nullptr);
    step();
    EXPECT_FLOAT_EQ(platform->getPositionX(), right - half - 20.f);

    drag(360.f, -900.f);
    step();
    // The container is as wide as the field, so its left edge is at x = 0 and the platform's
    // centre stops at half.
    EXPECT_FLOAT_EQ(platform->getPositionX(), kW / 2.f - kCW / 2.f + half);
}

TEST_F(GameplayRulesTest, BeforeTheStartTheFingerDoesNotDrag)
{
    field();
    stillBalls(1);
    const float x = layer->getPlatform()->getPositionX();
    // The field is prepared but game_start() has not been called, and until then a finger has no
    // effect on the platform.
    drag(300.f, 400.f);
    step();
    EXPECT_FLOAT_EQ(layer->getPlatform()->getPositionX(), x);
}

TEST_F(GameplayRulesTest, BeyondFiftyLostBodiesTheOldestIsPutAwayOneAFrame)
{
    field();
    std::vector<Ball*> balls = stillBalls(53);
    layer->game_start();
    // One ball of the 53 stays in play, which keeps the game from ending.
    for (int i = 0; i < 52; ++i) dropBelowLossLine(balls[static_cast<std::size_t>(i)]);
    step();
    // All 52 are lost in the same frame, and that frame already puts one away. The next one brings
    // the list to 50, where it stays.
    EXPECT_EQ(layer->getLostBalls().size(), 51u);
    EXPECT_FALSE(balls[0]->isVisible());
    // Put away means hidden and with its body switched off, so it takes no further part in the
    // physics.
    EXPECT_FALSE(balls[0]->getBody()->IsEnabled());
    EXPECT_TRUE(balls[1]->isVisible());
    step();
    EXPECT_EQ(layer->getLostBalls().size(), 50u);
    EXPECT_FALSE(balls[1]->isVisible());
    step();
    EXPECT_EQ(layer->getLostBalls().size(), 50u);
    EXPECT_TRUE(balls[2]->isVisible());
}

TEST_F(GameplayRulesTest, ARemovedBallLeavesTheFieldWithItsBodyAndTail)
{
    field();
    std::vector<Ball*> balls = stillBalls(2);
    // Holds the ball alive after the field lets go of it, so its state can still be examined.
    engine::RefPtr<Ball> gone(balls[0]);
    gone->setIs_removed(true);
    layer->game_start();
    step();
    EXPECT_EQ(layer->getBalls().size(), 1u);
    EXPECT_EQ(gone->getTail(), nullptr);
    // Removal takes two frames: the first takes the ball off the list and drops its tail, and by
    // the end of the second its body and its place in the layer are gone.
    step();
    EXPECT_EQ(gone->getParent(), nullptr);
    EXPECT_EQ(gone->getBody(), nullptr);
}

TEST_F(GameplayRulesTest, AnInfoLabelFloatsUpAndGoes)
{
    field();
    const std::size_t before = layer->getChildrenCount();
    layer->add_info_label("+4", engine::Color3B(56, 209, 174), Vec2(500.f, 500.f), 20.f, 40.f);
    ASSERT_EQ(layer->getChildrenCount(), before + 1);
    // The label has just been added at z-order 99, so it is the last child.
    const engine::Node* label = layer->getChildren().back();
    EXPECT_EQ(label->getLocalZOrder(), 99);
    EXPECT_EQ(label->getOpacity(), 0);
    step(25);
    EXPECT_GT(label->getPositionY(), 500.f);
    // That makes 55 frames, a little over 0.9 s, by which time the label has removed itself.
    step(30);
    EXPECT_EQ(layer->getChildrenCount(), before);
}

TEST_F(GameplayRulesTest, ALargeBallStillFallsAndTakesPushesAfterTheLift)
{
    field();
    Ball* ball = stillBalls(1).front();
    ball->getBody()->SetType(b2_dynamicBody);
    ball->set_large_size(true, false);
    // A density of 0 gives the fixture no mass of its own, so the body's mass has to come from
    // elsewhere for gravity and pushes to work on it.
    EXPECT_FLOAT_EQ(ball->getFixture()->GetDensity(), 0.f);
    EXPECT_GT(ball->getBody()->GetMass(), 0.f);
    step(5);
    EXPECT_LT(ball->getBody()->GetLinearVelocity().y, 0.f);

    // Thrown out of the turbine as a dynamic body again: it still weighs something.
    touch(ball, layer->getTurbine(), ball->getPosition());
    // The lift makes the body static and then dynamic again, and Box2D recomputes the mass from
    // the fixtures at such a change. A mass set once by hand would be lost here, so it is checked
    // again after the throw.
    step(50);
    EXPECT_EQ(ball->getBody()->GetType(), b2_dynamicBody);
    EXPECT_GT(ball->getBody()->GetMass(), 0.f);
    EXPECT_LT(ball->getBody()->GetLinearVelocity().x, 0.f);
}
