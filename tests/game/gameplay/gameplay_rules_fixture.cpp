/*
 * Prepares a playfield on which tests can stage contacts and losses directly instead of waiting
 * for the physics to bring them about. SetUp writes plain pictures for the power-ups, field() then
 * builds the layer and connects the recording delegate, and the remaining helpers work on that
 * layer, so field() has to come first. Positions are given in points and divided by PTM_RATIO
 * wherever Box2D takes them.
 */
#include "tests/game/gameplay/gameplay_rules_fixture.h"

#include <filesystem>

#include "engine/base/ref_ptr.h"
#include "engine/render/image.h"
#include "game/gameplay/ball.h"
#include "game/gameplay/sp_physics_layer.h"

namespace prismo::test {

namespace {

// The power-ups' pictures, which the playfield alone does not load.
constexpr const char* kPowerupPictures[] = {
    "powerup_levelup/level_up_circle.png",
    "powerup_levelup/level_up_icon.png",
    "ball_clone.png",
    "gem.png",
    "circle.png",
    "arrows.png",
};

}  // namespace

void GameplayRulesFixture::SetUp()
{
    PlayfieldFixture::SetUp();
    for (const char* name : kPowerupPictures) {
        const std::filesystem::path path = dir.path() / "resources" / name;
        std::filesystem::create_directories(path.parent_path());
        engine::RefPtr<engine::Image> image(engine::Image::create());
        image->initWithRawData(std::vector<std::uint8_t>(40 * 40 * 4, 255), 40, 40, true);
        // A fatal failure during SetUp makes GoogleTest skip the test body, so no test runs with a
        // picture missing.
        ASSERT_TRUE(image->saveToFile(path.string())) << path;
    }
}

Gameplayb2d* GameplayRulesFixture::field()
{
    layer = addLayer(engine::Size(kW, kH));
    layer->setDelegate(&events);
    layer->game_prepare();
    return layer;
}

std::vector<Ball*> GameplayRulesFixture::stillBalls(int count)
{
    std::vector<Ball*> made;
    for (int i = 0; i < count; ++i) {
        // Forty balls to a row, 8 points apart, with 40 points between rows; i / 40 is an integer
        // division. Ball 41 lands at (208, 680).
        Ball* ball =
            layer->addBall(engine::Vec2(200.f + 8.f * static_cast<float>(i % 40), 640.f + 40.f * (i / 40)));
        ball->getBody()->SetType(b2_staticBody);
        made.push_back(ball);
    }
    return made;
}

SPPhysicsContact GameplayRulesFixture::contactWith(Ball* ball, b2Fixture* fixture,
                                                   const engine::Vec2& point) const
{
    SPPhysicsContact contact;
    contact.fixtureA = ball->getFixture();
    contact.fixtureB = fixture;
    contact.bodyA = ball->getBody();
    contact.bodyB = fixture ? fixture->GetBody() : nullptr;
    contact.point = b2Vec2(point.x / SPPhysicsLayer::PTM_RATIO, point.y / SPPhysicsLayer::PTM_RATIO);
    return contact;
}

void GameplayRulesFixture::touch(Ball* ball, SPPhysicsSprite* other, const engine::Vec2& point)
{
    // A sprite without a body gives a null fixture, which contactWith turns into a contact with a
    // null bodyB.
    b2Fixture* fixture = other->getBody() ? other->getBody()->GetFixtureList() : nullptr;
    layer->collisionHandle(ball, other, contactWith(ball, fixture, point), true, false);
}

void GameplayRulesFixture::dropBelowLossLine(Ball* ball)
{
    // Still, so the floor does not push it back up before the frame's loss test.
    b2Body* body = ball->getBody();
    body->SetType(b2_staticBody);
    const float y = layer->getLossLine() - 40.f;
    body->SetTransform(b2Vec2(kW / 2.f / SPPhysicsLayer::PTM_RATIO, y / SPPhysicsLayer::PTM_RATIO), 0.f);
    body->SetLinearVelocity(b2Vec2(0.f, 0.f));
    // The sprite is moved along with its body, so both agree on the place before the next frame
    // runs.
    ball->setPosition(kW / 2.f, y);
}

}  // namespace prismo::test
