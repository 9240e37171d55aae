// The rules of play on the gameplay layer: the frame, the contacts, the score,
// the platform's drag and sizing, and the game's start, pause and end.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/action/actions.h"
#include "engine/base/random.h"
#include "engine/input/touch.h"
#include "engine/scene/director.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "game/app/game.h"
#include "game/gameplay/ball.h"
#include "game/gameplay/bounce_platform.h"
#include "game/gameplay/gameplayb2d.h"
#include "game/gameplay/gameplayb2d_delegate.h"
#include "game/gameplay/powerup_balls_clone.h"
#include "game/gameplay/powerup_coin.h"
#include "game/gameplay/powerup_enlarge.h"
#include "game/gameplay/powerup_levelup.h"
#include "game/gameplay/saturating_add.h"
#include "game/platform/sound_director.h"

namespace {

using engine::Vec2;

constexpr float kStep = engine::Director::kFixedStep;
constexpr float kPtm = SPPhysicsLayer::PTM_RATIO;
constexpr const char* kLabelFont = "fonts/Comfortaa-Bold.ttf";
// Lost balls lying on the floor as bodies; older ones are put away one a frame.
constexpr float kLostAngularDamping = 0.5f;
constexpr int kInfoLabelZOrder = 99;
constexpr int kSparkZOrder = 10;

// The platform's widths, as shares of the container's.
constexpr float kStartWidth = Gameplayb2d::kStartPlatformShare;
constexpr float kMinimalWidth = 0.025f;
constexpr float kFewBallsWidth = 0.06f;
constexpr float kSomeBallsWidth = Gameplayb2d::kNarrowestLossShare;

void setFixtureSensor(b2Body* body, bool sensor)
{
    if (!body) return;
    for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext())
        fixture->SetSensor(sensor);
}

// A sprite that takes part in a contact: it still has a live body.
bool inPlay(const SPPhysicsSprite* sprite)
{
    return sprite && !sprite->remove_body && sprite->body && sprite->body->IsEnabled();
}

float drawnHeight(const engine::Node* node)
{
    return node->getBoundingBox().size.height;
}

}  // namespace

// Advances by the fixed step and ignores the frame time passed in. The drag comes before the pause
// check, so the platform still follows the drag while paused. Before the start, balls move and
// enter the tunnel, but none is shot, lost or swept. lose_fallen_balls only marks balls, so
// sweep_balls has to run after it to take them out and to notice that none is left.
void Gameplayb2d::update(float /*dt*/)
{
    drag_platform();
    if (state.is_paused) return;

    SPPhysicsLayer::update(kStep);
    for (const auto& ball : balls) ball->updatePosition();
    if (tunnel) {
        admit_ball_to_tunnel();
        tunnel->update_balls_move_in_tunnel(kStep);
    }
    if (!state.is_started) return;

    roll_powerups();
    shoot_ball_from_tunnel();
    lose_fallen_balls();
    clear_powerups();
    cap_lost_balls();
    sweep_balls();
}

// Places the platform at the drag's base plus the finger's travel, then holds it between the
// container's left edge and the catcher.
void Gameplayb2d::drag_platform()
{
    if (!platform || state.is_game_over) return;
    float x = state.platform_base_x + state.touch_delta_x;
    platform->setPositionX(x);

    const engine::Size size = platform->getContentSize();
    // Half the height is added to half the width, so 100 wide and 20 high needs 50 + 10 = 60 free
    // on each side.
    const float half = size.width / 2.f + size.height / 2.f;
    const float right = catcher ? catcher->getPositionX() - catcher->getBoundingBox().size.width / 2.f
                                : getContentSize().width;
    const float left = getContentSize().width / 2.f - container_size().width / 2.f;
    bool clamped = false;
    if (x + half > right) {
        x = right - half;
        clamped = true;
    } else if (x - half < left) {
        x = left + half;
        clamped = true;
    }
    if (!clamped) return;
    platform->setPositionX(x);
    // Start the drag afresh from here, so that dragging back moves the platform at once.
    state.touch_delta_x = 0.f;
    // Suppose the platform may go no further than 260 and a drag from 200 to 300 asks for 300. The
    // base becomes 260 and the start 300, so moving the finger back to 290 gives a travel of -10
    // and the platform goes to 250 at once.
    state.touch_start_x = state.last_touch.x;
    state.platform_base_x = x;
}

// Half the height reaches the floor's top edge, and the extra 0.015 puts the line just above it. A
// floor 200 high at y 50 gives 50 + 103 = 153. Without a floor the line is at zero.
float Gameplayb2d::getLossLine() const
{
    if (!floor) return 0.f;
    return floor->getPositionY() + 0.515f * drawnHeight(floor.get());
}

void Gameplayb2d::lose_fallen_balls()
{
    const float line = getLossLine();
    for (const auto& ball : balls) {
        if (ball->getRemove_from_array() || ball->getPositionY() > line) continue;
        // From now on it only touches the tubes, other balls, the floor and the walls.
        setFixtureSensor(ball->getBody(), false);
        if (b2Body* body = ball->getBody()) body->SetAngularDamping(kLostAngularDamping);
        ball->set_mask_bits(Ball::kMaskLost);
        // Only marked, because this loop is walking the list; sweep_balls takes the ball out later
        // in the frame. The mark also keeps it from being counted twice.
        ball->setRemove_from_array(true);
        lostBalls.push_back(ball);
        state.balls_lost = saturating_add(state.balls_lost, 1);
        refresh_platform_on_ball_lost(false);
    }
}

void Gameplayb2d::cap_lost_balls()
{
    if (lostBalls.size() <= kMaxLostBodies) return;
    const engine::RefPtr<Ball> oldest = lostBalls.front();
    lostBalls.erase(lostBalls.begin());
    if (b2Body* body = oldest->getBody()) body->SetEnabled(false);
    oldest->setVisible(false);
}

void Gameplayb2d::sweep_balls()
{
    std::vector<engine::RefPtr<Ball>> kept;
    kept.reserve(balls.size());
    for (const auto& ball : balls) {
        // A ball marked removed loses its sprite and body; a lost one just leaves this list and
        // stays in lostBalls.
        if (ball->getIs_removed()) {
            ball->removeTail();
            ball->removeBodyAndSprite();
        } else if (ball->getRemove_from_array()) {
            // It lies on the floor as a body; only its tail goes.
            ball->removeTail();
        } else {
            kept.push_back(ball);
        }
    }
    balls.swap(kept);
    // Reached every running frame while no ball is left; the check inside game_over lets the end
    // be told once.
    if (balls.empty()) game_over();
}

void Gameplayb2d::collisionContactDidBegin(SPPhysicsSprite* a, SPPhysicsSprite* b, b2Vec2 /*p*/,
                                           SPPhysicsContact contact)
{
    collisionHandle(a, b, contact, true, false);
}

void Gameplayb2d::collisionContactDidEnd(SPPhysicsSprite* a, SPPhysicsSprite* b, b2Vec2 /*p*/,
                                         SPPhysicsContact contact)
{
    collisionHandle(a, b, contact, false, true);
}

void Gameplayb2d::collisionHandle(SPPhysicsSprite* a, SPPhysicsSprite* b, const SPPhysicsContact& contact,
                                  bool begin, bool end)
{
    if (state.is_game_over) return;

    Ball* ball = nullptr;
    SPPhysicsSprite* other = nullptr;
    for (SPPhysicsSprite* sprite : {a, b}) {
        if (!inPlay(sprite)) continue;
        if (sprite->getTag() == Ball::kTag) {
            if (auto* asBall = dynamic_cast<Ball*>(sprite)) {
                // Of two balls the second counts; the first is then nothing known.
                ball = asBall;
                continue;
            }
        }
        other = sprite;
    }
    // Two balls touching end here, since neither of them lands in other; so does a contact in
    // which no ball takes part.
    if (!ball || !other) return;
    const int tag = other->getTag();
    const Vec2 point(contact.point.x * kPtm, contact.point.y * kPtm);

    if (tag == kTagRightTube) {
        if (begin) SoundDirector::playSound(SOUND_BALL_COLLISION_WALL);
        return;
    }
    if (tag == BouncePlatform::kTag && other == platform.get()) {
        // The flag makes one hit of one touch: several fixtures of the platform may each begin a
        // contact, but only the first gives sound, push and sparks until an end clears it.
        if (end && ball->getColided_with_platform()) {
            ball->setColided_with_platform(false);
        } else if (begin && !ball->getColided_with_platform()) {
            ball->setColided_with_platform(true);
            SoundDirector::playSound(SOUND_BALL_COLLISION);
            b2Body* body = ball->getBody();
            const float mass = body->GetMass();
            const auto isBar = [](const b2Fixture* fixture) {
                return fixture && fixture->GetFilterData().categoryBits == BouncePlatform::kBarCategory;
            };
            if (isBar(contact.fixtureA) || isBar(contact.fixtureB)) {
                // The further right on the bar, the harder the ball is sent right.
                const float width = platform->getContentSize().width;
                // With the platform at x 200 and 100 wide, a contact at 175 gives (175 - 150) /
                // 100 = 0.25. In a container 400 wide that adds 0.005 * 400 * 0.25 = 0.5 metres
                // per second to the right.
                const float along =
                    width > 0.f ? (point.x - (platform->getPositionX() - width / 2.f)) / width : 0.f;
                const float t = std::clamp(along, 0.f, 1.f);
                body->ApplyLinearImpulse(b2Vec2(0.005f * container_size().width * t * mass, 0.f),
                                         body->GetPosition(), true);
            } else {
                // Off the bar the push goes up instead: 0.8 metres per second in a container 800
                // high.
                body->ApplyLinearImpulse(b2Vec2(0.f, 0.001f * container_size().height * mass),
                                         body->GetPosition(), true);
            }
            do_platform_hit_explode(point, ball);
        }
        return;
    }
    // Power-ups and the turbine act when a contact begins; its end means nothing to them.
    if (!begin) return;
    if (tag == PowerupCoin::kTag && other == coin.get()) {
        if (ball->getCan_get_coin()) collect_coin(ball, point);
    } else if (tag == PowerupEnlarge::kTag && other == enlarge.get()) {
        enlarge_ball(ball);
    } else if (tag == PowerupBallsClone::kTag && other == clone.get()) {
        if (ball->getCan_clone_self()) clone_ball(ball, point);
    } else if (tag == kTagTurbine) {
        move_ball_to_top(ball);
        // A normal ball of level 0 gives 1 point; a large one of level 2 gives (2 + 1) * 2 = 6.
        int points = ball->getLevel() + 1;
        if (ball->getIs_large()) points *= 2;
        state.ScoreIncreasedTimes = saturating_add(state.ScoreIncreasedTimes, 1);
        state.Score = saturating_add(state.Score, points);

        char text[16];
        std::snprintf(text, sizeof text, "+%i", points);
        const engine::Size size = getContentSize();
        const engine::Size box = container_size();
        add_info_label(text, Game::getBallColorByLevel(ball->getLevel()),
                       Vec2(size.width / 2.f + 0.325f * box.width, size.height / 2.f - 0.1f * box.height),
                       0.03f * box.height,
                       (0.03f + 0.01f * static_cast<float>(ball->getLevel())) * box.height);
        if (delegate) delegate->gameplay_score_didchange(state.Score);
        ball->setTailVisible(false);
    } else if (tag == PowerupLevelup::kTag && other == levelup.get()) {
        level_up(ball, point);
    }
}

// Three moves carry the ball: a curve into the tube's lower end, a straight rise to its top and a
// short curve out to the left, 0.72 seconds in all. The closing callback then undoes the settings
// made here and throws the ball. Without a tube nothing moves, though collisionHandle still counts
// the points.
void Gameplayb2d::move_ball_to_top(Ball* ball)
{
    if (!ball || !rightTube) return;
    SoundDirector::playSound(SOUND_SUCK_IN);
    // The animation carries the ball now; its body follows without colliding.
    ball->body_type_request = SPPhysicsSprite::kRequestStatic;
    ball->body_follows_sprite = true;
    setFixtureSensor(ball->getBody(), true);

    const Vec2 tube = rightTube->getPosition();
    const float tubeHeight = drawnHeight(rightTube.get());
    const engine::Size box = container_size();
    const Vec2 start = ball->getPosition();
    const Vec2 top(tube.x, tube.y + 0.5f * tubeHeight);

    engine::BezierConfig down{Vec2(tube.x, tube.y - 0.48f * tubeHeight), start, Vec2(tube.x, start.y)};
    engine::BezierConfig out{Vec2(tube.x - 0.05f * box.width, top.y + 0.06f * box.height), top,
                             Vec2(tube.x, top.y + 0.05f * box.height)};
    // The callback holds its own reference, so the ball still exists when it runs, even if the
    // list has dropped it.
    engine::RefPtr<Ball> held(ball);
    engine::Action* lift = engine::Sequence::create(
        engine::EaseIn::create(
            engine::Sequence::create(engine::BezierTo::create(0.25f, down), engine::MoveTo::create(0.4f, top),
                                     engine::EaseIn::create(engine::BezierTo::create(0.07f, out), 0.6f),
                                     nullptr),
            0.65f),
        engine::CallFunc::create([this, held]() {
            Ball* thrown = held.get();
            thrown->setCan_clone_self(true);
            thrown->setCan_get_coin(true);
            b2Body* body = thrown->getBody();
            setFixtureSensor(body, false);
            thrown->set_mask_bits(Ball::kMaskAll);
            thrown->body_type_request = SPPhysicsSprite::kRequestDynamic;
            thrown->body_follows_sprite = false;
            if (!body) return;
            // Box2D ignores impulses on a static body, so the type is changed right here, ahead of
            // the throw, and not left to the request alone.
            body->SetType(b2_dynamicBody);
            thrown->keep_positive_mass();
            // Old speed and damping are cleared so that each throw starts alike: in a container
            // 400 by 800 it is 5 metres per second left and 2.8 up.
            body->SetLinearVelocity(b2Vec2(0.f, 0.f));
            body->SetLinearDamping(0.f);
            const float mass = body->GetMass();
            const engine::Size field = container_size();
            // Out of the tube's top and left over the hill.
            body->ApplyLinearImpulse(b2Vec2(-0.0125f * field.width * mass, 0.0035f * field.height * mass),
                                     body->GetPosition(), true);
        }),
        nullptr);
    ball->runAction(lift);
}

void Gameplayb2d::set_platform_width_share(float share)
{
    if (platform) platform->set_platform_width(share * container_size().width);
}

// Centres the platform and picks its width by the balls in play: up to 20 get 0.11 of the
// container, 21 to 30 get 0.12, 31 to 40 get 0.14. Above that the stored share is used; it is not
// changed here.
void Gameplayb2d::refresh_platform()
{
    state.touch_delta_x = 0.f;
    const float middle = getContentSize().width / 2.f;
    state.platform_base_x = middle;
    if (platform) platform->setPositionX(middle);

    float share = state.platform_scale_percents;
    const std::size_t n = balls.size();
    if (n <= 20) {
        share = 0.11f;
    } else if (n <= 30) {
        share = 0.12f;
    } else if (n <= 40) {
        share = 0.14f;
    }
    set_platform_width_share(share);
}

// Chooses the width by the size of the list: 2 or fewer get the minimal one, 3 to 6 and 7 to 11 a
// fixed one each. From 12 on, the share shrinks a step once ten balls are lost, or at once when
// shrinkNow is set.
void Gameplayb2d::refresh_platform_on_ball_lost(bool shrinkNow)
{
    const std::size_t n = balls.size();
    const auto narrow = [this]() {
        // The steps grow with the count of shrinks: 0.105 / 11.5 = 0.0091 at a count of 1, 0.105 /
        // 11 = 0.0095 at 2. At 24 the divisor would be zero, so kMaxShrinks has to stay below
        // that. The share does not drop under kSomeBallsWidth.
        state.platform_scale_percents = std::max(
            kSomeBallsWidth, state.platform_scale_percents -
                                 0.105f / (12.f - 0.5f * static_cast<float>(state.balls_lost_times)));
        set_platform_width_share(state.platform_scale_percents);
    };

    if (n <= 2 || state.must_be_minimal_platform) {
        // Minimal for the rest of the game, until a continue.
        state.must_be_minimal_platform = true;
        set_platform_width_share(kMinimalWidth);
    } else if (n <= 6) {
        set_platform_width_share(kFewBallsWidth);
    } else if (n <= 11) {
        set_platform_width_share(kSomeBallsWidth);
    } else if (shrinkNow) {
        narrow();
    } else if (state.balls_lost > 9) {
        state.balls_lost_times = std::min(state.balls_lost_times + 1, Gameplayb2d::kMaxShrinks);
        narrow();
        state.balls_lost = 0;
    }
}

void Gameplayb2d::add_info_label(const std::string& text, const engine::Color3B& color, const Vec2& point,
                                 float fontSize, float rise)
{
    engine::Label* label = engine::Label::createWithTTF(text, kLabelFont, fontSize);
    label->setColor(color);
    label->setPosition(point);
    label->setOpacity(0);
    addChild(label, kInfoLabelZOrder);
    label->runAction(engine::Sequence::create(
        engine::EaseOut::create(
            engine::Spawn::create(
                engine::MoveBy::create(0.85f, Vec2(0.f, rise)),
                engine::Sequence::create(engine::FadeIn::create(0.15f), engine::DelayTime::create(0.4f),
                                         engine::FadeOut::create(0.3f), nullptr),
                nullptr),
            2.f),
        engine::RemoveSelf::create(), nullptr));
}

void Gameplayb2d::do_platform_hit_explode(const Vec2& point, Ball* ball)
{
    if (!ball) return;
    const float cw = container_size().width;
    const float ballWidth = ball->getBoundingBox().size.width;
    for (int i = 0; i < 2; ++i) {
        // Between 52 and 88 degrees from straight up, to either side, so the sparks fly low and
        // sideways off the platform.
        float degrees = static_cast<float>(engine::random::range(52, 88));
        if (engine::random::range(0, 1) == 1) degrees = -degrees;
        const float radians = degrees * 0.017453292f;
        const float distance = 0.15f * cw * engine::random::real(0.5f, 1.f);
        Vec2 target = point + Vec2(std::sin(radians) * distance, std::cos(radians) * distance);
        target.y *= 1.025f;

        const float side = ballWidth * 0.5f * engine::random::real(0.35f, 1.f);
        engine::Sprite* spark = engine::Sprite::create();
        spark->setTextureRect(engine::Rect(0.f, 0.f, side, side));
        spark->setColor(ball->getColor());
        spark->setPosition(point);
        addChild(spark, kSparkZOrder);

        // With time at 1.5 the move takes 1 second and the fade 1.5, while the shrink is over
        // within 0.67. The spark is removed once the fade, the longest of them, ends.
        const float time = engine::random::real(1.5f, 2.f);
        const float shrink = engine::random::real(0.4f, 1.f) / 1.5f;
        spark->runAction(engine::Sequence::create(
            engine::Spawn::create(engine::EaseOut::create(engine::MoveTo::create(time / 1.5f, target), 2.2f),
                                  engine::EaseInOut::create(engine::ScaleTo::create(shrink, 0.f), 2.2f),
                                  engine::FadeOut::create(time), nullptr),
            engine::RemoveSelf::create(), nullptr));
    }
}

void Gameplayb2d::game_start()
{
    state.is_started = true;
}

void Gameplayb2d::game_over()
{
    if (state.is_game_over) return;
    // Set before the delegate is told, so a call back into here returns at once and contacts no
    // longer count.
    state.is_game_over = true;
    if (delegate) delegate->gameplay_gameover();
    // The gem power-up stays until its time runs out.
    if (levelup) levelup->setIs_removed(true);
    if (enlarge) enlarge->setIs_removed(true);
    if (clone) clone->setIs_removed(true);
}

// Resets the chances, the loss counts and the stored width but keeps the score. The platform is
// not resized here, only when a width is next set. The list of balls must be filled before the
// next running frame, or sweep_balls ends the game again.
void Gameplayb2d::game_continue()
{
    state.touch_start_x = 0.f;
    state.powerup_timer = 0.f;
    state.is_game_over = false;
    state.must_be_minimal_platform = false;
    state.percents_for_levelup = 5.f;
    state.percents_for_enlarge = 5.f;
    state.percents_for_clone_balls = 5.f;
    state.percents_for_coin = 20.f;
    state.balls_lost = 0;
    state.balls_lost_times = 0;
    state.platform_scale_percents = kStartWidth;
}

// The flag stops physics and rules in update; the actions on balls, power-ups and fan are paused
// one by one. Whatever is paused here needs its counterpart in on_resume.
void Gameplayb2d::on_pause()
{
    state.is_paused = true;
    for (const auto& ball : balls) ball->pause();
    if (levelup) levelup->pause_actions();
    if (enlarge) enlarge->pause_actions();
    if (clone) clone->pause_actions();
    if (coin) coin->pause_actions();
    if (fan) fan->pause();
}

void Gameplayb2d::on_resume()
{
    state.is_paused = false;
    for (const auto& ball : balls) ball->resume();
    if (levelup) levelup->resume_actions();
    if (enlarge) enlarge->resume_actions();
    if (clone) clone->resume_actions();
    if (coin) coin->resume_actions();
    if (fan) fan->resume();
}

void Gameplayb2d::refresh_balls_ui_by_shop()
{
    for (const auto& ball : balls) ball->refresh_ui_by_shop();
}

// The base is where the platform stands now, so it does not jump to the finger; only the travel
// from here on moves it.
bool Gameplayb2d::onTouchBegan(engine::Touch* touch, engine::Event* /*event*/)
{
    state.touch_start_x = convertToNodeSpace(touch->getStartLocation()).x;
    state.touch_delta_x = 0.f;
    if (platform) state.platform_base_x = platform->getPositionX();
    return true;
}

// Only records the travel; drag_platform moves the platform in the next update and needs
// last_touch to restart the drag at a limit.
void Gameplayb2d::onTouchMoved(engine::Touch* touch, engine::Event* /*event*/)
{
    if (!state.is_started) return;
    state.last_touch = convertToNodeSpace(touch->getLocation());
    state.touch_delta_x = state.last_touch.x - state.touch_start_x;
}

// The travel is left standing, so the platform stays where the finger let go.
void Gameplayb2d::onTouchEnded(engine::Touch* /*touch*/, engine::Event* /*event*/) {}
