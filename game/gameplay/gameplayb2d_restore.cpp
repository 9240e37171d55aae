// Bringing a saved game back onto a freshly prepared gameplay layer.
#include "engine/base/random.h"
#include "game/gameplay/ball.h"
#include "game/gameplay/gameplayb2d.h"
#include "game/gameplay/gameplayb2d_delegate.h"
#include "game/storage/game_save_manager.h"

void Gameplayb2d::game_load_from_save()
{
    const std::shared_ptr<GameSaveManager> saves = GameSaveManager::getInstance();
    const std::vector<engine::RefPtr<Ball>> saved = saves->game_get_saved_balls();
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

    const SavedLevelInfo info = saves->getDataModel()->get_saved_level_info();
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
