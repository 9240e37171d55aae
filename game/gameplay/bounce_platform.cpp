/*
 * Builds the platform twice over, as sprites and as Box2D fixtures, and keeps the two the same
 * size. The content size is the source: the sprites are laid out from it and the fixtures are then
 * measured from the laid-out bar, so layout comes first both when building and when resizing. A
 * width of 200 and a height of 20 give a 200-point box plus caps of radius 10 centred on its ends,
 * 220 points from tip to tip.
 */
#include "game/gameplay/bounce_platform.h"

#include <box2d/box2d.h>

#include "game/gameplay/sp_physics_layer.h"

namespace {

constexpr float kPtm = SPPhysicsLayer::PTM_RATIO;
constexpr const char* kCapPicture = "circle_0.png";

}  // namespace

BouncePlatform* BouncePlatform::createWithSize(b2World* world, const engine::Size& size)
{
    auto* platform = new BouncePlatform();
    if (!world || !platform->init()) {
        delete platform;
        return nullptr;
    }
    platform->world = world;
    platform->setContentSize(size);
    platform->prepare();
    platform->autorelease();
    return platform;
}

void BouncePlatform::prepare()
{
    setTag(kTag);
    const float h = getContentSize().height;

    bar = engine::Sprite::create();
    // One point wide, so the horizontal scale set by the layout equals the bar length in points.
    bar->setTextureRect(engine::Rect(0.f, 0.f, 1.f, h));
    bar->setColor(engine::Color3B::WHITE);
    addChild(bar);

    for (engine::Sprite** cap : {&leftCap, &rightCap}) {
        *cap = engine::Sprite::create(kCapPicture);
        (*cap)->setColor(engine::Color3B::WHITE);
        (*cap)->setOpacity(255);
        const float pictureWidth = (*cap)->getContentSize().width;
        if (pictureWidth > 0.f) (*cap)->setScale(h / pictureWidth);
        addChild(*cap);
    }
    layout_parts();

    b2BodyDef def;
    def.type = b2_staticBody;
    def.position.Set(getPositionX() / kPtm, getPositionY() / kPtm);
    def.angle = 0.f;
    def.awake = true;
    def.enabled = true;
    def.gravityScale = 1.f;
    setBody(world->CreateBody(&def));
    // createWithSize gets here before its caller can place the platform, so the body depends on
    // this flag to pick up later moves of the sprite.
    body_follows_sprite = true;
    create_fixtures();
}

void BouncePlatform::set_platform_width(float width)
{
    // Box2D forbids removing or adding fixtures while the world is stepping, so this must not be
    // called from a contact callback.
    destroy_fixtures();
    setContentSize(engine::Size(width, getContentSize().height));
    layout_parts();
    create_fixtures();
}

void BouncePlatform::layout_parts()
{
    const engine::Size size = getContentSize();
    bar->setScaleX(size.width / bar->getContentSize().width);
    bar->setPosition(size.width / 2.f, size.height / 2.f);
    const float barWidth = bar->getBoundingBox().size.width;
    leftCap->setPosition(bar->getPositionX() - barWidth / 2.f, size.height / 2.f);
    rightCap->setPosition(bar->getPositionX() + barWidth / 2.f, size.height / 2.f);
}

void BouncePlatform::create_fixtures()
{
    if (!body) return;
    const float halfBar = bar->getBoundingBox().size.width / 2.f / kPtm;
    const float halfThickness = getContentSize().height / 2.f / kPtm;

    b2PolygonShape box;
    box.SetAsBox(halfBar, halfThickness);
    barFixture = add_fixture(box, kBarCategory);

    b2CircleShape cap;
    cap.m_radius = halfThickness;
    cap.m_p.Set(-halfBar, 0.f);
    // CreateFixture clones the shape, so the same circle can be moved and used again for the right
    // end.
    leftCapFixture = add_fixture(cap, kCapCategory);
    cap.m_p.Set(halfBar, 0.f);
    rightCapFixture = add_fixture(cap, kCapCategory);
}

b2Fixture* BouncePlatform::add_fixture(const b2Shape& shape, std::uint16_t category)
{
    b2FixtureDef def;
    def.shape = &shape;
    def.density = 1.f;
    def.friction = 0.f;
    // Balls leave the platform as fast as they hit it.
    def.restitution = 1.f;
    def.isSensor = false;
    def.filter.categoryBits = category;
    // Box2D needs both sides to agree: a ball with mask 70 (64 + 4 + 2) has neither 32 nor 1 in it
    // and falls through the platform.
    def.filter.maskBits = kBallCategory;
    def.filter.groupIndex = 0;
    return body->CreateFixture(&def);
}

void BouncePlatform::destroy_fixtures()
{
    for (b2Fixture** fixture : {&barFixture, &leftCapFixture, &rightCapFixture}) {
        if (body && *fixture) body->DestroyFixture(*fixture);
        *fixture = nullptr;
    }
}
