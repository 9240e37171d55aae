/*
 * Checks that a ball's sprite, tail, Box2D circle and count label agree through creation,
 * preparation, recolouring, resizing and a change of skin. Expected sizes come from one 48-wide
 * picture: its width times the scale gives the width on the field and the tail's stroke, and half
 * of that over 32 gives the radius in the physics world. Tests of a working ball start from
 * addBall, and those that need time to pass use step or update the tail by hand.
 */
#include "game/gameplay/ball.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include "engine/io/file_utils.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/scene.h"
#include "game/app/game.h"
#include "game/gameplay/sp_physics_layer.h"
#include "game/shop/shop_manager.h"
#include "tests/game/gameplay/playfield_fixture.h"

namespace {

using engine::Vec2;

constexpr float kPictureWidth = 48.f;  // the fixture's circle_0.png

class BallTest : public prismo::test::PlayfieldFixture {
protected:
    void SetUp() override
    {
        PlayfieldFixture::SetUp();
        layer = SPPhysicsLayer::create();
        scene()->addChild(layer);
    }

    // A ball as the playfield makes one: added, placed, scaled, then prepared.
    Ball* addBall(const Vec2& at, float scale)
    {
        Ball* ball = Ball::create();
        layer->addChild(ball, 0, Ball::kTag);
        ball->setPosition(at);
        ball->setScale(scale);
        ball->setDefault_scale(scale);
        // prepare goes last because it works from what is already set: the tail joins the ball's
        // parent, and the body and its circle take the ball's position and scale. At scale 0.5 the
        // radius is 0.5 * 48 / 2 / 32 = 0.375.
        ball->prepare(layer->getWorld());
        return ball;
    }

    // Call it only after prepare, which makes the fixture. The cast is not checked at run time and
    // holds because a ball's one fixture is a circle.
    static const b2CircleShape* circleOf(const Ball* ball)
    {
        return static_cast<const b2CircleShape*>(ball->getFixture()->GetShape());
    }

    SPPhysicsLayer* layer = nullptr;
};

}  // namespace

TEST_F(BallTest, AFreshBallStartsWhiteWithEverythingStillAllowed)
{
    Ball* ball = Ball::create();
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->getContentSize().width, kPictureWidth);
    EXPECT_EQ(ball->getLevel(), 0);
    EXPECT_EQ(ball->getDefault_scale(), 1.f);
    EXPECT_EQ(ball->getDefault_bits(), 0xFFFF);
    EXPECT_TRUE(ball->getCan_clone_self());
    EXPECT_TRUE(ball->getCan_get_coin());
    EXPECT_EQ(ball->getBallCount(), 1);
    EXPECT_FALSE(ball->getInTunnel() || ball->getCanFireFromTunnel() || ball->getIs_large() ||
                 ball->getDoorActive() || ball->getColided_with_platform() || ball->getIsGameover());
    // create makes neither tail nor body; both stay null until prepare, so code that holds a bare
    // ball has to allow for that.
    EXPECT_EQ(ball->getTail(), nullptr);
    EXPECT_EQ(ball->getBody(), nullptr);
}

TEST_F(BallTest, WithoutItsPictureThereIsNoBall)
{
    engine::FileUtils::getInstance().setResourceRoot((dir.path() / "nowhere").string());
    EXPECT_EQ(Ball::create(), nullptr);
}

TEST_F(BallTest, PrepareBuildsTheTailBesideTheBallAndADynamicCircle)
{
    Ball* ball = addBall(Vec2(320.f, 480.f), 0.5f);
    const float width = 0.5f * kPictureWidth;

    CustomMotionStreak* tail = ball->getTail();
    ASSERT_NE(tail, nullptr);
    EXPECT_EQ(tail->getParent(), layer) << "the tail lives beside the ball, not in it";
    EXPECT_EQ(tail->getLocalZOrder(), -1);
    EXPECT_FALSE(tail->isVisible());
    EXPECT_FLOAT_EQ(tail->getStroke(), width);
    EXPECT_EQ(tail->getColor(), engine::Color3B(120, 120, 120));
    EXPECT_EQ(tail->getBlendFunc(), (engine::BlendFunc{1, 771}));
    EXPECT_EQ(tail->getPosition(), Vec2(320.f, 480.f));

    b2Body* body = ball->getBody();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetType(), b2_dynamicBody);
    EXPECT_EQ(body->GetPosition(), b2Vec2(10.f, 15.f));
    EXPECT_EQ(reinterpret_cast<Ball*>(body->GetUserData().pointer), ball);
    b2Fixture* fixture = ball->getFixture();
    ASSERT_EQ(fixture, body->GetFixtureList());
    EXPECT_EQ(fixture->GetNext(), nullptr);
    EXPECT_FLOAT_EQ(circleOf(ball)->m_radius, width / 2.f / 32.f);
    EXPECT_FLOAT_EQ(fixture->GetDensity(), 0.1f);
    EXPECT_FLOAT_EQ(fixture->GetFriction(), 0.05f);
    EXPECT_FLOAT_EQ(fixture->GetRestitution(), 0.1f);
    EXPECT_FALSE(fixture->IsSensor());
    EXPECT_EQ(fixture->GetFilterData().categoryBits, Ball::kCategory);
    EXPECT_EQ(fixture->GetFilterData().maskBits, 0xFFFF);
}

TEST_F(BallTest, ColourFollowsTheLevelOnBallAndTail)
{
    Ball* ball = addBall(Vec2(100.f, 100.f), 0.5f);
    for (int level : {0, 1, 2, 3, 4, 5, 6, 7, -1}) {
        ball->setLevel(level);
        ball->update_ui_by_level();
        const engine::Color3B expected = Game::getBallColorByLevel(level);
        EXPECT_EQ(ball->getColor(), expected) << level;
        EXPECT_EQ(ball->getTail()->getColor(), expected) << level;
    }
    // The loop above only shows that ball and tail agree with getBallColorByLevel. This pins real
    // values: levels 7 and -1 give white just as level 0 does.
    for (int white : {0, 7, -1}) EXPECT_EQ(Game::getBallColorByLevel(white), engine::Color3B::WHITE) << white;
}

TEST_F(BallTest, LargeAndBackAgainResizeTheCircleWithoutDensity)
{
    struct Case {
        bool large;
        float scale;
    };
    // The third entry enlarges the ball again after it has shrunk, so the later changes start from
    // a circle that a resize made, not from the one prepare built.
    const Case cases[] = {{true, 0.7f}, {false, 0.5f}, {true, 0.7f}};
    Ball* ball = addBall(Vec2(100.f, 100.f), 0.5f);
    // The mask a ball has reached (here: fired) carries over to its new circle.
    ball->setDefault_bits(Ball::kMaskFired);
    for (const Case& c : cases) {
        ball->set_large_size(c.large, false);
        EXPECT_EQ(ball->getIs_large(), c.large);
        EXPECT_FLOAT_EQ(ball->getScale(), c.scale);
        // The ball's fixture heads the body's list and has no successor, so it is the only one. A
        // leftover circle would still collide at its old radius.
        EXPECT_EQ(ball->getBody()->GetFixtureList(), ball->getFixture());
        EXPECT_EQ(ball->getFixture()->GetNext(), nullptr) << "the old circle is gone";
        // 0.7 * 48 / 64 = 0.525 when large and 0.5 * 48 / 64 = 0.375 otherwise; the 64 is 32
        // points per physics unit times 2 for the half width.
        EXPECT_FLOAT_EQ(circleOf(ball)->m_radius, c.scale * kPictureWidth / 64.f);
        EXPECT_EQ(ball->getFixture()->GetDensity(), 0.f);
        EXPECT_EQ(ball->getFixture()->GetFilterData().categoryBits, Ball::kCategory);
        EXPECT_EQ(ball->getFixture()->GetFilterData().maskBits, Ball::kMaskFired);
        EXPECT_FLOAT_EQ(ball->getTail()->getStroke(), c.scale * kPictureWidth);
    }
}

TEST_F(BallTest, AnimatedEnlargingGrowsElasticallyWithABurstThatGoes)
{
    Ball* ball = addBall(Vec2(100.f, 100.f), 0.5f);
    ball->setLevel(3);
    ball->set_large_size(true, true);
    EXPECT_FLOAT_EQ(circleOf(ball)->m_radius, 0.7f * kPictureWidth / 64.f) << "the body grows at once";
    ASSERT_EQ(ball->getChildrenCount(), 1u);
    auto* burst = static_cast<engine::Sprite*>(ball->getChildren().front());
    EXPECT_EQ(burst->getLocalZOrder(), -1);
    EXPECT_EQ(burst->getColor(), Game::getBallColorByLevel(3));
    EXPECT_EQ(burst->getPosition(), Vec2(kPictureWidth / 2.f, kPictureWidth / 2.f));
    EXPECT_FLOAT_EQ(burst->getBoundingBox().size.width, 0.5f * kPictureWidth);

    step(6);  // 0.1 s
    EXPECT_GT(burst->getBoundingBox().size.width, 0.5f * kPictureWidth);
    // 15 frames make 0.25 s in all. The burst has left the ball by now, so its pointer is not used
    // again after this step.
    step(9);  // past 0.2 s: the burst is gone
    EXPECT_EQ(ball->getChildrenCount(), 0u);
    // 21 frames make 0.35 s. Only now is the sprite's scale compared, while the circle had its
    // full radius from the start.
    step(6);  // past 0.3 s
    EXPECT_FLOAT_EQ(ball->getScale(), 0.7f);
}

// A tail shown again must not join the ball's old place to its new one.
TEST_F(BallTest, AShownTailStartsAfreshWhereTheBallIs)
{
    Ball* ball = addBall(Vec2(100.f, 700.f), 0.5f);
    ball->getBody()->SetEnabled(false);  // held still while the tail gathers points
    CustomMotionStreak* tail = ball->getTail();
    for (int frame = 0; frame < 5; ++frame) {
        ball->setPosition(Vec2(100.f + 10.f * static_cast<float>(frame), 700.f));
        // updatePosition hands the tail its new place and update then records it; moving 10 points
        // per frame is enough for the tail to keep several.
        ball->updatePosition();
        tail->update(1.f / 60.f);
    }
    ASSERT_GE(tail->getPointCount(), 2);

    // Far away, as a ball leaving the tunnel is.
    ball->setPosition(Vec2(400.f, 200.f));
    ball->updatePosition();
    ball->setTailVisible(true);
    ball->setTailVisible(true);
    EXPECT_TRUE(tail->isVisible());
    EXPECT_EQ(tail->getPointCount(), 0);
    // One point draws nothing, as a segment needs two. Had the old points near (140, 700)
    // survived, this update would stretch the tail from there to (400, 200).
    tail->update(1.f / 60.f);
    EXPECT_EQ(tail->getPointCount(), 1) << "only the new place, no segment from the old one";

    ball->setTailVisible(false);
    EXPECT_FALSE(tail->isVisible());
}

TEST_F(BallTest, TheTailFollowsTheBallInWorldSpace)
{
    layer->setPosition(Vec2(50.f, 20.f));
    Ball* ball = addBall(Vec2(100.f, 100.f), 0.5f);
    ball->setPosition(Vec2(130.f, 90.f));
    ball->updatePosition();
    // The tail is a child of the layer like the ball, yet holds world coordinates: the layer's
    // (50, 20) plus the ball's (130, 90) gives (180, 110).
    EXPECT_EQ(ball->getTail()->getPosition(), Vec2(180.f, 110.f));
}

TEST_F(BallTest, TheCountLabelIsMadeOnceInBlackOnTheBall)
{
    Ball* ball = addBall(Vec2(100.f, 100.f), 0.5f);
    engine::Label* label = ball->getCountLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getParent(), ball);
    EXPECT_EQ(label->getString(), "1");
    EXPECT_FLOAT_EQ(label->getFontSize(), 0.6f * kPictureWidth);
    // In the ball's own unscaled coordinates this is (24, 23.04), a little below the middle, with
    // a font size of 28.8.
    EXPECT_EQ(label->getPosition(), Vec2(0.5f * kPictureWidth, 0.48f * kPictureWidth));
    EXPECT_EQ(label->getColor(), engine::Color3B::BLACK);
    EXPECT_EQ(label->getHorizontalAlignment(), engine::TextHAlignment::CENTER);
    EXPECT_EQ(ball->getCountLabel(), label);
}

TEST_F(BallTest, TheSkinInUseGivesItsPicturesWithoutChangingTheBallsSize)
{
    Ball* ball = addBall(Vec2(100.f, 100.f), 0.5f);
    auto& textures = engine::TextureCache::getInstance();
    // Textures are compared by pointer, which works because addImage returns the cached texture
    // for a path it has loaded before.
    EXPECT_EQ(ball->getTexture(), textures.addImage("balls/circle_0.png"));
    EXPECT_EQ(ball->getTail()->getTexture(), textures.addImage("tails/tail.png"));

    // Skin 2004's picture is drawn at twice the size: the ball takes it, and its
    // size on the field stays what its body was made for.
    ShopManager::getInstance()->set_item_selected(SHOP_ITEM_MOON);
    // The new picture is 96 wide instead of 48, so the scale has to halve from 0.5 to 0.25 to keep
    // the width at 24. Otherwise the sprite would be twice as wide as its circle.
    ball->refresh_ui_by_shop();
    EXPECT_EQ(ball->getTexture(), textures.addImage("balls/circle_4.png"));
    EXPECT_EQ(ball->getTail()->getTexture(), textures.addImage("tails/tail_4.png"));
    EXPECT_FLOAT_EQ(ball->getBoundingBox().size.width, 0.5f * kPictureWidth);
    EXPECT_FLOAT_EQ(ball->getDefault_scale(), 0.25f);
    ball->set_large_size(true, false);
    EXPECT_FLOAT_EQ(ball->getBoundingBox().size.width, 0.7f * kPictureWidth);
    EXPECT_FLOAT_EQ(circleOf(ball)->m_radius, 0.7f * kPictureWidth / 64.f);

    // A skin whose pictures are missing leaves the ball as it is.
    ShopManager::getInstance()->set_item_selected(SHOP_ITEM_SLEEK);
    engine::Texture2D* before = ball->getTexture();
    ball->refresh_ui_by_shop();
    EXPECT_EQ(ball->getTexture(), before);
    EXPECT_EQ(ball->getTail()->getTexture(), textures.addImage("tails/tail_4.png"));
    EXPECT_FLOAT_EQ(ball->getBoundingBox().size.width, 0.7f * kPictureWidth);
}
