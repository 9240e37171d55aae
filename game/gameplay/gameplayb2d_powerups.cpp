// The power-ups on the gameplay layer: the roll that brings them, where they
// appear, what they do to the balls that touch them, and how they go.
#include <cmath>
#include <cstdio>

#include "engine/action/actions.h"
#include "engine/base/random.h"
#include "engine/scene/director.h"
#include "engine/scene/sprite.h"
#include "game/app/game.h"
#include "game/gameplay/ball.h"
#include "game/gameplay/gameplayb2d.h"
#include "game/gameplay/gameplayb2d_delegate.h"
#include "game/gameplay/powerup_balls_clone.h"
#include "game/gameplay/powerup_coin.h"
#include "game/gameplay/powerup_enlarge.h"
#include "game/gameplay/powerup_levelup.h"
#include "game/gameplay/powerup_roll.h"
#include "game/platform/sound_director.h"

namespace {

using engine::Vec2;

constexpr float kStep = engine::Director::kFixedStep;
constexpr float kPtm = SPPhysicsLayer::PTM_RATIO;
constexpr float kDegreesToRadians = 0.017453292f;
constexpr std::uint16_t kCategoryPowerup = 1;
constexpr std::uint16_t kCategoryEnlarge = 16;
constexpr const char* kGemPicture = "gem.png";
constexpr const char* kSparkPicture = "circle_0.png";
const engine::Color3B kGemSparkColor(232, 75, 193);

void setBodyEnabled(SPPhysicsSprite* sprite, bool enabled)
{
    if (sprite && sprite->getBody()) sprite->getBody()->SetEnabled(enabled);
}

// The text over a power-up that a ball just used.
Vec2 above(const engine::Node* powerup)
{
    return Vec2(powerup->getPositionX(),
                powerup->getPositionY() + 0.65f * powerup->getBoundingBox().size.height);
}

// A timed power-up whose ring ran out: it pops and shrinks away, then is marked
// removed. Done every frame until the first of these ends.
void expire(PowerupTimed* powerup, const engine::Size& layer)
{
    if (!powerup->getFinished()) return;
    setBodyEnabled(powerup, false);
    powerup->setScale(powerup->getScale() * 1.2f);
    // The counted reference keeps the power-up alive until the callback has run, even if the layer
    // lets go of its own first.
    engine::RefPtr<PowerupTimed> held(powerup);
    powerup->runAction(
        engine::Sequence::create(engine::EaseElasticOut::create(engine::ScaleTo::create(0.5f, 0.f), 1.4f),
                                 engine::CallFunc::create([held, layer]() {
                                     held->setBodyPosition(Vec2(-layer.width, layer.height));
                                     held->setIs_removed(true);
                                 }),
                                 nullptr));
}

}  // namespace

// Only describes the field to PowerupRoll::tick; what is to appear comes back through the two
// callbacks. update calls this every running frame once the game has started, even after game
// over, when add_powerup and add_coin turn the request down.
void Gameplayb2d::roll_powerups()
{
    PowerupRoll::Field field;
    field.score = state.Score;
    field.balls_in_play = static_cast<int>(balls.size());
    field.any_present = levelup || enlarge || clone || coin;
    field.gem_present = static_cast<bool>(coin);
    PowerupRoll::tick(state, kStep, field,
                      {[this](POWERUP_TYPE type) { add_powerup(type); }, [this]() { add_coin(); }});
}

// Measured from the middle of the layer in shares of the container. In a layer 400 wide with a
// container 300 wide, u = 0.1 gives x = 200 + 30 = 230.
Vec2 Gameplayb2d::powerup_position()
{
    const PowerupRoll::Area area = PowerupRoll::position_area(state.Score);
    const engine::Size size = getContentSize();
    const engine::Size box = container_size();
    const float u = engine::random::real(area.u_low, area.u_high);
    const float v = engine::random::real(area.v_low, area.v_high);
    return Vec2(size.width / 2.f + box.width * u, size.height / 2.f + box.height * v);
}

// The caller must set the position first, because the body is made where the sprite stands. The
// working scale goes back through normalScale for the caller to store; the sprite itself is left
// at scale zero, growing.
void Gameplayb2d::place_powerup(SPPhysicsSprite* powerup, float& normalScale, int tag, std::uint16_t category,
                                std::uint16_t mask, bool activeAtOnce)
{
    addChild(powerup);
    const float own = powerup->getContentSize().width;
    // Drawn a tenth of the container wide whatever the picture: 200 wide in a container of 400
    // gives 0.1 * 400 / 200 = 0.2. A picture without width keeps scale 1 instead of dividing by
    // zero.
    normalScale = own > 0.f ? 0.1f * container_size().width / own : 1.f;
    powerup->setScale(normalScale);
    powerup->setTag(tag);

    b2BodyDef def;
    def.type = b2_staticBody;
    def.position.Set(powerup->getPositionX() / kPtm, powerup->getPositionY() / kPtm);
    b2Body* body = world->CreateBody(&def);
    b2CircleShape circle;
    // The radius comes from the drawn width, so it must be taken before the scale drops to zero
    // below; otherwise the circle would have no size.
    circle.m_radius = powerup->getBoundingBox().size.width / 2.f / kPtm;
    b2FixtureDef fixture;
    fixture.shape = &circle;
    fixture.isSensor = true;
    fixture.filter.categoryBits = category;
    fixture.filter.maskBits = mask;
    body->CreateFixture(&fixture);
    powerup->setBody(body);
    // Only the level-up is passed as active at once; the others cannot be touched until they have
    // grown.
    body->SetEnabled(activeAtOnce);

    powerup->setScale(0.f);
    engine::RefPtr<SPPhysicsSprite> held(powerup);
    powerup->runAction(engine::Sequence::create(
        engine::EaseElasticOut::create(engine::ScaleTo::create(0.4f, normalScale), 0.6f),
        engine::CallFunc::create([held]() {
            // During the 0.4 seconds of growing the body may have gone, or game_over may have
            // marked the power-up removed; in neither case may it be switched on.
            if (held->getBody() && !held->getIs_removed()) held->getBody()->SetEnabled(true);
        }),
        nullptr));
}

void Gameplayb2d::add_powerup(int type)
{
    if (state.is_game_over) return;
    if (type != POWERUP_LEVELUP && type != POWERUP_ENLARGE && type != POWERUP_CLONE) return;
    SoundDirector::playSound(SOUND_BOOSTER_APPEAR);
    const Vec2 position = powerup_position();

    if (type == POWERUP_LEVELUP) {
        if (levelup) return;
        levelup = PowerupLevelup::create();
        levelup->prepare(PowerupLevelup::kDuration);
        levelup->setPosition(position);
        float scale = 1.f;
        place_powerup(levelup.get(), scale, PowerupLevelup::kTag, kCategoryPowerup, Ball::kMaskAll, true);
        levelup->setNormalScale(scale);
    } else if (type == POWERUP_ENLARGE) {
        if (enlarge) return;
        enlarge = PowerupEnlarge::create();
        // No duration is given: clear_powerups has no expire branch for this kind, so it stays
        // until a ball hits it or the game ends.
        enlarge->prepare();
        enlarge->setPosition(position);
        enlarge->body_follows_sprite = true;
        float scale = 1.f;
        place_powerup(enlarge.get(), scale, PowerupEnlarge::kTag, kCategoryEnlarge, Ball::kCategory, false);
        enlarge->setNormalScale(scale);
    } else {
        if (clone) return;
        clone = PowerupBallsClone::create();
        clone->prepare(PowerupBallsClone::kDuration);
        clone->setPosition(position);
        float scale = 1.f;
        place_powerup(clone.get(), scale, PowerupBallsClone::kTag, kCategoryPowerup, Ball::kMaskAll, false);
        clone->setNormalScale(scale);
    }
}

void Gameplayb2d::add_coin()
{
    if (state.is_game_over || coin) return;
    coin = PowerupCoin::create();
    coin->prepare(PowerupCoin::kDuration);
    // One time in five it waits next to the right tube, where thrown balls pass.
    if (engine::random::range(0, 4) == 0 && rightTube) {
        const engine::Size size = getContentSize();
        const engine::Size box = container_size();
        const float own = coin->getContentSize().width;
        // The width place_powerup will give it, worked out ahead because the sprite has no scale
        // yet.
        const float drawnWidth = own > 0.f ? 0.1f * box.width : 0.f;
        // The band of heights grows with the score: 0.125 of the container's height up to 99
        // points, 0.15 from 100 to 499, and 0.175 from 500 on.
        const float k = state.Score <= 99 ? 0.125f : (state.Score < 500 ? 0.15f : 0.175f);
        // From the tube's left edge to the gem's middle is 0.7 of its width; half a width is the
        // gem itself, so a gap of 0.2 widths stays free.
        coin->setPosition(
            rightTube->getPositionX() - rightTube->getBoundingBox().size.width / 2.f - 0.7f * drawnWidth,
            0.4f * size.height + box.height * engine::random::real(0.f, k));
    } else {
        coin->setPosition(powerup_position());
    }
    float scale = 1.f;
    place_powerup(coin.get(), scale, PowerupCoin::kTag, kCategoryPowerup, Ball::kMaskAll, false);
    coin->setNormalScale(scale);
}

// Contacts and timers only mark a power-up removed; its sprite and body go here, once a frame
// after the physics step. A timed one not yet marked is handed to expire, which waits for its
// ring.
void Gameplayb2d::clear_powerups()
{
    const engine::Size size = getContentSize();
    // Marked removed: off the field, and the next roll waits its full time
    // again (except after a gem).
    if (levelup && levelup->getIs_removed()) {
        levelup->removeBodyAndSprite();
        levelup.reset();
        state.powerup_timer = 0.f;
    } else if (levelup) {
        expire(levelup.get(), size);
    }
    if (enlarge && enlarge->getIs_removed()) {
        enlarge->removeBodyAndSprite();
        enlarge.reset();
        state.powerup_timer = 0.f;
    }
    if (clone && clone->getIs_removed()) {
        clone->removeBodyAndSprite();
        clone.reset();
        state.powerup_timer = 0.f;
    } else if (clone) {
        expire(clone.get(), size);
    }
    if (coin && coin->getIs_removed()) {
        coin->removeBodyAndSprite();
        coin.reset();
    } else if (coin) {
        expire(coin.get(), size);
    }
}

void Gameplayb2d::launch_new_ball(Ball* ball)
{
    b2Body* body = ball->getBody();
    if (!body) return;
    const float radians = (engine::random::real(0.f, 60.f) - 30.f) * kDegreesToRadians;
    // The speed to add, in metres per second: a container 400 wide gives 6 to 9. Multiplied by the
    // mass below, it becomes an impulse that speeds up heavy and light balls alike.
    const float m = container_size().width * engine::random::real(0.015f, 0.0225f);
    const float mass = body->GetMass();
    body->ApplyLinearImpulse(b2Vec2(std::cos(radians) * m * mass, std::sin(radians) * m * mass),
                             body->GetPosition(), true);
}

void Gameplayb2d::collect_coin(Ball* ball, const Vec2& point)
{
    // One gem per trip: the flag comes back when move_ball_to_top throws the ball out of the tube,
    // and until then collisionHandle ignores further touches.
    ball->setCan_get_coin(false);
    SoundDirector::playSound(SOUND_COIN_COLLECT);
    coin->did_collide_effect();
    const bool large = ball->getIs_large();
    Game::addCoins(large ? 2 : 1);
    gem_collect_effect(coin->getPosition(), large);
    do_powerup_levelup_hit(point, ball, kGemSparkColor);
    if (delegate) delegate->gameplay_coin_collect(ball->getPosition(), 0.0);
}

// No flag limits this: unlike the clone and the gem, each new touch raises the ball again, up to
// kMaxLevel.
void Gameplayb2d::level_up(Ball* ball, const Vec2& point)
{
    ball->setLevel(std::min(ball->getLevel() + 1, Ball::kMaxLevel));
    ball->update_ui_by_level();
    levelup->did_collide_effect();

    const int level = ball->getLevel();
    char text[16];
    // The label matches the level + 1 points that collisionHandle gives a ball of normal size:
    // level 1 reads x2 and level 5 reads x6. Above 5 it reads MAX.
    if (level > 5) {
        std::snprintf(text, sizeof text, "MAX");
    } else {
        std::snprintf(text, sizeof text, "x%i", level + 1);
    }
    const float ch = container_size().height;
    add_info_label(text, Game::getBallColorByLevel(level), above(levelup.get()), 0.025f * ch,
                   (0.03f + 0.01f * static_cast<float>(level)) * ch);
    do_powerup_levelup_hit(point, ball, ball->getColor());
    SoundDirector::playSound(SOUND_BOOSTER_LVL_UP);
}

void Gameplayb2d::clone_ball(Ball* ball, const Vec2& point)
{
    // Cleared first, so that the ball cannot clone again until a trip through the tube sets the
    // flag.
    ball->setCan_clone_self(false);
    SoundDirector::playSound(SOUND_BOOSTER_MULTIPLY);
    SoundDirector::playSound(SOUND_EXTRA_BALL);
    // The twin starts white, whatever the original's level, but as large as it.
    if (Ball* twin = addBall(clone->getPosition())) {
        if (ball->getIs_large()) twin->set_large_size(true, false);
        // Thrown after its size is set, so the impulse is worked out from its final mass.
        launch_new_ball(twin);
        // The twin appears right on the power-up; without this its own touch there could make
        // another twin at once.
        twin->setCan_clone_self(false);
        twin->setTailVisible(true);
        twin->set_mask_bits(Ball::kMaskFired);
    }
    clone->did_collide_effect();
    do_powerup_levelup_hit(point, ball, ball->getColor());
    const float ch = container_size().height;
    add_info_label("EXTRA BALL", engine::Color3B::WHITE, above(clone.get()), 0.02f * ch, 0.04f * ch);
}

// A normal ball grows, while a large one gives way to as many as three, a gain of two at most.
// Either way the power-up is used up.
void Gameplayb2d::enlarge_ball(Ball* ball)
{
    const float ch = container_size().height;
    const engine::Color3B color = Game::getBallColorByLevel(ball->getLevel());
    if (ball->getIs_large()) {
        // A large ball splits into three of its level and is gone.
        ball->setCan_clone_self(false);
        for (int i = 0; i < 3; ++i) {
            Ball* part = addBall(enlarge->getPosition());
            if (!part) continue;
            part->setLevel(ball->getLevel());
            part->update_ui_by_level();
            launch_new_ball(part);
            part->setCan_clone_self(false);
            part->setTailVisible(true);
            part->set_mask_bits(Ball::kMaskFired);
        }
        add_info_label("SPLIT BALL", color, above(enlarge.get()), 0.02f * ch, 0.04f * ch);
        ball->setIs_removed(true);
        // The ball stays in the list until sweep_balls runs; with its body off it takes part in no
        // further contact until then.
        setBodyEnabled(ball, false);
        SoundDirector::playSound(SOUND_BALL_EXPL);
    } else {
        ball->set_large_size(true, true);
        SoundDirector::playSound(SOUND_BOOSTER_SCALE_UP);
        add_info_label("DOUBLE SIZE", color, above(enlarge.get()), 0.02f * ch, 0.04f * ch);
    }
    // It acts once.
    enlarge->setIs_removed(true);
    enlarge->setVisible(false);
    // With the body off, inPlay rejects it, so a second ball touching it in the same step gets
    // nothing.
    setBodyEnabled(enlarge.get(), false);
}

// Four sparks leave the ball itself, not the contact point: up, right, down and left, since sine
// gives x and cosine gives y.
void Gameplayb2d::do_powerup_levelup_hit(const Vec2& /*point*/, Ball* ball, const engine::Color3B& color)
{
    if (!ball) return;
    const float cw = container_size().width;
    const Vec2 from = ball->getPosition();
    const float ballWidth = ball->getBoundingBox().size.width;
    for (int i = 0; i < 4; ++i) {
        const float radians = 90.f * static_cast<float>(i) * kDegreesToRadians;
        const float distance = 0.1f * cw * engine::random::real(0.5f, 1.f);
        Vec2 target = from + Vec2(std::sin(radians) * distance, std::cos(radians) * distance);
        // This stretches the height itself, not the distance, so sparks drift a little upwards: a
        // target at y 400 becomes 410.
        target.y *= 1.025f;

        engine::Sprite* spark = engine::Sprite::create(kSparkPicture);
        const float own = spark->getContentSize().width;
        const float size = ballWidth * 0.3f * engine::random::real(0.85f, 2.f);
        if (own > 0.f) spark->setScale(size / own);
        spark->setColor(color);
        spark->setPosition(from);
        addChild(spark, 1);

        const float moveTime = engine::random::real(0.75f, 2.f);
        // The spark shrinks to nothing in 0.2 to 0.5 seconds, before its move of 0.75 to 2 seconds
        // ends. It is removed after the longer of the two.
        const float shrinkTime = engine::random::real(0.4f, 1.f) * 0.5f;
        spark->runAction(engine::Sequence::create(
            engine::Spawn::create(engine::EaseOut::create(engine::MoveTo::create(moveTime, target), 2.2f),
                                  engine::EaseInOut::create(engine::ScaleTo::create(shrinkTime, 0.f), 2.2f),
                                  nullptr),
            engine::RemoveSelf::create(), nullptr));
    }
}

void Gameplayb2d::gem_collect_effect(const Vec2& point, bool isDouble)
{
    const engine::Size box = container_size();
    const int count = isDouble ? 2 : 1;
    for (int i = 0; i < count; ++i) {
        engine::Sprite* gem = engine::Sprite::create(kGemPicture);
        const float own = gem->getContentSize().width;
        if (own > 0.f) gem->setScale(0.05f * box.width / own);
        gem->setPosition(point);
        gem->setOpacity(0);
        addChild(gem);
        Vec2 by(0.f, 0.1f * box.height);
        if (isDouble) by = Vec2(i == 0 ? -0.1f * box.height : 0.1f * box.height, 0.f);
        // Fading in, waiting and fading out take 0.15 + 0.4 + 0.3 = 0.85 seconds, the length of
        // the move, so the gem vanishes just as it stops.
        gem->runAction(engine::Sequence::create(
            engine::EaseOut::create(
                engine::Spawn::create(
                    engine::MoveBy::create(0.85f, by),
                    engine::Sequence::create(engine::FadeIn::create(0.15f), engine::DelayTime::create(0.4f),
                                             engine::FadeOut::create(0.3f), nullptr),
                    nullptr),
                2.f),
            engine::RemoveSelf::create(), nullptr));
    }
}

void Gameplayb2d::add_powerup_levelup(const Vec2& /*point*/, double /*value*/) {}
