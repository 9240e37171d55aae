#include "host/autoplay_player.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/gl_view.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "game/app/game_scene.h"
#include "game/gameplay/ball.h"
#include "game/gameplay/bounce_platform.h"
#include "game/gameplay/gameplayb2d.h"
#include "game/screens/continue_layer.h"
#include "game/screens/exit_layer.h"
#include "game/screens/game_over_layer.h"
#include "game/screens/pause_layer.h"
#include "game/screens/settings_layer.h"
#include "game/screens/tutorial_layer.h"
#include "game/shop/shop_layer.h"
#include "game/ui/sp_button.h"
#include "host/sdl_input.h"

namespace {

using engine::Vec2;

constexpr int kFinger = SdlInput::kMouseTouchId;
constexpr float kPtm = SPPhysicsLayer::PTM_RATIO;
// A quick finger: at most this share of the screen's width a frame.
constexpr float kMaxMoveShare = 0.05f;
// Where the bounce is aimed: a little right of the catcher's middle, above its
// centre, so the ball drops in rather than glancing off its near rim.
constexpr float kMouthRightShare = 0.2f;
constexpr float kMouthUpShare = 0.35f;

// Folds x into [left, right] as the side walls bounce a ball back.
float reflect(float x, float left, float right)
{
    const float width = right - left;
    // Without any width there is nothing to fold into, and fmod by zero would give NaN.
    if (width <= 0.f) return x;
    // The path repeats every two widths, once out and once back. Between 0 and 100, x = 130 folds
    // to 200 - 130 = 70, and x = -30 becomes 170 and folds to 30.
    float t = std::fmod(x - left, 2.f * width);
    if (t < 0.f) t += 2.f * width;
    return left + (t <= width ? t : 2.f * width - t);
}

// The first time after now at which y(t) = y0 + vy t + g t^2 / 2 comes down to `level`.
bool timeToFallTo(float y0, float vy, float g, float level, float& t)
{
    if (g >= 0.f) return false;
    const float a = 0.5f * g;
    const float c = y0 - level;
    const float disc = vy * vy - 4.f * a * c;
    // A negative discriminant means the ball peaks below the level and never crosses it.
    if (disc < 0.f) return false;
    // As a is negative, subtracting the root gives the later crossing, the one on the way down.
    // From 100 at rest with g = -200 and level 0, disc is 40000 and t = -200 / -200 = 1.
    t = (-vy - std::sqrt(disc)) / (2.f * a);
    return t > 0.f;
}

}  // namespace

Gameplayb2d* AutoplayPlayer::findGameplay()
{
    GameScene* main = GameScene::getRunning();
    return main ? main->getGameplay() : nullptr;
}

// Of the balls that can be met, the one with the smallest arrival time is kept. The physics world
// works in metres, so gravity and velocities are multiplied by kPtm to match sprite positions in
// points.
AutoplayPlayer::Aim AutoplayPlayer::aim(Gameplayb2d& layer)
{
    Aim best;
    const BouncePlatform* platform = layer.getPlatform();
    const SPPhysicsSprite* catcher = layer.getCatcher();
    if (!platform || !catcher) return best;

    const engine::Size size = layer.getContentSize();
    const engine::Size box = layer.getContainer()->getContentSize();
    const float g = layer.getWorld()->GetGravity().y * kPtm;
    const float left = size.width / 2.f - box.width / 2.f;
    const float right = size.width / 2.f + box.width / 2.f;
    // The catcher's left edge is the right-hand limit both for landing points and for the
    // platform.
    const float reach = catcher->getPositionX() - catcher->getBoundingBox().size.width / 2.f;
    const float width = platform->getContentSize().width;
    const float half = width / 2.f + platform->getContentSize().height / 2.f;

    for (const auto& ball : layer.getBalls()) {
        // The prediction holds only for a ball that the physics moves freely, so disabled,
        // non-dynamic, tunnelled, sprite-led and removed balls are passed over.
        const b2Body* body = ball->getBody();
        if (!body || !body->IsEnabled() || body->GetType() != b2_dynamicBody || ball->getInTunnel() ||
            ball->body_follows_sprite || ball->getRemove_from_array() || ball->getIs_removed())
            continue;
        const float radius = ball->getBoundingBox().size.width / 2.f;
        // The height of the ball's centre when its underside meets the platform's top; a ball
        // already below it is skipped.
        const float level = platform->getPositionY() + platform->getContentSize().height / 2.f + radius;
        const Vec2 p = ball->getPosition();
        if (p.y < level) continue;
        const b2Vec2 v = body->GetLinearVelocity();
        const float vx = v.x * kPtm;
        const float vy = v.y * kPtm;
        float t = 0.f;
        if (!timeToFallTo(p.y, vy, g, level, t)) continue;
        if (best.found && t >= best.eta) continue;
        // The ball's centre turns back one radius short of each wall, so the walls are moved in by
        // that much before folding.
        const float x = reflect(p.x + vx * t, left + radius, right - radius);
        if (x > reach) continue;

        // After the bounce it rises as fast as it fell; pick the push along the bar
        // that lands it in the catcher's mouth.
        const float riseSpeed = -(vy + g * t);
        const engine::Size catcherSize = catcher->getBoundingBox().size;
        const Vec2 mouth(catcher->getPositionX() + kMouthRightShare * catcherSize.width,
                         catcher->getPositionY() + kMouthUpShare * catcherSize.height);
        float flight = 0.f;
        // Stays at the right end, before the clamp below, when the bounce cannot rise to the
        // mouth's height.
        float along = 1.f;
        if (timeToFallTo(level, riseSpeed, g, mouth.y, flight)) {
            const float needed = (mouth.x - x) / flight;  // points per second
            const float push = 0.005f * box.width;        // metres per second at the bar's right end
            // The share of the bar, from 0 at its left end to 1 at its right, whose push makes up
            // the sideways speed still lacking.
            along = (needed - vx) / kPtm / push;
        }
        along = std::clamp(along, 0.05f, 0.95f);
        // Puts the ball at that share of the bar. With x = 200, a width of 100 and a share of 0.75
        // the centre goes to 175, so the left end is at 125 and the ball meets the bar 75 along.
        float target = x + width / 2.f - along * width;
        // std::clamp needs its lower bound not to exceed the upper, so the space between wall and
        // catcher has to hold the bar and its margin.
        target = std::clamp(target, left + half, reach - half);
        best.found = true;
        best.eta = t;
        best.platformX = target;
    }
    return best;
}

// The first screen found wins, so the order of these checks decides which is handled when several
// are open. Each screen's branch lifts the finger first, which ends a drag left over from the
// field.
void AutoplayPlayer::play()
{
    GameScene* main = GameScene::getRunning();
    if (!main || main->getLoadingLayer()) {
        lift();
        framesOn("waiting");
        return;
    }
    if (ExitLayer* exit = main->getExitLayer()) {
        lift();
        if (framesOn("exit") >= kReadFrames) tap(exit->noButton);
        return;
    }
    if (TutorialLayer* tutorial = main->getTutorialLayer()) {
        lift();
        if (framesOn("tutorial") >= kReadFrames) tap(tutorial->gotItButton);
        return;
    }
    if (SettingsLayer* settings = main->getSettingsLayer()) {
        lift();
        if (framesOn("settings") >= kReadFrames) tap(settings->getBackButton());
        return;
    }
    if (ShopLayer* shop = main->getShopLayer()) {
        lift();
        if (framesOn("shop") >= kReadFrames) tap(shop->getBackButton());
        return;
    }
    if (ContinueLayer* offer = main->getContinueLayer()) {
        lift();
        // The offer goes through stages, each counted under its own name so that a new stage
        // starts with a full wait.
        if (offer->getCan_leave()) {
            if (framesOn("continue offer") >= kReadFrames) tap(offer->getPlayButton());
        } else if (offer->isShootingEnabled() && !offer->isShot()) {
            // Lets the wheel turn a while, as a player picking a moment would.
            const engine::Size win = engine::Director::getInstance()->getWinSize();
            if (framesOn("continue wheel") >= kWheelFrames) tapAt(Vec2(win.width / 2.f, win.height / 2.f));
        } else {
            framesOn("continue video");
        }
        return;
    }
    if (GameOverLayer* over = main->getGameOverLayer()) {
        lift();
        if (framesOn("game over") >= kGameOverFrames) tap(over->playButton);
        return;
    }
    if (PauseLayer* pause = main->getPauseLayer()) {
        lift();
        // Resumed once; then the screen fades out on its own.
        if (!pause->getTouchBlock()) {
            framesOn("resuming");
        } else if (framesOn("paused") >= kReadFrames) {
            tap(pause->resumeButton);
        }
        return;
    }
    Gameplayb2d* layer = main->getGameplay();
    if (!layer || !layer->getPlatform() || layer->getState().is_game_over) {
        lift();
        return;
    }
    framesOn("field");
    playField(*layer);
}

// The first frame on a screen counts as 1, so a limit of 45 is met on the 45th frame in a row.
int AutoplayPlayer::framesOn(const std::string& screen)
{
    if (screen != screen_) {
        screen_ = screen;
        screenFrames_ = 0;
    }
    return ++screenFrames_;
}

void AutoplayPlayer::playField(Gameplayb2d& layer)
{
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    // Outside the strips along the top and bottom, where a touch reaches the field.
    const Vec2 middle(win.width / 2.f, 0.3f * win.height);
    // The first frame only puts the finger down; dragging starts with the next.
    if (!down_) {
        press(middle);
        return;
    }

    const Aim target = aim(layer);
    if (!target.found) return;
    const float platformX = layer.convertToWorldSpace(layer.getPlatform()->getPosition()).x;
    const float targetX = layer.convertToWorldSpace(Vec2(target.platformX, 0.f)).x;
    const float maxMove = kMaxMoveShare * win.width;
    // The finger moves by the distance the platform still has to go, not to the platform's own
    // place. On a screen 600 wide the limit is 30, so a gap of 90 takes at least three frames.
    const float move = std::clamp(targetX - platformX, -maxMove, maxMove);
    const float next = finger_.x + move;
    // Out of room on the screen: lift the finger and put it down again in the middle.
    if (next < 0.02f * win.width || next > 0.98f * win.width) {
        lift();
        return;
    }
    moveTo(Vec2(next, finger_.y));
}

void AutoplayPlayer::tap(SPButton* button)
{
    // A button that cannot take the tap leaves the frame count alone, so the next frame tries
    // again.
    if (!button || !button->isActive() || !button->isVisible() || !button->getParent()) return;
    const engine::Rect box = button->getBoundingBox();
    // The bounding box is in the parent's coordinates, so it is the parent that converts its
    // middle to world space.
    tapAt(button->getParent()->convertToWorldSpace(Vec2(box.getMidX(), box.getMidY())));
}

void AutoplayPlayer::tapAt(const Vec2& world)
{
    // press() ignores a finger that is already down, so any drag has to end first.
    lift();
    press(world);
    lift();
    screenFrames_ = 0;
}

void AutoplayPlayer::press(const Vec2& world)
{
    if (down_) return;
    input_.touchDown(kFinger, SdlInput::framePixelOf(world));
    finger_ = world;
    down_ = true;
}

void AutoplayPlayer::moveTo(const Vec2& world)
{
    if (!down_) return;
    input_.touchMove(kFinger, SdlInput::framePixelOf(world));
    finger_ = world;
}

void AutoplayPlayer::lift()
{
    if (!down_) return;
    input_.touchUp(kFinger, SdlInput::framePixelOf(finger_));
    down_ = false;
}
