/*
 * Joins a sprite, a Box2D circle body and a motion streak into one ball. A ball is created, placed
 * under a parent and then given its body and tail by prepare(). Later changes must keep picture,
 * fixture and tail at one size: set_large_size() rebuilds the circle and the tail's width from
 * Default_scale, while refresh_ui_by_shop() changes the picture and corrects Default_scale,
 * leaving the circle alone.
 */
#include "game/gameplay/ball.h"

#include <box2d/box2d.h>

#include "engine/action/actions.h"
#include "engine/render/texture_cache.h"
#include "game/app/game.h"
#include "game/gameplay/sp_physics_layer.h"
#include "game/shop/shop.h"
#include "game/shop/shop_manager.h"

namespace {

constexpr float kPtm = SPPhysicsLayer::PTM_RATIO;
constexpr const char* kPicture = "circle_0.png";
constexpr const char* kTailPicture = "tail.png";
constexpr const char* kBurstPicture = "enlarge_effect.png";
constexpr const char* kCountFont = "fonts/Comfortaa-Bold.ttf";

constexpr float kTailFade = 0.3f;
constexpr float kTailMinSegment = 1.5f;
const engine::Color3B kTailColor(120, 120, 120);
// Added onto what lies below: the tail's colour brightens the field and its alpha
// stays 0, so it fades only as its points expire.
constexpr engine::BlendFunc kTailBlend{engine::blend::kOne, engine::blend::kOneMinusSrcAlpha};

constexpr float kFriction = 0.05f;
constexpr float kRestitution = 0.1f;
constexpr float kDensity = 0.1f;
// A resized ball weighs nothing more: its new circle has no density.
constexpr float kResizedDensity = 0.f;

}  // namespace

Ball* Ball::create()
{
    auto* ball = new Ball();
    if (!ball->init()) {
        delete ball;
        return nullptr;
    }
    ball->autorelease();
    return ball;
}

bool Ball::init()
{
    return initWithFile(kPicture);
}

// Set the ball's scale, position and parent first: the width read here sizes both the tail and the
// circle, and without a parent no tail is made.
void Ball::prepare(b2World* world)
{
    const float width = getBoundingBox().size.width;

    if (engine::Node* parent = getParent()) {
        tail = CustomMotionStreak::create(kTailFade, kTailMinSegment, width, kTailColor, kTailPicture);
        if (tail) {
            tail->setBlendFunc(kTailBlend);
            tail->setVisible(false);
            // The tail is a sibling drawn just below the ball, not its child, so it does not move
            // with the ball and needs updatePosition().
            parent->addChild(tail.get(), getLocalZOrder() - 1);
            updatePosition();
        }
    }

    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(getPositionX() / kPtm, getPositionY() / kPtm);
    def.angle = 0.f;
    def.allowSleep = true;
    def.awake = true;
    def.fixedRotation = false;
    def.bullet = false;
    def.enabled = true;
    def.gravityScale = 1.f;
    setBody(world->CreateBody(&def));
    // Half the width on screen, converted to metres: at 32 points a metre, a ball 64 wide gets a
    // radius of 1.
    create_fixture(width / 2.f / kPtm, kDensity);
    refresh_ui_by_shop();
}

void Ball::create_fixture(float radius, float density)
{
    b2CircleShape circle;
    // A local shape is enough, because Box2D copies it when the fixture is created. The body must
    // already be set.
    circle.m_radius = radius;
    b2FixtureDef def;
    def.shape = &circle;
    def.friction = kFriction;
    def.restitution = kRestitution;
    def.density = density;
    def.isSensor = false;
    def.filter.categoryBits = kCategory;
    def.filter.maskBits = Default_bits;
    def.filter.groupIndex = 0;
    fixture = body->CreateFixture(&def);
}

void Ball::update_ui_by_level()
{
    const engine::Color3B color = Game::getBallColorByLevel(Level);
    setColor(color);
    if (tail) tail->tintWithColor(color);
}

void Ball::updatePosition()
{
    if (!tail) return;
    engine::Node* parent = getParent();
    tail->setPosition(parent ? parent->convertToWorldSpace(getPosition()) : getPosition());
}

void Ball::setTailVisible(bool visible)
{
    if (!tail) return;
    tail->setVisible(visible);
    // Starts the trail afresh, so it does not stretch from where the ball was when last shown.
    if (visible) tail->reset();
}

void Ball::set_large_size(bool large, bool animated)
{
    // Box2D does not allow fixtures to be destroyed or created during a world step, so this must
    // not be called from a contact callback.
    if (body && fixture) body->DestroyFixture(fixture);
    fixture = nullptr;
    Is_large = large;

    // Starts from Default_scale, not the current scale, so asking for the same size twice does not
    // enlarge the ball twice.
    const float scale = Default_scale * (large ? kLargeFactor : 1.f);
    if (animated) {
        runAction(engine::EaseElasticOut::create(engine::ScaleTo::create(0.3f, scale), 0.6f));
        play_enlarge_burst();
    } else {
        setScale(scale);
    }

    const float width = getContentSize().width;
    if (tail) tail->setStroke(scale * width);
    // Uses the target scale, because an animated ball still has its old size here; circle and tail
    // change at once while the picture takes 0.3 seconds. A picture 128 wide at scale 0.5 gives a
    // radius of 128 * 0.5 / 32 / 2 = 1 metre.
    if (body) create_fixture(scale * width / kPtm / 2.f, kResizedDensity);
}

void Ball::play_enlarge_burst()
{
    engine::Sprite* burst = engine::Sprite::create(kBurstPicture);
    const float pictureWidth = burst->getContentSize().width;
    const engine::Size size = getContentSize();
    burst->setPosition(size.width / 2.f, size.height / 2.f);
    if (pictureWidth > 0.f) burst->setScale(0.5f * size.width / pictureWidth);
    burst->setColor(Game::getBallColorByLevel(Level));
    addChild(burst, -1);

    // The burst grows from 0.5 to 2.8 times the ball's width. For a ball picture 100 wide and a
    // burst picture 200 wide, its scale goes from 0.25 to 1.4, fading over the last 0.1 of its 0.2
    // seconds.
    const float grown = pictureWidth > 0.f ? 2.8f * size.width / pictureWidth : 0.f;
    burst->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::ScaleTo::create(0.2f, grown),
                              engine::Sequence::create(engine::DelayTime::create(0.1f),
                                                       engine::FadeOut::create(0.1f), nullptr),
                              nullptr),
        engine::RemoveSelf::create(), nullptr));
}

engine::Label* Ball::getCountLabel()
{
    // Made on first request, so a ball never asked for its count has no label. Its size and place
    // follow the picture in use then.
    if (!countLabel) {
        const engine::Size size = getContentSize();
        engine::Label* label = engine::Label::createWithTTF("1", kCountFont, 0.6f * size.height);
        label->setPosition(0.5f * size.width, 0.48f * size.height);
        label->setColor(engine::Color3B::BLACK);
        label->setHorizontalAlignment(engine::TextHAlignment::CENTER);
        addChild(label);
        countLabel = label;
    }
    return countLabel.get();
}

void Ball::refresh_ui_by_shop()
{
    const SHOP_ITEM item = ShopManager::getInstance()->get_item_selected(SHOP_CATEGORY_BALLS);
    engine::TextureCache& textures = engine::TextureCache::getInstance();

    // A skin whose picture cannot be read leaves the ball as it was.
    if (engine::Texture2D* picture = textures.addImage(Shop::getItemImgPath(item))) {
        const float oldWidth = getContentSize().width;
        setTexture(picture);
        const float newWidth = getContentSize().width;
        // A skin drawn at another size must not change the ball's size: its body was
        // made for the size it has.
        if (oldWidth > 0.f && newWidth > 0.f && oldWidth != newWidth) {
            // Going from a picture 100 wide to one 200 wide gives 0.5, so a scale of 0.8 becomes
            // 0.4 and the ball stays 80 wide. Default_scale takes the same factor, or the next
            // set_large_size() would undo the correction.
            const float keep = oldWidth / newWidth;
            Default_scale *= keep;
            setScale(getScaleX() * keep, getScaleY() * keep);
        }
    }
    if (tail) {
        if (engine::Texture2D* trail = textures.addImage(Shop::getTailImgPath(item))) tail->setTexture(trail);
    }
}
