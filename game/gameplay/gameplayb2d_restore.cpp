// Bringing a saved game back onto a freshly prepared gameplay layer.
#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "game/gameplay/ball.h"
#include "game/gameplay/gameplayb2d.h"
#include "game/gameplay/gameplayb2d_delegate.h"
#include "game/storage/game_save_manager.h"

namespace {

// A share or chance read from the file: one the game cannot have had (not a
// number, out of range) becomes the nearest it can.
float within(float value, float low, float high, float fallback)
{
    if (!std::isfinite(value)) return fallback;
    return std::clamp(value, low, high);
}

// The chances only grow between power-ups, a little every few seconds; this is
// beyond what any game reaches, and far from float's end.
constexpr float kMostChance = 1e6f;

// A saved game is a file a player may edit: every value is brought back within
// what play could have made of it, so that the rules never start beyond their ends.
SavedLevelInfo playable(SavedLevelInfo info)
{
    const GameplayDataModel start;
    info.score = std::max(info.score, 0);
    info.balls_lost = std::max(info.balls_lost, 0);
    info.balls_lost_times = std::clamp(info.balls_lost_times, 0, Gameplayb2d::kMaxShrinks);
    info.platform_scale_percents = within(info.platform_scale_percents, Gameplayb2d::kNarrowestLossShare,
                                          Gameplayb2d::kStartPlatformShare, Gameplayb2d::kStartPlatformShare);
    info.percents_for_levelup =
        within(info.percents_for_levelup, 0.f, kMostChance, start.percents_for_levelup);
    info.percents_for_enlarge =
        within(info.percents_for_enlarge, 0.f, kMostChance, start.percents_for_enlarge);
    info.percents_for_clone_balls =
        within(info.percents_for_clone_balls, 0.f, kMostChance, start.percents_for_clone_balls);
    return info;
}

// The saved balls to bring back: the first kMaxRestoredBalls in play and the
// newest kMaxLostBodies lost ones, in the saved order, each at a level that exists.
std::vector<engine::RefPtr<Ball>> restorable(const std::vector<engine::RefPtr<Ball>>& saved)
{
    std::size_t inPlay = 0, lost = 0;
    for (const auto& ball : saved) (ball->getIsGameover() ? lost : inPlay) += 1;
    std::size_t lostToSkip = lost > Gameplayb2d::kMaxLostBodies ? lost - Gameplayb2d::kMaxLostBodies : 0;
    if (inPlay > Gameplayb2d::kMaxRestoredBalls || lostToSkip > 0)
        engine::log("saved game: %zu balls in play and %zu lost ones; only %zu and %zu of them come back",
                    inPlay, lost, std::min(inPlay, Gameplayb2d::kMaxRestoredBalls),
                    std::min(lost, Gameplayb2d::kMaxLostBodies));

    std::vector<engine::RefPtr<Ball>> kept;
    std::size_t inPlayKept = 0;
    for (const auto& ball : saved) {
        if (ball->getIsGameover()) {
            if (lostToSkip > 0) {
                --lostToSkip;
                continue;
            }
        } else if (++inPlayKept > Gameplayb2d::kMaxRestoredBalls) {
            continue;
        }
        ball->setLevel(std::clamp(ball->getLevel(), 0, Ball::kMaxLevel));
        ball->tunnel_slot = std::max(ball->tunnel_slot, 0);
        kept.push_back(ball);
    }
    return kept;
}

}  // namespace

void Gameplayb2d::game_load_from_save()
{
    const std::shared_ptr<GameSaveManager> saves = GameSaveManager::getInstance();
    const std::vector<engine::RefPtr<Ball>> saved = restorable(saves->game_get_saved_balls());
    const engine::Size size = getContentSize();
    const engine::Size box = container_size();

    for (const auto& ball : saved) {
        engine::Vec2 point(
            engine::random::real(size.width / 2.f - 0.3f * box.width, size.width / 2.f + 0.3f * box.width),
            engine::random::real(0.98f * box.height, box.height));
        if (ball->getIsGameover()) {
            // It lies on the floor again, with the other lost balls.
            if (floor) point.y = floor->getPositionY() + floor->getContentSize().height / 2.f;
            lostBalls.push_back(ball);
        } else {
            balls.push_back(ball);
            if (ball->getInTunnel()) {
                // Back outside, near the top in the middle: it falls in again.
                point = engine::Vec2(engine::random::real(size.width / 2.f - 0.05f * box.width,
                                                          size.width / 2.f + 0.05f * box.width),
                                     engine::random::real(0.965f * box.height, 0.975f * box.height));
                ball->setDoorActive(false);
                ball->setInTunnel(false);
                ball->setCanFireFromTunnel(false);
            }
        }
        ball->setPosition(point);
        addChild(ball.get(), 0, Ball::kTag);
        const float scale = 0.04f * box.width / ball->getContentSize().width;
        ball->setScale(scale);
        ball->setDefault_scale(scale);
        if (ball->getIsGameover()) ball->setDefault_bits(Ball::kMaskLost);
        ball->prepare(world.get());
        ball->update_ui_by_level();
        if (ball->getIs_large()) ball->set_large_size(true, false);
    }

    const SavedLevelInfo info = playable(saves->getDataModel()->get_saved_level_info());
    state.Score = info.score;
    state.must_be_minimal_platform = info.must_be_minimal_platform;
    state.percents_for_levelup = info.percents_for_levelup;
    state.percents_for_enlarge = info.percents_for_enlarge;
    state.percents_for_clone_balls = info.percents_for_clone_balls;
    state.balls_lost = info.balls_lost;
    state.platform_scale_percents = info.platform_scale_percents;
    state.balls_lost_times = info.balls_lost_times;
    state.played_continue = info.played_continue;

    refresh_platform_on_ball_lost(true);
    if (delegate) delegate->gameplay_score_didchange(state.Score);
}
