/*
 * Runs the offer to continue a finished game as a chain of phases held in a few flags. prepare
 * builds the screen and starts an eight-second countdown; didSelectPlay stops it and shows the
 * loading signs; didFinisheVideoWatch then allows shooting. A tap sends the arrow up, and update
 * tests it against the turning balls every frame until one is hit or the flight ends in a miss,
 * which permits another shot. A hit leads through hitBall to flyPrize two seconds later, and the
 * owner receives the prize when its flight is over. prepare must come before the other steps,
 * which use the nodes it creates.
 */
#include "game/screens/continue_layer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/action/actions.h"
#include "engine/base/ref_ptr.h"
#include "engine/scene/label.h"
#include "engine/scene/progress_timer.h"
#include "engine/scene/sprite.h"
#include "game/app/game.h"
#include "game/gameplay/ball.h"
#include "game/platform/sound_director.h"
#include "game/screens/continue_prizes.h"
#include "game/ui/sp_button.h"

namespace {

using engine::Vec2;

constexpr const char* kRegularFont = "fonts/Comfortaa-Regular.ttf";
constexpr const char* kBoldFont = "fonts/Comfortaa-Bold.ttf";
constexpr float kOfferSeconds = 8.f;
constexpr float kSlowTurnSeconds = 6.f;
constexpr float kFastTurnSeconds = 2.75f;
constexpr float kQuickFadeSeconds = 0.15f;
// How long the hit ball pulses on the wheel before the prize flies.
constexpr float kPrizeShowSeconds = 2.f;
constexpr float kPrizeFlightSeconds = 0.75f;
constexpr std::uint8_t kDimmedOpacity = 50;
constexpr int kPrizeZOrder = 3;

engine::Label* whiteLabel(const char* text, const char* font, float size, const Vec2& at)
{
    engine::Label* label = engine::Label::createWithTTF(text, font, size);
    label->setHorizontalAlignment(engine::TextHAlignment::CENTER);
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    label->setPosition(at);
    label->setColor(engine::Color3B::WHITE);
    label->setOpacity(255);
    return label;
}

// A uniform scale that makes `node` `width` points wide; 1 for a node without size.
float scaleToWidth(const engine::Node* node, float width)
{
    // The content size ignores the node's present scale, so asking again for a node already scaled
    // gives the same answer. A picture 200 wide that should be 50 wide gets 0.25.
    const float own = node->getContentSize().width;
    return own > 0.f ? width / own : 1.f;
}

engine::Action* turnForever(float secondsPerTurn)
{
    return engine::RepeatForever::create(engine::RotateBy::create(secondsPerTurn, 360.f));
}

engine::Action* pulseForever(float seconds, float from, float to)
{
    // Goes to `to` first and then back to `from`, so the node should already stand at `from`; one
    // full pulse takes twice `seconds`. Both scales are absolute, which is why callers multiply
    // them by the node's fitted scale.
    return engine::RepeatForever::create(engine::Sequence::create(
        {engine::ScaleTo::create(seconds, to), engine::ScaleTo::create(seconds, from)}));
}

void fadeBallAndCount(Ball* ball, float seconds, std::uint8_t opacity)
{
    ball->runAction(engine::FadeTo::create(seconds, opacity));
    // The number is a node of its own and gets its own fade, so that it vanishes together with the
    // ball.
    ball->getCountLabel()->runAction(engine::FadeTo::create(seconds, opacity));
}

// Whether `rect` reaches into the circle: the point of the rectangle nearest the
// centre is no farther than the radius.
bool rectTouchesCircle(const engine::Rect& rect, const Vec2& centre, float radius)
{
    // Clamping the centre to the rectangle gives its nearest point. For a rectangle from (0, 0) to
    // (10, 20) and a centre at (13, 24) that is (10, 20), so dx is 3 and dy is 4, and a radius of
    // 5 just touches: 25 <= 25. A centre inside the rectangle has distance 0 and counts as well.
    const float nearestX = std::clamp(centre.x, rect.getMinX(), rect.getMaxX());
    const float nearestY = std::clamp(centre.y, rect.getMinY(), rect.getMaxY());
    const float dx = centre.x - nearestX;
    const float dy = centre.y - nearestY;
    return dx * dx + dy * dy <= radius * radius;
}

}  // namespace

// A failed init deletes the layer and returns null. Otherwise the layer comes back autoreleased,
// so the caller has to add it to a parent or retain it to keep it.
ContinueLayer* ContinueLayer::create()
{
    auto* layer = new ContinueLayer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

// Places the nodes by shares of the layer and fits the pictures to shares of the container's
// width. The countdown and the wheel's slow turn start here, while the arrow and the loading signs
// are built hidden for the later phases.
void ContinueLayer::prepare()
{
    const engine::Size w = layerSize();
    const engine::Size c = containerSize();

    engine::Sprite* bg = getBg();
    bg->setColor(engine::Color3B(15, 15, 15));
    bg->setOpacity(250);

    title = whiteLabel("CONTINUE?", kRegularFont, 0.05f * w.height, Vec2(0.5f * w.width, 0.925f * w.height));
    addChild(title);

    line = engine::Sprite::create("pause/line.png");
    line->setScale(scaleToWidth(line, 0.5f * c.width));
    line->setPosition(0.5f * w.width, 0.89f * w.height);
    addChild(line);

    subtitle = whiteLabel("GET MORE BALLS!", kRegularFont, 0.025f * w.height,
                          Vec2(0.5f * w.width, 0.85f * w.height));
    addChild(subtitle);

    arrow = engine::Sprite::create("continue/arrow.png");
    arrow->setPosition(0.5f * w.width, 0.3f * w.height);
    arrow->setVisible(false);
    addChild(arrow, 2);
    startArrowPulse();

    playButton = SPButton::createWithImage("continue/play.png");
    const float playScale = scaleToWidth(playButton, 0.4f * c.width);
    playButton->setScale(playScale);
    playButton->setPosition(0.5f * w.width, 0.36f * w.height);
    // The pulse is built on the fitted scale; plain 1 and 1.05 would undo the fitting above.
    playButton->runAction(pulseForever(0.9f, playScale, 1.05f * playScale));
    addChild(playButton);

    noThanksButton = SPButton::createWithImage("continue/no_thanks.png");
    noThanksButton->setScale(scaleToWidth(noThanksButton, 0.4f * c.width));
    noThanksButton->setPosition(0.5f * w.width, 0.2f * w.height);
    addChild(noThanksButton);

    // Shrinks from both ends towards the middle.
    timerBar = engine::ProgressTimer::create(engine::Sprite::create("continue/bar.png"));
    timerBar->setType(engine::ProgressTimer::Type::BAR);
    // Only the width follows the percentage, and the midpoint keeps the rest centred: after 4 of
    // the 8 seconds the middle half of the bar is left.
    timerBar->setBarChangeRate(Vec2(1.f, 0.f));
    timerBar->setMidpoint(Vec2(0.5f, 0.5f));
    timerBar->setAnchorPoint(Vec2(0.5f, 0.5f));
    timerBar->setScale(scaleToWidth(timerBar, 0.4f * c.width));
    timerBar->setPosition(0.5f * w.width, 0.465f * w.height);
    timerBar->setPercentage(100.f);
    addChild(timerBar);
    timerBar->runAction(engine::Sequence::create(
        {engine::ProgressFromTo::create(kOfferSeconds, 100.f, 0.f), engine::CallFunc::create([this] {
             // Cleared before the owner is told, so code run by the callback already finds the
             // screen marked as not to be left.
             can_leave = false;
             // The owner may remove this screen from inside.
             const auto callback = timerCallback;
             // The call goes through the local copy, which stays valid even if the layer and its
             // timerCallback member are destroyed meanwhile. Nothing may touch the layer after it.
             if (callback) callback();
         })}));

    buildWheel();
    // Needs the list of balls that buildWheel has just filled.
    fillWheelWithPrizes();

    loadingIcon1 = engine::Sprite::create("continue/loading_icon_1.png");
    loadingIcon1->setScale(scaleToWidth(loadingIcon1, 0.075f * c.width));
    loadingIcon1->setPosition(0.5f * w.width, 0.2f * w.height);
    loadingIcon1->runAction(turnForever(4.f));
    loadingIcon1->setVisible(false);
    addChild(loadingIcon1);

    loadingIcon2 = engine::Sprite::create("continue/loading_icon_2.png");
    loadingIcon2->setScale(scaleToWidth(loadingIcon2, 0.02f * c.width));
    // The bounding box includes the scale, so setScale has to come first for the shift to be a
    // quarter of the icon's fitted width.
    loadingIcon2->setPosition(loadingIcon1->getPosition() +
                              Vec2(0.25f * loadingIcon2->getBoundingBox().size.width, 0.f));
    loadingIcon2->setVisible(false);
    addChild(loadingIcon2);

    loadingLabel =
        whiteLabel("LOADING VIDEO", kRegularFont, 0.02f * w.height, Vec2(0.5f * w.width, 0.145f * w.height));
    loadingLabel->setVisible(false);
    addChild(loadingLabel);

    can_leave = true;
    animateOnEnter();
    scheduleUpdate();
}

void ContinueLayer::buildWheel()
{
    const engine::Size w = layerSize();
    const engine::Size c = containerSize();

    // An invisible hub: turning it carries the balls round.
    wheel = engine::Sprite::create();
    wheel->setTextureRect(engine::Rect(0.f, 0.f, 0.065f * c.width, 0.05f * c.width));
    wheel->setPosition(0.5f * w.width, 0.65f * w.height);
    wheel->setOpacity(0);
    addChild(wheel, 1);
    engine::Action* turn = turnForever(kSlowTurnSeconds);
    // The tag lets didFinisheVideoWatch find this turn and replace it with the fast one.
    turn->setTag(kWheelTurnTag);
    wheel->runAction(turn);

    const engine::Size hub = wheel->getContentSize();
    const float radius = 0.185f * c.width;
    constexpr float kPi = 3.14159265358979f;
    for (int i = 0; i < ContinuePrizes::kBallCount; ++i) {
        Ball* ball = Ball::create();
        // A ball that cannot be made leaves a gap in the ring and is not listed, so `balls` may
        // hold fewer than kBallCount entries but never a null.
        if (!ball) continue;
        ball->setScale(scaleToWidth(ball, 0.08f * c.width));
        const float angle = static_cast<float>(i) * (2.f * kPi / ContinuePrizes::kBallCount);
        // Sine for x and cosine for y put ball 0 straight above the hub and the next ones
        // clockwise from it. Child positions count from the hub's corner, so half its size is
        // added to centre the ring.
        ball->setPosition(radius * std::sin(angle) + 0.5f * hub.width,
                          radius * std::cos(angle) + 0.5f * hub.height);
        wheel->addChild(ball);
        balls.push_back(ball);
    }
}

void ContinueLayer::fillWheelWithPrizes()
{
    // The stored best score picks the tier, and the tier decides what is drawn. Prizes are dealt
    // to the balls by index, and the loop ends with the shorter of the two lists.
    const int tier = ContinuePrizes::tierForBestScore(Game::getScore(0));
    const ContinuePrizes::Wheel prizes = ContinuePrizes::draw(tier);
    for (std::size_t i = 0; i < balls.size() && i < prizes.size(); ++i) {
        Ball* ball = balls[i];
        ball->setLevel(prizes[i].level);
        ball->update_ui_by_level();
        ball->setBallCount(prizes[i].count);
        // Enough for any 32-bit int: the longest, -2147483648, takes 11 characters and the
        // terminator.
        char text[16];
        std::snprintf(text, sizeof text, "%i", prizes[i].count);
        ball->getCountLabel()->setString(text);
    }
}

float ContinueLayer::arrowRestScale()
{
    // Depends on the arrow's unscaled size, so it gives the same value in the middle of a pulse.
    return scaleToWidth(arrow, 0.07f * containerSize().width);
}

void ContinueLayer::startArrowPulse()
{
    const float scale = arrowRestScale();
    // Back to the rest scale first, because the pulse returns to that value at the end of each
    // round.
    arrow->setScale(scale);
    arrow->runAction(pulseForever(0.2f, scale, 1.25f * scale));
}

void ContinueLayer::animateOnEnter() {}

void ContinueLayer::animateOnExit(const std::function<void()>& /*callback*/) {}

void ContinueLayer::didSelectPlay()
{
    // From here the owner has to call didFinisheVideoWatch to move the screen on, as the countdown
    // is gone and both buttons are hidden.
    can_leave = false;
    waiting_for_video = true;
    // Stopping the bar also drops its end, so the timer can no longer decline for
    // a player who is waiting for the video.
    timerBar->stopAllActions();
    timerBar->setVisible(false);
    for (SPButton* button : {playButton, noThanksButton}) {
        button->setActive(false);
        button->setVisible(false);
    }
    loadingIcon1->setVisible(true);
    loadingIcon2->setVisible(true);
    loadingLabel->setVisible(true);
}

// Turns the waiting screen into the shooting one. Meant to run once per screen, since each call
// adds another hint label.
void ContinueLayer::didFinisheVideoWatch()
{
    const engine::Size w = layerSize();
    const engine::Size c = containerSize();

    loadingIcon1->setVisible(false);
    loadingIcon2->setVisible(false);
    loadingLabel->setVisible(false);
    waiting_for_video = false;
    // Opens the gate in onTouchBegan; until then taps do not shoot.
    shooting_enabled = true;

    for (engine::Node* node : std::initializer_list<engine::Node*>{
             playButton->getContentSprite(), noThanksButton->getContentSprite(), title, line, subtitle})
        node->runAction(engine::FadeTo::create(kQuickFadeSeconds, 0));

    arrow->setVisible(true);

    // shoot and arrowMissed use this label without a null check, which holds because
    // shooting_enabled is set only in this method.
    shootHint = engine::Label::createWithTTF("TAP TO SHOOT", kBoldFont, 0.0375f * w.height);
    shootHint->setHorizontalAlignment(engine::TextHAlignment::CENTER);
    shootHint->setAnchorPoint(Vec2(0.5f, 0.5f));
    shootHint->setPosition(0.5f * w.width, 0.5f * w.height - 0.325f * c.height);
    shootHint->setColor(engine::Color3B(123, 123, 123));
    addChild(shootHint);

    // The slow turn must go first, or both would add up: 60 degrees a second and about 131 would
    // make 191. RotateBy works from the present angle, so the wheel speeds up without a jump.
    wheel->stopActionByTag(kWheelTurnTag);
    engine::Action* turn = turnForever(kFastTurnSeconds);
    turn->setTag(kWheelTurnTag);
    wheel->runAction(turn);
}

bool ContinueLayer::onTouchBegan(engine::Touch* /*touch*/, engine::Event* /*event*/)
{
    // One arrow at a time: `shot` stays set during the flight, is cleared by a miss and remains
    // set after a hit, so only one prize can be won. The method returns true even for a tap that
    // does nothing.
    if (shooting_enabled && !shot) shoot();
    return true;
}

void ContinueLayer::shoot()
{
    shot = true;
    SoundDirector::playSound(SOUND_ARROW_FLY);
    shootHint->stopAllActions();
    shootHint->runAction(engine::FadeTo::create(kQuickFadeSeconds, 0));

    // Ends the pulse, which would otherwise keep changing the box that update tests; at the rest
    // scale each shot flies with the same size.
    arrow->stopAllActions();
    arrow->setScale(arrowRestScale());
    // Straight up and past the top edge: on a layer 1000 high the arrow goes from 300 to 1100,
    // through the wheel centred at 650.
    const Vec2 target(arrow->getPositionX(), 1.1f * layerSize().height);
    arrow->runAction(
        engine::Sequence::create({engine::EaseIn::create(engine::MoveTo::create(0.35f, target), 1.25f),
                                  engine::CallFunc::create([this] { arrowMissed(); })}));
}

void ContinueLayer::arrowMissed()
{
    // A hit stops the arrow's actions, so only a shot that went past every ball
    // ends here. Without a way back the player would be stuck on this screen.
    if (hit) return;
    // Permits the next tap to shoot and stops the hit test in update until then.
    shot = false;
    const engine::Size w = layerSize();
    arrow->setPosition(0.5f * w.width, 0.3f * w.height);
    startArrowPulse();
    shootHint->stopAllActions();
    shootHint->runAction(engine::FadeTo::create(kQuickFadeSeconds, 255));
}

void ContinueLayer::update(float /*dt*/)
{
    // There is nothing to turn or test before buildWheel has run.
    if (!wheel) return;
    // Counter-turned, the balls and their numbers stay upright while the wheel turns.
    for (Ball* ball : balls) ball->setRotation(-wheel->getRotation());

    // Balls are tested only while an arrow is in flight.
    if (hit || !shot) return;
    const engine::Rect arrowBox = arrow->getBoundingBox();
    for (Ball* ball : balls) {
        // A ball's position is in the turning wheel's own coordinates. Going through world space
        // brings it into the layer's, where the arrow's box is measured.
        const Vec2 centre = convertToNodeSpace(wheel->convertToWorldSpace(ball->getPosition()));
        // The circle is somewhat smaller than the ball's box: a box 100 wide gives a radius of 40,
        // not 50, so grazing its edge is not a hit.
        if (rectTouchesCircle(arrowBox, centre, 0.4f * ball->getBoundingBox().size.width)) {
            hitBall(ball);
            // With `hit` set and the loop left, a single ball wins even if the arrow touches two;
            // the one earlier in the list is taken.
            hit = true;
            break;
        }
    }
}

void ContinueLayer::hitBall(Ball* ball)
{
    arrow->stopAllActions();
    arrow->runAction(engine::FadeTo::create(0.25f, 0));

    SoundDirector::playSound(SOUND_ARROW_HIT_BALL);
    engine::Sprite* burst = engine::Sprite::create("circle_0.png");
    const engine::Size size = ball->getContentSize();
    burst->setScale(scaleToWidth(burst, size.width));
    burst->setPosition(0.5f * size.width, 0.5f * size.height);
    burst->setOpacity(100);
    burst->setColor(ball->getColor());
    // As a child of the ball the burst follows it round the wheel, so its size and position are
    // given in the ball's unscaled coordinates. It removes itself after 0.75 seconds.
    ball->addChild(burst);
    burst->runAction(engine::Sequence::create(
        {engine::Spawn::create({engine::ScaleBy::create(0.75f, 2.f), engine::FadeTo::create(0.75f, 0)}),
         engine::RemoveSelf::create()}));

    // The jump to 1.75 is meant as it stands: the ball pops large, then settles
    // into a pulse around its own size.
    const float scale = ball->getScale();
    ball->setScale(1.75f);
    ball->runAction(pulseForever(0.5f, 1.75f * scale, 1.5f * scale));

    for (Ball* other : balls) {
        if (other == ball) continue;
        other->setOpacity(kDimmedOpacity);
        other->getCountLabel()->setOpacity(kDimmedOpacity);
    }

    // Runs on the layer, which owns the wheel and through it the ball, so both captured pointers
    // are still good when the wait ends.
    runAction(engine::Sequence::create({engine::DelayTime::create(kPrizeShowSeconds),
                                        engine::CallFunc::create([this, ball] { flyPrize(ball); })}));
}

void ContinueLayer::flyPrize(Ball* ball)
{
    const engine::Size w = layerSize();
    const engine::Size c = containerSize();

    // Tells the owner which ball won before the flight begins. This callback must leave the screen
    // in place, because the rest of the method still uses the layer and the ball.
    if (const auto callback = prizeChosenCallback) callback(ball);
    SoundDirector::playSound(SOUND_CHANCE_BALL_FLY);
    getBg()->runAction(engine::FadeTo::create(0.5f, 0));

    ball->setVisible(false);
    for (Ball* each : balls) fadeBallAndCount(each, kQuickFadeSeconds, 0);

    // A new ball flies in place of the winner, which belongs to the wheel and would keep being
    // carried round by it. The copy is a child of the layer with the same level and count.
    Ball* prize = Ball::create();
    if (!prize) return;
    prize->setScale(ball->getBoundingBox().size.width / ball->getContentSize().width);
    // The same conversion as in update, so the copy appears exactly where the winner was.
    prize->setPosition(convertToNodeSpace(wheel->convertToWorldSpace(ball->getPosition())));
    prize->setLevel(ball->getLevel());
    prize->update_ui_by_level();
    prize->setBallCount(ball->getBallCount());
    char text[16];
    std::snprintf(text, sizeof text, "%i", ball->getBallCount());
    prize->getCountLabel()->setString(text);
    prize->getCountLabel()->runAction(engine::FadeTo::create(0.5f, 0));
    // Above the wheel at 1 and the arrow at 2.
    addChild(prize, kPrizeZOrder);

    const Vec2 top(0.5f * w.width, 0.5f * w.height + 0.425f * c.height);
    // The group lasts as long as its longest part, the 0.75-second move, although the shrinking
    // ends after 0.5. Hiding the prize and telling the owner therefore come 2.75 seconds after the
    // hit.
    prize->runAction(engine::Sequence::create(
        {engine::Spawn::create(
             {engine::EaseElasticOut::create(engine::MoveTo::create(kPrizeFlightSeconds, top), 1.5f),
              engine::ScaleTo::create(0.5f, scaleToWidth(prize, 0.04f * c.width))}),
         engine::Hide::create(), engine::CallFunc::create([this, prize] {
             // The owner removes this screen from inside, prize and all.
             const engine::RefPtr<Ball> keep(prize);
             // Copied for the same reason as the timer's callback, while `keep` holds the prize
             // until the call returns.
             const auto callback = prizeCallback;
             if (callback) callback(prize);
         })}));
}
