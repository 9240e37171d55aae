#include "host/gameplay_host.h"

#include "game/app/game.h"
#include "game/gameplay/gameplayb2d.h"
#include "host/autoplay_player.h"
#include "host/desktop_app.h"
#include "host/gameplay_application.h"
#include "host/gameplay_start_scene.h"

void GameplayHost::configure(DesktopApp& app)
{
    auto host = std::make_shared<GameplayHost>(app);
    app.setApplicationFactory([host](DesktopApp&) { return std::make_unique<GameplayApplication>(); });
    app.setFrameInput([host](std::uint64_t frame) { host->on_frame(frame); });
    app.setReportFields([host](FrameReport& report) {
        Gameplayb2d* layer = AutoplayPlayer::findGameplay();
        report.setField("score", layer ? layer->getScore() : 0);
        report.setField("best", Game::getScore(0));
        report.setField("coins", Game::getCoins());
        report.setField("balls_in_play", layer ? static_cast<int>(layer->getBalls().size()) : 0);
        report.setField("lost_balls", layer ? static_cast<int>(layer->getLostBalls().size()) : 0);
        report.setField("game_over", layer ? layer->getState().is_game_over : false);
        report.setField("games_over", host->gamesOver_);
        report.setField("first_score_frame", static_cast<std::int64_t>(host->firstScoreFrame_));
        report.setField("autoplay", static_cast<bool>(host->autoplay_));
    });
}

void GameplayHost::window_will_close()
{
    if (GameplayStartScene* scene = GameplayApplication::runningStartScene()) scene->save_progress();
}

GameplayHost::GameplayHost(DesktopApp& app) : app_(app)
{
    if (app_.getOptions().isAutoplay()) autoplay_ = std::make_unique<AutoplayPlayer>(app_.getInput());
}

GameplayHost::~GameplayHost() = default;

void GameplayHost::on_frame(std::uint64_t frame)
{
    if (Gameplayb2d* layer = AutoplayPlayer::findGameplay()) {
        if (firstScoreFrame_ == 0 && layer->getScore() > 0) firstScoreFrame_ = frame;
        const bool over = layer->getState().is_game_over;
        if (over && !wasOver_) ++gamesOver_;
        wasOver_ = over;
    }
    if (autoplay_) autoplay_->play();
}
