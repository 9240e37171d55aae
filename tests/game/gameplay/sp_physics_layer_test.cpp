/*
 * Exercises the frame of the physics layer: how update turns elapsed time into Box2D steps, hands
 * queued contacts to the sprites' callbacks, carries out requested type changes and removals, and
 * keeps bodies and sprites in line. RecordingLayer stands in for a real game layer, logging the
 * contacts and letting a test react in the middle of the hand-over. Most tests call update
 * themselves for exact control of time; step() runs a whole director frame instead, which also
 * empties the autorelease pool and so decides when objects die. World coordinates are metres, node
 * coordinates are points, 32 to the metre.
 */
#include "game/gameplay/sp_physics_layer.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/action/actions.h"
#include "engine/base/ref_ptr.h"
#include "engine/scene/scene.h"
#include "game/gameplay/sp_physics_sprite.h"
#include "tests/support/director_fixture.h"

namespace {

using engine::Size;
using engine::Vec2;

constexpr float kFrame = 1.f / 60.f;

// Hears every contact the layer hands on, and lets a test react to it.
class RecordingLayer : public SPPhysicsLayer {
public:
    // The two body flags are taken during the callback, because a flagged sprite may have lost its
    // body by the time the test looks at the record.
    struct Heard {
        SPPhysicsSprite* a;
        SPPhysicsSprite* b;
        bool begin;
        SPPhysicsContact contact;
        bool aHadBody;
        bool bHadBody;
    };

    // The result is autoreleased, so a caller that wants it beyond the current frame has to hold
    // it in a RefPtr or add it to a parent.
    static RecordingLayer* create()
    {
        auto* layer = new RecordingLayer();
        layer->init();
        layer->autorelease();
        return layer;
    }

    void collisionContactDidBegin(SPPhysicsSprite* a, SPPhysicsSprite* b, b2Vec2 /*p*/,
                                  SPPhysicsContact contact) override
    {
        // The record is stored before the reaction runs, so a reaction that changes bodies or
        // fixtures cannot alter what was heard. The reaction gets a reference into the vector and
        // must not clear or extend it.
        heard.push_back({a, b, true, contact, a->getBody() != nullptr, b->getBody() != nullptr});
        if (onContact) onContact(heard.back());
    }
    void collisionContactDidEnd(SPPhysicsSprite* a, SPPhysicsSprite* b, b2Vec2 /*p*/,
                                SPPhysicsContact contact) override
    {
        heard.push_back({a, b, false, contact, a->getBody() != nullptr, b->getBody() != nullptr});
        if (onContact) onContact(heard.back());
    }

    // How many contacts, of the kind asked for, involved `sprite`.
    int countWith(const SPPhysicsSprite* sprite, bool begin) const
    {
        int n = 0;
        for (const Heard& h : heard) n += (h.begin == begin && (h.a == sprite || h.b == sprite)) ? 1 : 0;
        return n;
    }

    std::vector<Heard> heard;
    std::function<void(const Heard&)> onContact;
};

class SPPhysicsLayerTest : public prismo::test::DirectorFixture {
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        // The accumulator is static and outlives each layer. Time left by an earlier test would
        // otherwise change how many steps the first update makes.
        SPPhysicsLayer::setStepAccumulator(0.0);
        layer = RecordingLayer::create();
    }

    // A sprite in `parent` with a body of the given type and one fixture.
    SPPhysicsSprite* addBody(engine::Node* parent, b2BodyType type, const b2Shape& shape, b2Vec2 at,
                             bool sensor = false)
    {
        SPPhysicsSprite* sprite = SPPhysicsSprite::create();
        parent->addChild(sprite);
        b2BodyDef def;
        def.type = type;
        def.position = at;
        b2Body* body = layer->getWorld()->CreateBody(&def);
        b2FixtureDef fixture;
        fixture.shape = &shape;
        fixture.density = 1.f;
        fixture.isSensor = sensor;
        body->CreateFixture(&fixture);
        sprite->setBody(body);
        return sprite;
    }
    SPPhysicsSprite* addBall(b2Vec2 at)
    {
        b2CircleShape circle;
        circle.m_radius = 0.5f;
        return addBody(layer.get(), b2_dynamicBody, circle, at);
    }
    SPPhysicsSprite* addBox(b2Vec2 at, float halfWidth, float halfHeight, bool sensor = false)
    {
        b2PolygonShape box;
        box.SetAsBox(halfWidth, halfHeight);
        return addBody(layer.get(), b2_staticBody, box, at, sensor);
    }

    engine::RefPtr<RecordingLayer> layer;
};

// One run of consecutive update calls. The probe moves at 1 m/s without gravity, so its x position
// in metres reads directly as the seconds the world advanced.
struct StepCase {
    const char* name;
    std::vector<float> frames;
    float expectedTravel;  // metres at 1 m/s: the time the world advanced
    double expectedCarry;
};

TEST_F(SPPhysicsLayerTest, StepsTwicePerSixtiethAndCarriesWhatIsLeft)
{
    // A step is due for each 1/120 s gathered, but its length is the current frame's time. Three
    // frames of 4 ms gather 12 ms: one step of 4 ms is made and 12 - 8.33 = 3.67 ms stay. One
    // second is cut to 0.25 s, which gives 0.25 * 120 = 30 steps of 0.25 s, or 7.5 m. The cut
    // applies to the new frame alone, so an earlier 4 ms survives it.
    const StepCase cases[] = {
        {"one frame of 1/60 s is two steps of 1/60 s", {kFrame}, 2.f * kFrame, 0.0},
        {"4 ms is no step yet", {0.004f}, 0.f, 0.004},
        {"three times 4 ms is one step of 4 ms", {0.004f, 0.004f, 0.004f}, 0.004f, 0.012 - 1.0 / 120.0},
        {"a second is clamped to 30 steps of 0.25 s", {1.f}, 30.f * 0.25f, 0.0},
        {"a long frame after a short one", {0.004f, 1.f}, 30.f * 0.25f, 0.004},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        SPPhysicsLayer::setStepAccumulator(0.0);
        layer = RecordingLayer::create();
        layer->getWorld()->SetGravity(b2Vec2(0.f, 0.f));
        SPPhysicsSprite* probe = addBall(b2Vec2(0.f, 0.f));
        probe->getBody()->SetLinearVelocity(b2Vec2(1.f, 0.f));
        for (float dt : c.frames) layer->update(dt);
        EXPECT_NEAR(probe->getBody()->GetPosition().x, c.expectedTravel, 1e-4f);
        EXPECT_NEAR(SPPhysicsLayer::getStepAccumulator(), c.expectedCarry, 1e-6);
    }
}

TEST_F(SPPhysicsLayerTest, TheAccumulatorIsSharedByEveryLayer)
{
    engine::RefPtr<RecordingLayer> other = RecordingLayer::create();
    layer->update(0.005f);
    other->update(0.005f);  // 10 ms together: one step, in the second layer
    // 10 ms less one step of 8.33 ms leaves about 1.67 ms. With an accumulator per layer, neither
    // would have reached a step and each would hold 5 ms.
    EXPECT_NEAR(SPPhysicsLayer::getStepAccumulator(), 0.01 - 1.0 / 120.0, 1e-6);
}

TEST_F(SPPhysicsLayerTest, AppliesTypeRequestsAfterTheStep)
{
    struct Case {
        int request;
        b2BodyType expected;
        int requestAfter;
    };
    const Case cases[] = {
        {SPPhysicsSprite::kRequestStatic, b2_staticBody, SPPhysicsSprite::kNoTypeRequest},
        {SPPhysicsSprite::kRequestKinematic, b2_kinematicBody, SPPhysicsSprite::kNoTypeRequest},
        {SPPhysicsSprite::kRequestDynamic, b2_dynamicBody, SPPhysicsSprite::kNoTypeRequest},
        {7, b2_dynamicBody, 7},  // not a type: left as it is
    };
    float x = 0.f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        // Earlier balls stay in the same world, so each new one is placed 5 m further along to
        // keep them from touching.
        SPPhysicsSprite* ball = addBall(b2Vec2(x += 5.f, 10.f));
        ball->body_type_request = c.request;
        layer->update(kFrame);
        EXPECT_EQ(ball->getBody()->GetType(), c.expected);
        EXPECT_EQ(ball->body_type_request, c.requestAfter);
        // It was still falling during the step.
        EXPECT_LT(ball->getBody()->GetPosition().y, 10.f);
    }
}

TEST_F(SPPhysicsLayerTest, BodyAndSpriteFollowEachOtherThroughARotatedNestedParent)
{
    // The layer sits 50 points to the right; the sprite lives outside it, in a parent
    // at (100, 200) on screen, turned 90 degrees clockwise and scaled by 2.
    scene()->addChild(layer.get());
    layer->setPosition(Vec2(50.f, 0.f));
    engine::Node* grandparent = engine::Node::create();
    grandparent->setPosition(Vec2(10.f, 10.f));
    scene()->addChild(grandparent);
    engine::Node* parent = engine::Node::create();
    parent->setPosition(Vec2(90.f, 190.f));
    parent->setRotation(90.f);
    parent->setScale(2.f);
    grandparent->addChild(parent);
    b2CircleShape circle;
    circle.m_radius = 0.5f;
    layer->getWorld()->SetGravity(b2Vec2(0.f, 0.f));
    // A kinematic body ignores forces and has no velocity here, so any movement comes from the
    // synchronisation alone.
    SPPhysicsSprite* sprite = addBody(parent, b2_kinematicBody, circle, b2Vec2(0.f, 0.f));

    // Sprite to body: (10, 0) in the parent is (100, 180) on screen, (50, 180) in the layer.
    sprite->body_follows_sprite = true;
    // The parent's clockwise quarter turn points its x axis down the screen, and its scale doubles
    // lengths: 10 points along x become 20 points down from (100, 200). Taking off the layer's
    // offset of 50 gives (50, 180).
    sprite->setPosition(Vec2(10.f, 0.f));
    sprite->setRotation(30.f);
    layer->update(kFrame);
    EXPECT_NEAR(sprite->getBody()->GetPosition().x, 50.f / 32.f, 1e-4f);
    EXPECT_NEAR(sprite->getBody()->GetPosition().y, 180.f / 32.f, 1e-4f);
    // Node rotation is in clockwise degrees and body angles are in counterclockwise radians, hence
    // the minus sign. The parent's 90 degrees are not added: only the sprite's own rotation is
    // carried over.
    EXPECT_NEAR(sprite->getBody()->GetAngle(), -30.f * 0.017453292f, 1e-5f);
    EXPECT_EQ(sprite->getPreviousPosition(), Vec2(10.f, 0.f));

    // Body to sprite: (3, 4) m is (96, 128) in the layer, (146, 128) on screen, 72 points
    // below and 46 right of the parent: (36, 23) in the parent's turned and scaled frame.
    sprite->body_follows_sprite = false;
    sprite->getBody()->SetTransform(b2Vec2(3.f, 4.f), 0.5f);
    layer->update(kFrame);
    // In the parent's frame x runs down and y runs right, so 72 points down and 46 right become 72
    // / 2 = 36 and 46 / 2 = 23.
    EXPECT_NEAR(sprite->getPosition().x, 36.f, 1e-3f);
    EXPECT_NEAR(sprite->getPosition().y, 23.f, 1e-3f);
    EXPECT_NEAR(sprite->getRotation(), -0.5f * 57.29578f, 1e-3f);
    EXPECT_NEAR(sprite->getPreviousPosition().x, 36.f, 1e-3f);
}

TEST_F(SPPhysicsLayerTest, AFlaggedSpriteKeepsItsBodyUntilTheEndOfTheNextFrame)
{
    struct Case {
        const char* name;
        bool alsoSprite;
    };
    for (const Case c : {Case{"body only", false}, Case{"body and sprite", true}}) {
        SCOPED_TRACE(c.name);
        SPPhysicsLayer::setStepAccumulator(0.0);
        layer = RecordingLayer::create();
        addBox(b2Vec2(0.f, 0.f), 10.f, 0.5f);
        // The ground's top is at 0.5 and the ball has a radius of 0.5, so at y = 1 they touch from
        // the first step. The RefPtr keeps the sprite readable after the second case takes it out
        // of its parent.
        engine::RefPtr<SPPhysicsSprite> ball = addBall(b2Vec2(0.f, 1.f));  // resting on the ground
        SPPhysicsSprite* sensor = addBox(b2Vec2(5.f, 5.f), 1.f, 1.f, true);
        // This runs again for the sensor's contact in the following frame, so flagging a sprite
        // that is already flagged has to be harmless.
        layer->onContact = [&](const RecordingLayer::Heard& h) {
            if (h.a == ball.get() || h.b == ball.get()) {
                c.alsoSprite ? ball->removeBodyAndSprite() : ball->removeBody();
            }
        };

        // The action lasts far longer than the test, so a count of 0 can only mean that
        // removeBodyAndSprite stopped it, which it does at once and not when the sprite leaves the
        // tree.
        ball->runAction(engine::RotateBy::create(5.f, 90.f));
        layer->update(kFrame);  // the ball meets the ground and is flagged
        ASSERT_EQ(layer->countWith(ball.get(), true), 1);
        EXPECT_TRUE(ball->remove_body);
        EXPECT_EQ(ball->remove_sprite, c.alsoSprite);
        EXPECT_EQ(ball->getNumberOfRunningActions(), c.alsoSprite ? 0u : 1u);
        EXPECT_NE(ball->getBody(), nullptr);

        // Before the next frame the sensor comes over the ball: its contact is queued in
        // the next step and still reaches the ball, body and all.
        sensor->getBody()->SetTransform(ball->getBody()->GetPosition(), 0.f);
        layer->update(kFrame);
        ASSERT_EQ(layer->countWith(ball.get(), true), 2);
        EXPECT_TRUE(layer->heard.back().aHadBody && layer->heard.back().bHadBody);
        // Removal comes after the contacts are handed on, within the same update: the callback
        // still saw a body and now it is gone. The ground and the sensor are the two bodies left.
        EXPECT_EQ(ball->getBody(), nullptr);
        EXPECT_EQ(ball->getParent() == nullptr, c.alsoSprite);
        EXPECT_EQ(layer->getWorld()->GetBodyCount(), 2);

        // The ends of the destroyed body's contacts are not handed on.
        const std::size_t heardBefore = layer->heard.size();
        // Destroying a body makes Box2D end its contacts. Passing those ends on would give the
        // callbacks a sprite that no longer has a body.
        layer->update(kFrame);
        layer->update(kFrame);
        EXPECT_EQ(layer->heard.size(), heardBefore);
    }
}

TEST_F(SPPhysicsLayerTest, HandsOnBeginAndEndContactsWithTheirPoints)
{
    SPPhysicsSprite* ground = addBox(b2Vec2(0.f, 0.f), 10.f, 0.5f);
    SPPhysicsSprite* ball = addBall(b2Vec2(2.f, 1.f));
    SPPhysicsSprite* sensor = addBox(b2Vec2(2.f, 1.f), 0.2f, 0.2f, true);
    layer->update(kFrame);

    // The ball meets the ground and the sensor. Those two are both static, and Box2D makes no
    // contact between static bodies, so there is no third record.
    ASSERT_EQ(layer->heard.size(), 2u);
    for (const RecordingLayer::Heard& h : layer->heard) {
        EXPECT_TRUE(h.begin);
        const bool withGround = h.a == ground || h.b == ground;
        EXPECT_TRUE(h.a == ball || h.b == ball);
        EXPECT_TRUE(withGround || h.a == sensor || h.b == sensor);
        // A body's user data holds its sprite, which ties the order of the sprites in the callback
        // to the order of the bodies in the contact.
        EXPECT_EQ(h.contact.bodyA->GetUserData().pointer, reinterpret_cast<std::uintptr_t>(h.a));
        // The ground touches the ball below it; the sensor has no manifold and meets it
        // in the middle, where both are.
        EXPECT_NEAR(h.contact.point.x, 2.f, 0.05f);
        EXPECT_NEAR(h.contact.point.y, withGround ? 0.5f : 1.f, 0.05f);
    }
    EXPECT_TRUE(layer->getContactListener()->begin_contacts.empty());

    layer->heard.clear();
    // At y = 5 the ball is clear of the sensor and too high to reach the ground again within one
    // frame, so both contacts end and none begins.
    ball->getBody()->SetTransform(b2Vec2(-5.f, 5.f), 0.f);
    layer->update(kFrame);
    EXPECT_EQ(layer->countWith(ball, false), 2);
}

TEST_F(SPPhysicsLayerTest, AContactEndedBySwitchingABodyOffHasItsPointWhereTheBodiesAre)
{
    // A ball racing through a sensor is switched off (as a ball is when it goes into
    // the tunnel or a large one is put away). Box2D ends the contact after it has
    // destroyed the ball's broad-phase proxies: the point must come from the shapes
    // where they are now, not from the proxies' box of the last sweep.
    layer->getWorld()->SetGravity(b2Vec2(0.f, 0.f));
    SPPhysicsSprite* sensor = addBox(b2Vec2(0.f, 0.f), 2.f, 2.f, true);
    SPPhysicsSprite* ball = addBall(b2Vec2(-1.f, 0.f));
    // The speed is what makes the check meaningful: Box2D stretches the proxy's box along the
    // motion, so its centre would differ from the ball's. A frame makes two steps of 1/60 s, which
    // take the ball about 1 m, from -1 to near the sensor's centre.
    ball->getBody()->SetLinearVelocity(b2Vec2(30.f, 0.f));
    layer->update(kFrame);
    ASSERT_EQ(layer->countWith(ball, true), 1);

    layer->heard.clear();
    // Box2D ends the contact right here, outside a step. The record waits in the queue until the
    // next update hands it on.
    ball->getBody()->SetEnabled(false);
    layer->update(kFrame);
    ASSERT_EQ(layer->heard.size(), 1u);
    const RecordingLayer::Heard& end = layer->heard[0];
    EXPECT_FALSE(end.begin);
    EXPECT_TRUE((end.a == ball && end.b == sensor) || (end.a == sensor && end.b == ball));
    // A body that is switched off does not move during update, so its position read afterwards is
    // still the one the point was worked out from.
    const b2Vec2 expected = 0.5f * (ball->getBody()->GetPosition() + sensor->getBody()->GetPosition());
    EXPECT_NEAR(end.contact.point.x, expected.x, 1e-4f);
    EXPECT_NEAR(end.contact.point.y, expected.y, 1e-4f);
}

TEST_F(SPPhysicsLayerTest, AFixtureDestroyedInACallbackIsNeverReadAgain)
{
    // The ball touches the ground and a sensor in the same step. Reacting to the first
    // contact, the ball swaps its fixture (as a ball does when it grows); the queued
    // records that name the old fixture must not hand it on.
    addBox(b2Vec2(0.f, 0.f), 10.f, 0.5f);
    SPPhysicsSprite* ball = addBall(b2Vec2(0.f, 1.f));
    addBox(b2Vec2(0.f, 1.f), 0.2f, 0.2f, true);
    bool swapped = false;
    layer->onContact = [&](const RecordingLayer::Heard&) {
        if (swapped) return;
        swapped = true;
        b2Body* body = ball->getBody();
        // Box2D does not allow fixtures to be created or destroyed while the world is stepping, so
        // this swap also relies on contacts being handed on between steps.
        body->DestroyFixture(body->GetFixtureList());
        b2CircleShape bigger;
        bigger.m_radius = 0.7f;
        body->CreateFixture(&bigger, 0.f);
    };
    layer->update(kFrame);

    ASSERT_TRUE(swapped);
    ASSERT_GE(layer->heard.size(), 2u);
    // The first record was made before the swap and names the destroyed fixture, so it is skipped.
    // From then on the ball's fixture must be null or the new one; the check compares pointers and
    // never follows them.
    for (std::size_t i = 1; i < layer->heard.size(); ++i) {
        const SPPhysicsContact& c = layer->heard[i].contact;
        const b2Fixture* ballFixture = c.bodyA == ball->getBody() ? c.fixtureA : c.fixtureB;
        EXPECT_TRUE(ballFixture == nullptr || ballFixture == ball->getBody()->GetFixtureList());
    }
    // Another frame works through anything the swap left behind, such as ended contacts of the old
    // fixture.
    layer->update(kFrame);
}

TEST_F(SPPhysicsLayerTest, ASpriteFreedBeforeItsBodyIsLeftAlone)
{
    SPPhysicsSprite* ball = addBall(b2Vec2(0.f, 1.f));
    b2Body* body = ball->getBody();
    // This drops the parent's reference, but the pool still holds one from creation, so the sprite
    // dies only in the step below. On its way out it clears the body's user data, and update then
    // has to cope with a body that has no sprite.
    ball->removeFromParentAndCleanup(true);
    step();  // the frame's pool lets go of the last reference: the sprite is gone
    EXPECT_EQ(body->GetUserData().pointer, 0u);
    layer->update(kFrame);
    EXPECT_EQ(layer->getWorld()->GetBodyCount(), 1);
}

TEST_F(SPPhysicsLayerTest, SpritesOutlivingTheLayerForgetTheirBodies)
{
    // The RefPtr is needed because the layer is the sprite's parent and would otherwise take the
    // sprite with it.
    engine::RefPtr<SPPhysicsSprite> ball = addBall(b2Vec2(0.f, 1.f));
    layer.reset();
    step();  // world and layer go with the frame's pool; the sprite stays
    EXPECT_EQ(ball->getBody(), nullptr);
}

TEST_F(SPPhysicsLayerTest, TheContainerIsTheLargestCentredBoxOfAspect177)
{
    struct Case {
        Size layerSize;
        Size expected;
    };
    // The side that limits the box is kept and the other is derived, with slightly different
    // factors: a width of 720 gives a height of 720 * 1.77 = 1274.4, while a height of 768 gives a
    // width of 768 * 9 / 16 = 432.
    const Case cases[] = {
        {{720, 1280}, {720, 1274.4f}},
        {{1024, 768}, {432, 768}},
        {{540, 960}, {540, 955.8f}},
        {{600, 1000}, {562.5f, 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layerSize.width);
        engine::RefPtr<SPPhysicsLayer> l = SPPhysicsLayer::create();
        l->setContentSize(c.layerSize);
        engine::Node* box = l->getContainer();
        // A second call must return the same node and not add another child.
        EXPECT_EQ(l->getContainer(), box);
        EXPECT_EQ(box->getParent(), l.get());
        EXPECT_NEAR(box->getContentSize().width, c.expected.width, 0.01f);
        EXPECT_NEAR(box->getContentSize().height, c.expected.height, 0.01f);
        EXPECT_EQ(box->getPosition(), Vec2(c.layerSize.width / 2, c.layerSize.height / 2));
        EXPECT_EQ(box->getAnchorPoint(), Vec2(0.5f, 0.5f));
        EXPECT_EQ(box->getLocalZOrder(), 1);
        EXPECT_EQ(box->getOpacity(), 0);
    }
}

TEST_F(SPPhysicsLayerTest, TheBackgroundCoversTheLayer)
{
    layer->setContentSize(Size(720, 1280));
    engine::Node* bg = layer->getBg();
    EXPECT_EQ(layer->getBg(), bg);
    EXPECT_EQ(bg->getParent(), layer.get());
    EXPECT_EQ(bg->getBoundingBox(), engine::Rect(0, 0, 720, 1280));
}

TEST_F(SPPhysicsLayerTest, WallsLineTheLayerWithStaticFrictionlessBoxes)
{
    layer->setContentSize(Size(640, 960));
    layer->addWalls(16.f);
    struct Expected {
        int tag;
        b2Vec2 centre;
        b2Vec2 halfExtents;
    };
    // 640 x 960 points are 20 x 30 m. Each wall is centred on its edge, and 16 points become a
    // half thickness of 0.5 m. The half length equals the full side, so the walls reach well past
    // the corners and leave no gap there.
    const Expected walls[] = {
        {SPPHYSICS_WALL_LEFT, {0.f, 15.f}, {0.5f, 30.f}},
        {SPPHYSICS_WALL_RIGHT, {20.f, 15.f}, {0.5f, 30.f}},
        {SPPHYSICS_WALL_TOP, {10.f, 30.f}, {20.f, 0.5f}},
        {SPPHYSICS_WALL_BOTTOM, {10.f, 0.f}, {20.f, 0.5f}},
    };
    for (const Expected& w : walls) {
        SCOPED_TRACE(w.tag);
        auto* wall = dynamic_cast<SPPhysicsSprite*>(layer->getChildByTag(w.tag));
        ASSERT_NE(wall, nullptr);
        b2Body* body = wall->getBody();
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->GetType(), b2_staticBody);
        EXPECT_EQ(body->GetPosition(), w.centre);
        b2Fixture* f = body->GetFixtureList();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->GetNext(), nullptr);
        EXPECT_EQ(f->GetFriction(), 0.f);
        EXPECT_EQ(f->GetRestitution(), 0.f);
        EXPECT_EQ(f->GetFilterData().categoryBits, 1);
        EXPECT_EQ(f->GetFilterData().maskBits, 0xFFFF);
        b2AABB box;
        f->GetShape()->ComputeAABB(&box, body->GetTransform(), 0);
        // Box2D gives polygons a thin skin and includes it in their bounds, so it is added to the
        // expected half extents.
        EXPECT_NEAR(box.GetExtents().x, w.halfExtents.x + b2_polygonRadius, 1e-4f);
        EXPECT_NEAR(box.GetExtents().y, w.halfExtents.y + b2_polygonRadius, 1e-4f);
    }

    // A ball dropped inside stays inside.
    SPPhysicsSprite* ball = addBall(b2Vec2(10.f, 15.f));
    ball->getBody()->SetLinearVelocity(b2Vec2(30.f, -40.f));
    // Each update makes two steps of 1/60 s, so the world runs for about 10 s. At 50 m/s the ball
    // covers over 0.8 m per step, a hard test for walls 1 m thick.
    for (int i = 0; i < 300; ++i) layer->update(kFrame);
    const b2Vec2 p = ball->getBody()->GetPosition();
    EXPECT_TRUE(p.x > 0.f && p.x < 20.f && p.y > 0.f && p.y < 30.f) << p.x << ", " << p.y;
}

TEST_F(SPPhysicsLayerTest, UpdateMoveStepsTowardTheTarget)
{
    struct Case {
        const char* name;
        float dt, speed;
        Vec2 target;
        Vec2 expected;
    };
    // The target is 50 points away. A step of 0.5 * 10 = 5 points is a tenth of that, giving (3,
    // 4), while 100 points would overshoot and stops at the target. A zero or negative step leaves
    // the sprite where it is.
    const Case cases[] = {
        {"a step short of the target", 0.5f, 10.f, {30, 40}, {3, 4}},
        {"a step past the target lands on it", 1.f, 100.f, {30, 40}, {30, 40}},
        {"exactly the distance", 1.f, 50.f, {30, 40}, {30, 40}},
        {"no speed, no move", 1.f, 0.f, {30, 40}, {0, 0}},
        {"backwards in time, no move", -1.f, 10.f, {30, 40}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SPPhysicsSprite* ball = addBall(b2Vec2(0.f, 0.f));
        ball->setPosition(Vec2(0.f, 0.f));
        ball->setBodyMoveBySprite(true);
        ball->updateMove(c.dt, c.target, c.speed);
        EXPECT_NEAR(ball->getPosition().x, c.expected.x, 1e-4f);
        EXPECT_NEAR(ball->getPosition().y, c.expected.y, 1e-4f);
        // No update has run, so the body was moved by the position setter itself.
        EXPECT_NEAR(ball->getBody()->GetPosition().x, c.expected.x / 32.f, 1e-5f);
        EXPECT_NEAR(ball->getBody()->GetPosition().y, c.expected.y / 32.f, 1e-5f);
    }
}

TEST_F(SPPhysicsLayerTest, PositionOverridesMoveTheBodyOnlyWhenAsked)
{
    scene()->addChild(layer.get());
    for (bool follow : {true, false}) {
        SCOPED_TRACE(follow);
        SPPhysicsSprite* ball = addBall(b2Vec2(1.f, 1.f));
        // The angle is set to something other than zero so that the checks can tell whether moving
        // the body keeps its rotation.
        ball->getBody()->SetTransform(b2Vec2(1.f, 1.f), 0.25f);
        ball->setBodyMoveBySprite(follow);

        ball->setPosition(Vec2(64.f, 96.f));
        const b2Vec2 expected = follow ? b2Vec2(2.f, 3.f) : b2Vec2(1.f, 1.f);
        EXPECT_EQ(ball->getBody()->GetPosition(), expected);
        EXPECT_EQ(ball->getBody()->GetAngle(), 0.25f);

        // Move actions go through the 3D setter.
        ball->setPosition3D(engine::Vec3(Vec2(32.f, 32.f), 0.f));
        EXPECT_EQ(ball->getPosition(), Vec2(32.f, 32.f));
        EXPECT_EQ(ball->getBody()->GetPosition(), follow ? b2Vec2(1.f, 1.f) : expected);
        ball->runAction(engine::MoveBy::create(0.1f, Vec2(32.f, 0.f)));
        // The layer is in the scene, so director frames would step the world too, and gravity
        // would pull the ball away while the action moves it.
        layer->unscheduleUpdate();  // keep the world out of it
        step(10);
        EXPECT_NEAR(ball->getPosition().x, 64.f, 1e-3f);
        EXPECT_NEAR(ball->getBody()->GetPosition().x, follow ? 2.f : 1.f, 1e-4f);
        ball->removeFromParent();
    }
}

}  // namespace
