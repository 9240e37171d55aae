/*
 * Checks a platform built of a bar and two round caps: its three child sprites, its three Box2D
 * fixtures, and what is reported when a ball lands on the bar or on a cap. The platform's sprite
 * leads and its static body follows. Sprites are laid out in points from the platform's lower left
 * corner, while fixtures are measured from its centre in units of 32 points. A recording layer
 * takes the place of the plain one and collects the contacts for the last test.
 */
#include "game/gameplay/bounce_platform.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/scene/scene.h"
#include "game/gameplay/ball.h"
#include "game/gameplay/sp_physics_layer.h"
#include "tests/game/gameplay/playfield_fixture.h"

namespace {

using engine::Vec2;

// Keeps the category of the platform fixture each contact with a ball touched.
class HitRecordingLayer : public SPPhysicsLayer {
public:
    // Hides the base's create, which would build a plain layer that records nothing. The returned
    // layer is autoreleased, so it has to be added to a parent to stay alive.
    static HitRecordingLayer* create()
    {
        auto* layer = new HitRecordingLayer();
        layer->init();
        layer->autorelease();
        return layer;
    }

    void collisionContactDidBegin(SPPhysicsSprite* a, SPPhysicsSprite* b, b2Vec2 /*p*/,
                                  SPPhysicsContact contact) override
    {
        // The platform may be either side of the contact, and its tag tells which. If a is not the
        // platform, b is taken to be it, so this holds only while the platform is part of each
        // contact.
        b2Fixture* platformSide = a->getTag() == BouncePlatform::kTag ? contact.fixtureA : contact.fixtureB;
        SPPhysicsSprite* other = a->getTag() == BouncePlatform::kTag ? b : a;
        if (platformSide) hits.push_back({other, platformSide->GetFilterData().categoryBits});
    }

    struct Hit {
        SPPhysicsSprite* ball;
        std::uint16_t category;
    };
    std::vector<Hit> hits;
};

int fixtureCount(b2Body* body)
{
    int count = 0;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) ++count;
    return count;
}

class BouncePlatformTest : public prismo::test::PlayfieldFixture {
protected:
    void SetUp() override
    {
        PlayfieldFixture::SetUp();
        layer = HitRecordingLayer::create();
        scene()->addChild(layer);
    }

    BouncePlatform* addPlatform(const engine::Size& size, const Vec2& at)
    {
        BouncePlatform* platform = BouncePlatform::createWithSize(layer->getWorld(), size);
        platform->setPosition(at);
        layer->addChild(platform, 10);
        return platform;
    }

    HitRecordingLayer* layer = nullptr;
};

}  // namespace

TEST_F(BouncePlatformTest, ABarWithTwoCapsOnAStaticBodyThatFollowsTheSprite)
{
    BouncePlatform* platform = addPlatform(engine::Size(80.f, 10.f), Vec2(200.f, 100.f));
    EXPECT_EQ(platform->getTag(), 3341);
    EXPECT_EQ(platform->getContentSize(), engine::Size(80.f, 10.f));
    EXPECT_EQ(platform->getTexture(), nullptr);
    ASSERT_EQ(platform->getChildrenCount(), 3u);
    for (engine::Node* part : platform->getChildren()) EXPECT_EQ(part->getColor(), engine::Color3B::WHITE);
    const engine::Node* bar = platform->getChildren()[0];
    EXPECT_EQ(bar->getBoundingBox().size, engine::Size(80.f, 10.f));
    EXPECT_EQ(bar->getPosition(), Vec2(40.f, 5.f));
    EXPECT_EQ(platform->getChildren()[1]->getPosition(), Vec2(0.f, 5.f));
    EXPECT_EQ(platform->getChildren()[2]->getPosition(), Vec2(80.f, 5.f));
    EXPECT_FLOAT_EQ(platform->getChildren()[1]->getBoundingBox().size.width, 10.f) << "caps as thick as the bar";

    b2Body* body = platform->getBody();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetType(), b2_staticBody);
    EXPECT_TRUE(platform->body_follows_sprite);
    struct Expected {
        b2Fixture* fixture;
        std::uint16_t category;
    };
    for (const Expected& e : {Expected{platform->getBarFixture(), 32}, Expected{platform->getLeftCapFixture(), 1},
                              Expected{platform->getRightCapFixture(), 1}}) {
        ASSERT_NE(e.fixture, nullptr);
        EXPECT_EQ(e.fixture->GetFilterData().categoryBits, e.category);
        EXPECT_EQ(e.fixture->GetFilterData().maskBits, 4) << "only balls touch the platform";
        EXPECT_EQ(e.fixture->GetDensity(), 1.f);
        EXPECT_EQ(e.fixture->GetFriction(), 0.f);
        // By default Box2D takes the larger of the two restitutions and the square root of the
        // product of the frictions, so against a ball's 0.1 and 0.05 the contact gets full bounce
        // and no friction.
        EXPECT_EQ(e.fixture->GetRestitution(), 1.f);
        EXPECT_FALSE(e.fixture->IsSensor());
    }

    // Dragged by its sprite.
    platform->setPosition(Vec2(264.f, 100.f));
    // The body takes over the sprite's new place during the step: 264 / 32 = 8.25.
    step();
    EXPECT_FLOAT_EQ(body->GetPosition().x, 264.f / 32.f);
}

TEST_F(BouncePlatformTest, ANewWidthRebuildsTheThreeFixturesAboutTheCentre)
{
    BouncePlatform* platform = addPlatform(engine::Size(40.f, 10.f), Vec2(200.f, 100.f));
    platform->set_platform_width(100.f);

    EXPECT_EQ(platform->getContentSize(), engine::Size(100.f, 10.f));
    EXPECT_EQ(platform->getPosition(), Vec2(200.f, 100.f));
    EXPECT_EQ(platform->getChildren()[1]->getPosition(), Vec2(0.f, 5.f));
    EXPECT_EQ(platform->getChildren()[2]->getPosition(), Vec2(100.f, 5.f));

    const auto* bar = static_cast<const b2PolygonShape*>(platform->getBarFixture()->GetShape());
    ASSERT_EQ(bar->m_count, 4);
    for (int i = 0; i < 4; ++i) {
        // Half of 100 over 32 is 1.5625, and half of 10 over 32 is 0.15625. Absolute values are
        // compared because the corners lie on both sides of the centre.
        EXPECT_FLOAT_EQ(std::abs(bar->m_vertices[i].x), 1.5625f);
        EXPECT_FLOAT_EQ(std::abs(bar->m_vertices[i].y), 0.15625f);
    }
    struct Cap {
        b2Fixture* fixture;
        float x;
    };
    for (const Cap& cap : {Cap{platform->getLeftCapFixture(), -1.5625f}, Cap{platform->getRightCapFixture(), 1.5625f}}) {
        const auto* circle = static_cast<const b2CircleShape*>(cap.fixture->GetShape());
        EXPECT_FLOAT_EQ(circle->m_p.x, cap.x);
        EXPECT_FLOAT_EQ(circle->m_p.y, 0.f);
        EXPECT_FLOAT_EQ(circle->m_radius, 0.15625f);
        EXPECT_EQ(cap.fixture->GetFilterData().categoryBits, 1);
    }
    EXPECT_EQ(platform->getBarFixture()->GetFilterData().categoryBits, 32);

    // Each call has to replace the fixtures. Were the old ones kept, the first three and five
    // rebuilds would leave 18 on the body. The last width, 5, is less than the height of 10 and
    // still has to give a bar and two caps.
    for (float width : {60.f, 20.f, 120.f, 5.f}) platform->set_platform_width(width);
    EXPECT_EQ(fixtureCount(platform->getBody()), 3);
    EXPECT_EQ(platform->getChildrenCount(), 3u);
}

// The rules tell a hit on the bar from one on a cap by the category in the contact.
TEST_F(BouncePlatformTest, BallsReportTheBarAndTheCapsByCategory)
{
    addPlatform(engine::Size(160.f, 10.f), Vec2(270.f, 100.f));
    auto addBall = [this](float x) {
        Ball* ball = Ball::create();
        layer->addChild(ball);
        ball->setPosition(Vec2(x, 130.f));
        ball->setScale(0.5f);
        ball->prepare(layer->getWorld());
        return ball;
    };
    Ball* onBar = addBall(270.f);
    // The bar ends at x = 350, and this ball, at 362 with radius 12, only just reaches that edge,
    // so it meets the cap of radius 5 first: 12 across and about 12 up make the 17 between their
    // centres.
    Ball* onCap = addBall(270.f + 80.f + 12.f);  // past the bar's end, over the right cap
    step(60);

    std::vector<std::uint16_t> barHits, capHits;
    for (const auto& hit : layer->hits) {
        if (hit.ball == onBar) barHits.push_back(hit.category);
        if (hit.ball == onCap) capHits.push_back(hit.category);
    }
    ASSERT_FALSE(barHits.empty());
    ASSERT_FALSE(capHits.empty());
    // Only the first contact is checked, since a later bounce may come down elsewhere.
    EXPECT_EQ(barHits.front(), 32);
    EXPECT_EQ(capHits.front(), 1);
    EXPECT_GT(onBar->getPositionY(), 100.f) << "the ball bounced off, it did not pass through";
}
