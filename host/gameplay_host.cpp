/*
 * Connects the game to the desktop program through callbacks that share one host object. Before a
 * frame, the autoplay player, if there is one, acts ahead of the keyboard and pad controls; after
 * it, the host updates its tallies from the running scene. The report mixes those tallies with
 * values read straight from the game.
 */
#include "host/gameplay_host.h"

#include "game/app/game.h"
#include "game/app/game_application.h"
#include "game/app/game_scene.h"
#include "game/gameplay/gameplayb2d.h"
#include "host/autoplay_player.h"
#include "host/desktop_app.h"
#include "host/game_controls.h"
#include "host/game_screen_state.h"

std::shared_ptr<GameplayHost> GameplayHost::configure(DesktopApp& app)
{
    // The callbacks below hold copies of this pointer, so the host lives while the app keeps them;
    // the host holds just a reference back.
    auto host = std::make_shared<GameplayHost>(app);
    app.setApplicationFactory([host](DesktopApp&) { return std::make_unique<GameApplication>(); });
    app.setFrameInput([host](std::uint64_t frame) { host->before_frame(frame); });
    app.setFrameDone([host](std::uint64_t frame) { host->after_frame(frame); });
    app.setReportFields([host](FrameReport& report) {
        Gameplayb2d* layer = AutoplayPlayer::findGameplay();
        report.setField("score", layer ? layer->getScore() : 0);
        report.setField("best", Game::getScore(0));
        report.setField("coins", Game::getCoins());
        report.setField("balls_in_play", layer ? static_cast<int>(layer->getBalls().size()) : 0);
        report.setField("lost_balls", layer ? static_cast<int>(layer->getLostBalls().size()) : 0);
        report.setField("game_over", layer ? layer->getState().is_game_over : false);
        report.setField("games_over", host->gamesOver_);
        report.setField("scores", FrameReport::Numbers(host->scores_));
        report.setField("screen", GameScreenState::screen());
        report.setField("overlays", FrameReport::Names(GameScreenState::overlays()));
        report.setField("first_score_frame", static_cast<std::int64_t>(host->firstScoreFrame_));
        report.setField("autoplay", static_cast<bool>(host->autoplay_));
    });
    return host;
}

void GameplayHost::window_will_close()
{
    if (GameScene* main = GameScene::getRunning()) main->pause_game_on_system_requare();
}

GameplayHost::GameplayHost(DesktopApp& app) : app_(app)
{
    if (app_.getOptions().isAutoplay()) autoplay_ = std::make_unique<AutoplayPlayer>(app_.getInput());
    controls_ = std::make_unique<GameControls>(app_.getInput());
}

// Defined here because unique_ptr needs the complete player and controls types to delete them, and
// the header only declares them.
GameplayHost::~GameplayHost() = default;

void GameplayHost::before_frame(std::uint64_t /*frame*/)
{
    if (autoplay_) autoplay_->play();
    controls_->play();
}

void GameplayHost::after_frame(std::uint64_t frame)
{
    const GameScene* main = GameScene::getRunning();
    const Gameplayb2d* layer = main ? main->getGameplay() : nullptr;
    if (layer && firstScoreFrame_ == 0 && layer->getScore() > 0) firstScoreFrame_ = frame;
    // Each game that ends opens its own game-over screen once; a restart builds a new
    // scene without one.
    const bool shown = main && main->getGameOverLayer();
    // Counts the change from hidden to shown: a screen open from frame 500 to 620 adds one game,
    // at 500. Pushing 0 without a layer keeps scores_ and gamesOver_ in step.
    if (shown && !gameOverShown_) {
        ++gamesOver_;
        scores_.push_back(layer ? layer->getScore() : 0);
    }
    gameOverShown_ = shown;
}
