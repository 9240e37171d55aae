/*
 * Checks what each power-up does to the balls that touch it, and when it leaves the field. A test
 * starts a field with one ball, adds a power-up directly instead of waiting for a roll, lets it
 * grow in where its body needs that, and then hands it balls through touch. Effects are read
 * straight after the contact, while clearing out removed balls and power-ups is checked only after
 * further steps. Tests that loop over several kinds build a new field for each round.
 */
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/ref_ptr.h"
#include "game/app/game.h"
#include "game/gameplay/ball.h"
#include "game/gameplay/gameplayb2d.h"
#include "game/gameplay/powerup_balls_clone.h"
#include "game/gameplay/powerup_coin.h"
#include "game/gameplay/powerup_enlarge.h"
#include "game/gameplay/powerup_levelup.h"
#include "game/gameplay/powerup_type.h"
#include "tests/game/gameplay/gameplay_rules_fixture.h"

namespace {

using engine::Vec2;

// Holds the shared preparations; a test calls startedField before aBall or appear, since both work
// on the field it makes.
class PowerupEffectsTest : public prismo::test::GameplayRulesFixture {
protected:
    // A started field with one still ball in play, so the game goes on.
    Ball* startedField()
    {
        field();
        Ball* keeper = stillBalls(1).front();
        layer->game_start();
        return keeper;
    }

    // A ball that the test hands to a power-up's contact.
    Ball* aBall(int level = 0, bool large = false)
    {
        // Each call puts one more ball on the field, so tests that compare counts take theirs
        // after making the ball.
        Ball* ball = stillBalls(1).front();
        ball->setLevel(level);
        ball->update_ui_by_level();
        if (large) ball->set_large_size(true, false);
        return ball;
    }

    // Lets a power-up grow in, so its body is active.
    void appear() { step(30); }

    // A ball marked as removed still counts here until the next step takes it off the list.
    std::size_t ballsInPlay() const { return layer->getBalls().size(); }
};

}  // namespace

TEST_F(PowerupEffectsTest, EachKindAppearsWithItsTagFilterAndTimedBody)
{
    // Type 0 marks the gem in this table, because it comes from add_coin and not from add_powerup.
    struct Case {
        int type;
        int tag;
        std::uint16_t category, mask;
        bool activeAtOnce;
    };
    // In Box2D two fixtures meet only if each one's mask accepts the other's category. Mask 0xFFFF
    // accepts every category bit, while the enlarge's mask of 4 accepts a single one.
    for (const Case& c : {Case{POWERUP_LEVELUP, 8, 1, 0xFFFF, true}, Case{POWERUP_ENLARGE, 9, 16, 4, false},
                          Case{POWERUP_CLONE, 11, 1, 0xFFFF, false}, Case{0, 12, 1, 0xFFFF, false}}) {
        SCOPED_TRACE(c.tag);
        startedField();
        if (c.type == 0) {
            layer->add_coin();
        } else {
            layer->add_powerup(c.type);
        }
        // The getters return different types, so each is cast to the common base to let the
        // conditional yield one pointer.
        SPPhysicsSprite* powerup = c.tag == 8    ? static_cast<SPPhysicsSprite*>(layer->getLevelup())
                                   : c.tag == 9  ? static_cast<SPPhysicsSprite*>(layer->getEnlarge())
                                   : c.tag == 11 ? static_cast<SPPhysicsSprite*>(layer->getClone())
                                                 : static_cast<SPPhysicsSprite*>(layer->getCoin());
        ASSERT_NE(powerup, nullptr);
        EXPECT_EQ(powerup->getTag(), c.tag);
        // The picture starts at nothing, yet the sensor already has its full size. With a
        // container 320 points wide, the power-up is 32 points across, which makes a radius of 16
        // points, or 0.5 metres at 32 points to the metre.
        EXPECT_EQ(powerup->getScale(), 0.f);
        const b2Fixture* fixture = powerup->getBody()->GetFixtureList();
        EXPECT_TRUE(fixture->IsSensor());
        EXPECT_EQ(fixture->GetFilterData().categoryBits, c.category);
        EXPECT_EQ(fixture->GetFilterData().maskBits, c.mask);
        // A sensor as wide as the power-up drawn at 0.1 of the container's width.
        EXPECT_NEAR(fixture->GetShape()->m_radius, 0.1f * kCW / 2.f / 32.f, 1e-4f);
        EXPECT_EQ(powerup->getBody()->IsEnabled(), c.activeAtOnce);
        // In the middle of the field, right of centre.
        EXPECT_GT(powerup->getPositionX(), kW / 2.f);
        appear();
        EXPECT_TRUE(powerup->getBody()->IsEnabled());
        EXPECT_NEAR(powerup->getBoundingBox().size.width, 0.1f * kCW, 0.01f);
        // The next round sets up another field, so this one leaves the scene first.
        layer->removeFromParent();
    }
}

TEST_F(PowerupEffectsTest, AnUntouchedEnlargeStaysAndBlocksEveryOtherRoll)
{
    startedField();
    // With chances this high, a field without other power-ups after twenty seconds points to
    // blocked rolls, not to bad luck.
    layer->getState().percents_for_levelup = 100.f;
    layer->getState().percents_for_coin = 95.f;
    layer->add_powerup(POWERUP_ENLARGE);
    PowerupEnlarge* enlarge = layer->getEnlarge();
    step(20 * 60);
    EXPECT_EQ(layer->getEnlarge(), enlarge);
    EXPECT_EQ(layer->getLevelup(), nullptr);
    EXPECT_EQ(layer->getClone(), nullptr);
    EXPECT_EQ(layer->getCoin(), nullptr);
}

TEST_F(PowerupEffectsTest, ALargeBallSplitsIntoThreeOfItsLevelAndTheEnlargeIsGone)
{
    startedField();
    layer->add_powerup(POWERUP_ENLARGE);
    appear();
    // The reference keeps the split ball alive for the checks below, even once the layer has
    // dropped it from its list.
    engine::RefPtr<Ball> large(aBall(4, true));
    const std::size_t before = ballsInPlay();
    touch(large.get(), layer->getEnlarge(), large->getPosition());

    // The contact only marks the ball and switches its body off; it stays in the list for now, so
    // the count below rises by the full three.
    EXPECT_TRUE(large->getIs_removed());
    EXPECT_FALSE(large->getBody()->IsEnabled());
    EXPECT_EQ(played().back(), "MP3/ball_expl.mp3");
    ASSERT_EQ(ballsInPlay(), before + 3);
    // New balls go to the end of the list, so the parts sit at the indexes from before to before +
    // 2.
    for (std::size_t i = before; i < before + 3; ++i) {
        const Ball* part = layer->getBalls()[i].get();
        EXPECT_EQ(part->getLevel(), 4);
        EXPECT_FALSE(part->getIs_large());
        EXPECT_FALSE(part->getCan_clone_self());
        EXPECT_EQ(part->getDefault_bits(), Ball::kMaskFired);
        EXPECT_EQ(part->getFixture()->GetFilterData().maskBits, Ball::kMaskFired);
        EXPECT_EQ(part->getColor(), Game::getBallColorByLevel(4));
        // Sent off to the right, at most 30 degrees from the horizontal.
        const b2Vec2 v = part->getBody()->GetLinearVelocity();
        EXPECT_GT(v.x, 0.f);
        // The tangent of 30 degrees is about 0.577: a part moving right at 3 metres a second may
        // rise or fall at no more than about 1.73.
        EXPECT_LE(std::abs(v.y), v.x * std::tan(30.f * 3.14159265f / 180.f) + 1e-4f);
    }
    // The used enlarge is hidden and marked at once, but the layer keeps its pointer until the
    // next step.
    EXPECT_TRUE(layer->getEnlarge()->getIs_removed());
    EXPECT_FALSE(layer->getEnlarge()->isVisible());

    step();
    EXPECT_EQ(layer->getEnlarge(), nullptr);
    // With two balls before the contact, there are five right after it and four after this step.
    EXPECT_EQ(ballsInPlay(), before + 2);  // the split ball has left the list
    EXPECT_FLOAT_EQ(layer->getState().powerup_timer, 0.f);
}

TEST_F(PowerupEffectsTest, ANormalBallGrowsLargeAndTheEnlargeActsOnce)
{
    startedField();
    layer->add_powerup(POWERUP_ENLARGE);
    appear();
    // Both balls are made before either contact, and no step runs in between, so the second one
    // meets an enlarge that is used but not yet cleared away.
    Ball* first = aBall(2);
    Ball* second = aBall(2);
    touch(first, layer->getEnlarge(), first->getPosition());
    touch(second, layer->getEnlarge(), second->getPosition());
    EXPECT_TRUE(first->getIs_large());
    EXPECT_FALSE(second->getIs_large());
    EXPECT_EQ(played().back(), "MP3/booster_scale_up.mp3");
}

TEST_F(PowerupEffectsTest, ACloneIsAWhiteLevelZeroBallAsLargeAsItsOriginal)
{
    struct Case {
        int level;
        bool large;
    };
    // One case is a normal ball of a high level, the other a large ball: the twin has to copy the
    // size but not the level.
    for (const Case& c : {Case{5, false}, Case{2, true}}) {
        SCOPED_TRACE(c.level);
        startedField();
        layer->add_powerup(POWERUP_CLONE);
        appear();
        Ball* original = aBall(c.level, c.large);
        const std::size_t before = ballsInPlay();
        touch(original, layer->getClone(), original->getPosition());
        ASSERT_EQ(ballsInPlay(), before + 1);
        // The twin is the newest ball and therefore the last in the list.
        const Ball* twin = layer->getBalls().back().get();
        EXPECT_EQ(twin->getLevel(), 0);
        EXPECT_EQ(twin->getColor(), engine::Color3B::WHITE);
        EXPECT_EQ(twin->getIs_large(), c.large);
        EXPECT_FALSE(twin->getCan_clone_self());
        EXPECT_EQ(twin->getDefault_bits(), Ball::kMaskFired);
        EXPECT_GT(twin->getBody()->GetLinearVelocity().x, 0.f);
        EXPECT_FALSE(original->getCan_clone_self());

        // The original clones once; the power-up stays for other balls.
        touch(original, layer->getClone(), original->getPosition());
        EXPECT_EQ(ballsInPlay(), before + 1);
        EXPECT_NE(layer->getClone(), nullptr);
        layer->removeFromParent();
    }
}

TEST_F(PowerupEffectsTest, AGemPaysEachBallOncePerTripRoundTheField)
{
    startedField();
    // The purse belongs to Game and not to the layer, so the checks compare with the amount found
    // here.
    const int coins = Game::getCoins();
    layer->add_coin();
    appear();
    Ball* a = aBall();
    Ball* b = aBall();
    Ball* large = aBall(0, true);

    touch(a, layer->getCoin(), a->getPosition());
    EXPECT_EQ(Game::getCoins(), coins + 1);
    EXPECT_EQ(played().back(), "MP3/android/coin_collect_2.mp3");
    ASSERT_EQ(events.coins.size(), 1u);
    EXPECT_EQ(events.coins.front(), a->getPosition());
    EXPECT_EQ(events.coinValues.front(), 0.0);
    // The same ball again, with no trip in between: the purse must not change.
    touch(a, layer->getCoin(), a->getPosition());
    EXPECT_EQ(Game::getCoins(), coins + 1);

    touch(b, layer->getCoin(), b->getPosition());
    EXPECT_EQ(Game::getCoins(), coins + 2);
    touch(large, layer->getCoin(), large->getPosition());
    // The two normal balls brought one coin each; the large one pays two, which takes the total
    // from 2 to 4 above the start.
    EXPECT_EQ(Game::getCoins(), coins + 4);

    // Through the turbine and back: it may collect again.
    a->getBody()->SetType(b2_dynamicBody);
    // Box2D lets forces move only dynamic bodies, hence the change of type before the ball meets
    // the turbine.
    touch(a, layer->getTurbine(), a->getPosition());
    step(50);
    EXPECT_TRUE(a->getCan_get_coin());
}

TEST_F(PowerupEffectsTest, TheLevelUpRaisesABallToSixAtMost)
{
    struct Case {
        int from;
        int to;
    };
    startedField();
    layer->add_powerup(POWERUP_LEVELUP);
    // The last two cases stand on either side of the limit: 5 still rises to 6, and 6 stays. One
    // level-up serves all four balls, as a contact does not use it up.
    for (const Case& c : {Case{0, 1}, Case{4, 5}, Case{5, 6}, Case{6, 6}}) {
        SCOPED_TRACE(c.from);
        Ball* ball = aBall(c.from);
        touch(ball, layer->getLevelup(), ball->getPosition());
        EXPECT_EQ(ball->getLevel(), c.to);
        EXPECT_EQ(ball->getColor(), Game::getBallColorByLevel(c.to));
        EXPECT_EQ(played().back(), "MP3/android/booster_lvl_up.mp3");
    }
    EXPECT_NE(layer->getLevelup(), nullptr);
}

TEST_F(PowerupEffectsTest, TimedPowerupsRunOutAndLeave)
{
    struct Case {
        int type;
        float seconds;
    };
    for (const Case& c : {Case{POWERUP_LEVELUP, 9.f}, Case{POWERUP_CLONE, 5.f}, Case{0, 7.f}}) {
        SCOPED_TRACE(c.seconds);
        startedField();
        // Nothing new may come in the meantime.
        layer->getState().percents_for_coin = 0.f;
        if (c.type == 0) {
            layer->add_coin();
        } else {
            layer->add_powerup(c.type);
        }
        // Asks the layer afresh at each call, so it turns null once the layer lets the power-up
        // go.
        const auto present = [&]() -> PowerupTimed* {
            if (c.type == POWERUP_LEVELUP) return layer->getLevelup();
            if (c.type == POWERUP_CLONE) return layer->getClone();
            return layer->getCoin();
        };
        // Held by reference so that its flags and parent can still be read after the layer has
        // dropped it.
        engine::RefPtr<PowerupTimed> powerup(present());
        const int frames = static_cast<int>(c.seconds * 60.f);
        // The end is bracketed to within two frames: nine seconds are 540 frames, so the level-up
        // must still run after 538 and be finished after 542.
        step(frames - 2);
        EXPECT_FALSE(powerup->getFinished());
        step(4);
        EXPECT_TRUE(powerup->getFinished());
        EXPECT_FALSE(powerup->getBody()->IsEnabled());
        // Finishing switches the body off first; the power-up leaves its parent and the layer
        // somewhat later, within these 40 frames.
        step(40);
        EXPECT_EQ(present(), nullptr);
        EXPECT_EQ(powerup->getParent(), nullptr);
        layer->removeFromParent();
    }
}

TEST_F(PowerupEffectsTest, GameOverTakesAllButTheGem)
{
    field();
    Ball* last = stillBalls(1).front();
    layer->game_start();
    layer->add_powerup(POWERUP_LEVELUP);
    layer->add_powerup(POWERUP_ENLARGE);
    layer->add_powerup(POWERUP_CLONE);
    layer->add_coin();
    // This is the only ball the test put in play, so losing it ends the game.
    dropBelowLossLine(last);
    step(2);
    ASSERT_TRUE(layer->getState().is_game_over);
    EXPECT_EQ(layer->getLevelup(), nullptr);
    EXPECT_EQ(layer->getEnlarge(), nullptr);
    EXPECT_EQ(layer->getClone(), nullptr);
    EXPECT_NE(layer->getCoin(), nullptr);
    // And nothing new appears once the game is over.
    layer->add_powerup(POWERUP_LEVELUP);
    EXPECT_EQ(layer->getLevelup(), nullptr);
}

TEST_F(PowerupEffectsTest, PausingStopsThePowerupsClock)
{
    startedField();
    layer->add_powerup(POWERUP_CLONE);
    PowerupBallsClone* clone = layer->getClone();
    step(60);
    layer->on_pause();
    const float ring = clone->getRing()->getPercentage();
    // Ten seconds are twice the clone's lifetime; if its clock ran on during the pause, it would
    // be gone by now.
    step(10 * 60);
    EXPECT_EQ(clone->getRing()->getPercentage(), ring);
    EXPECT_EQ(layer->getClone(), clone);
    layer->on_resume();
    // One of its five seconds passed before the pause. These five cover the remaining four and
    // leave one for its departure.
    step(5 * 60);
    EXPECT_EQ(layer->getClone(), nullptr);
}

TEST_F(PowerupEffectsTest, SparksAndFlyingGemsTidyThemselvesAway)
{
    startedField();
    Ball* ball = aBall();
    // Counted after the ball is made, so that only the effects can change the number.
    const std::size_t before = layer->getChildrenCount();
    layer->do_powerup_levelup_hit(Vec2(), ball, engine::Color3B(232, 75, 193));
    // A level-up hit adds four children and the gem effect two more, which makes six in all until
    // they remove themselves.
    EXPECT_EQ(layer->getChildrenCount(), before + 4);
    layer->gem_collect_effect(Vec2(400.f, 600.f), true);
    EXPECT_EQ(layer->getChildrenCount(), before + 6);
    step(130);
    EXPECT_EQ(layer->getChildrenCount(), before);
}
