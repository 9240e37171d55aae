// The commands the buttons, the overlays, the video service and the game
// services send back to the main scene.
#include <string>

#include "engine/action/actions.h"
#include "engine/io/user_default.h"
#include "engine/platform/open_url.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "game/app/game.h"
#include "game/app/game_over_analytics.h"
#include "game/app/game_scene.h"
#include "game/app/space_director.h"
#include "game/gameplay/ball.h"
#include "game/gameplay/gameplayb2d.h"
#include "game/platform/ad_manager.h"
#include "game/platform/analytics_logger.h"
#include "game/platform/game_services_client.h"
#include "game/platform/platform_manager.h"
#include "game/platform/sound_director.h"
#include "game/recording/share_square.h"
#include "game/screens/additional_balls_button.h"
#include "game/screens/continue_layer.h"
#include "game/screens/game_over_layer.h"
#include "game/screens/hud_layer.h"
#include "game/screens/pause_layer.h"
#include "game/screens/settings_layer.h"
#include "game/screens/tutorial_layer.h"
#include "game/shop/shop_layer.h"
#include "game/storage/game_save_manager.h"
#include "game/storage/sp_user_default.h"
#include "game/ui/sp_button.h"

namespace {

constexpr const char* kConnectedKey = "gplayconnected";
// The video's report waits this long before it touches the screens, so the game
// has its sound and frame loop back when the reward shows.
constexpr float kVideoReportDelay = 0.25f;
constexpr float kGearFadeIn = 0.125f;
constexpr float kGearFadeOut = 0.175f;
constexpr int kExtraBallsReward = 10;

// Tells whether a sign-in has ever been reported and stored, not whether the connection is up now.
bool isConnected()
{
    return SPUserDefault::getInstance()->getBoolForKey(kConnectedKey, false);
}

}  // namespace

void GameScene::didSelect_gameplay_pause()
{
    if (!gameplay || gameplay->getState().is_game_over) return;
    if (!gameplay->getState().is_paused) saveGameProgress();
    gameplay->on_pause();

    // A pause screen on its way out (the app left during its fade) makes way for a new one.
    if (pauseLayer && !pauseLayer->getTouchBlock()) dismiss(pauseLayer);
    if (!pauseLayer) {
        pauseLayer = PauseLayer::create();
        if (pauseLayer) {
            if (pauseLayer->leaderboardsButton)
                pauseLayer->leaderboardsButton->setVoidTouchDownCallback(
                    [this] { didSelect_pause_leaderboards(); });
            if (pauseLayer->restartButton)
                pauseLayer->restartButton->setVoidTouchDownCallback([this] { didSelect_pause_restart(); });
            if (pauseLayer->resumeButton)
                pauseLayer->resumeButton->setVoidTouchDownCallback([this] { didSelect_pause_continue(); });
            addChild(pauseLayer, kZPause);
            pauseLayer->animateOnEnter();
        }
    }

    const int score = gameplay->getScore();
    if (score >= Game::getScore(0)) Game::setScore(score, 0);

    if (settingsButton) {
        settingsButton->setVisible(!settingsLayer);
        if (settingsLayer) gearHiddenBySettings = true;
        engine::Sprite* content = settingsButton->getContentSprite();
        content->setOpacity(0);
        content->stopAllActions();
        SPButton* gear = settingsButton;
        content->runAction(
            engine::Sequence::create(engine::FadeTo::create(kGearFadeIn, 255),
                                     engine::CallFunc::create([gear] { gear->setActive(true); }), nullptr));
    }
}

void GameScene::didSelect_pause_continue()
{
    // Only once per pause screen: a second tap or key while it fades out changes nothing.
    if (!pauseLayer || !pauseLayer->getTouchBlock()) return;
    PauseLayer* leaving = pauseLayer;
    leaving->setTouchBlock(false);
    leaving->animateOnExit([this, leaving] {
        // A new pause screen may have taken its place in the meantime; it stays.
        if (pauseLayer != leaving) return;
        dismiss(pauseLayer);
        if (gameplay) gameplay->on_resume();
        if (settingsButton) settingsButton->setVisible(false);
        gearHiddenBySettings = false;
    });
    if (settingsButton) {
        settingsButton->setActive(false);
        engine::Sprite* content = settingsButton->getContentSprite();
        content->stopAllActions();
        content->runAction(engine::FadeTo::create(kGearFadeOut, 0));
    }
}

void GameScene::didSelect_pause_restart()
{
    const std::shared_ptr<GameSaveManager> saves = GameSaveManager::getInstance();
    // The abandoned game must be gone before the next scene is built, since that build restores
    // whatever save it finds.
    if (saves->game_save_available()) saves->game_save_clear();
    GameServicesClient::getInstance()->submitScore(kLeaderboard, Game::getScore(0));
    didSelect_gameover_restart();
}

void GameScene::didSelect_pause_leaderboards()
{
    didSelect_gameover_leaderboards();
}

void GameScene::didSelect_gameover_restart()
{
    // The next scene is built in full while this one is still running, so for a moment two main
    // layers exist.
    if (engine::Scene* next = createScene()) engine::Director::getInstance()->replaceScene(next);
}

void GameScene::didSelect_gameover_leaderboards()
{
    // A player who has not signed in gets the sign-in instead of the boards; the boards open on a
    // later tap, once the connection has been reported.
    if (isConnected())
        GameServicesClient::getInstance()->showAllLeaderboards();
    else
        GameServicesClient::getInstance()->signIn();
}

void GameScene::didSelect_gameover_share()
{
    share(0);
}

void GameScene::didSelect_gameover_rate()
{
    // Through the opener the host installs, as every other link of the game.
    engine::openURL(Game::kStorePageLink);
}

void GameScene::didSelect_gameover_facebook()
{
    PlatformManager::open_facebook();
}

void GameScene::didSelect_gameover_instagram()
{
    PlatformManager::open_instagram();
}

void GameScene::didSelect_menu_settings()
{
    if (settingsLayer) return;
    settingsLayer = SettingsLayer::create();
    if (!settingsLayer) return;
    settingsLayer->getBackButton()->setVoidTouchDownCallback([this] { didSelect_back_settings(); });
    if (settingsLayer->howToPlayButton)
        settingsLayer->howToPlayButton->setVoidTouchDownCallback([this] { didSelect_settings_tutorial(); });
    settingsLayer->animateOnEnter();
    addChild(settingsLayer, kZSettings);
    // The screen's back arrow takes the gear's corner; the gear would show through its
    // backdrop beside it, so it hides until the screen closes.
    if (settingsButton && settingsButton->isVisible()) {
        settingsButton->setVisible(false);
        gearHiddenBySettings = true;
    }
}

void GameScene::close_settings()
{
    dismiss(settingsLayer);
    if (settingsButton && gearHiddenBySettings) settingsButton->setVisible(true);
    gearHiddenBySettings = false;
}

void GameScene::didSelect_back_settings()
{
    close_settings();
}

void GameScene::didSelect_settings_back()
{
    close_settings();
}

void GameScene::didSelect_settings_tutorial()
{
    // The settings stay open underneath, so closing the tutorial returns to them.
    if (tutorialLayer) return;
    tutorialLayer = TutorialLayer::create();
    if (!tutorialLayer) return;
    if (tutorialLayer->gotItButton)
        tutorialLayer->gotItButton->setVoidTouchDownCallback([this] { didSelect_back_howtoplay(); });
    addChild(tutorialLayer, kZTutorial);
}

void GameScene::didSelect_back_howtoplay()
{
    dismiss(tutorialLayer);
}

void GameScene::didSelect_menu_additional_balls()
{
    AdManager::getInstance()->show_VideoAd(VIDEO_TYPE_ADDITIONAL_BALLS);
    // The button goes as soon as the video is requested, so it cannot be tapped twice; the balls
    // come later, with the report of a completed video.
    if (hud) hud->remove_additional_balls_button();
}

void GameScene::didSelect_gameover_continue()
{
    if (continueLayer) return;
    continueLayer = ContinueLayer::create();
    if (!continueLayer) return;
    continueLayer->prepare();
    addChild(continueLayer, kZContinue);
    if (SPButton* play = continueLayer->getPlayButton())
        play->setVoidTouchDownCallback([this] { didSelect_continue_play(); });
    if (SPButton* decline = continueLayer->getNoThanksButton())
        decline->setVoidTouchDownCallback([this] { didSelect_continue_nothanks(); });
    // The overlay reports back through three callbacks: one when a prize is chosen, which
    // refreshes the platform, one when the prize is handed over, which resumes the game, and one
    // when the time runs out, which counts as declining.
    continueLayer->prizeCallback = [this](Ball* ball) { continue_finished(ball); };
    continueLayer->timerCallback = [this] { continue_timer_finished(); };
    continueLayer->prizeChosenCallback = [this](Ball*) {
        if (gameplay) gameplay->refresh_platform();
    };
    continueLayer->animateOnEnter();
}

void GameScene::didSelect_continue_play()
{
    if (!continueLayer) return;
    continueLayer->didSelectPlay();
    // The game does not go on here. The overlay waits for the video's report, which either lets it
    // carry on to the prize or ends the game.
    AdManager::getInstance()->show_VideoAd(VIDEO_TYPE_CONTINUE);
}

void GameScene::didSelect_continue_nothanks()
{
    // Dismissed first, so the game-over pass runs without an open offer. The continue is already
    // marked as used, so that pass leads to the final screen.
    dismiss(continueLayer);
    gameplay_gameover();
}

void GameScene::continue_timer_finished()
{
    didSelect_continue_nothanks();
}

void GameScene::continue_finished(Ball* ball)
{
    if (!gameplay || !ball) return;
    // The game goes on; its analytics come when it really ends.
    GameOverAnalytics::drop_held();
    gameplay->add_additional_balls(ball->getBallCount(), ball->getLevel(), 1);
    gameplay->game_continue();
    runAction(engine::Sequence::create(
        engine::DelayTime::create(0.1f),
        engine::CallFunc::create([] { SoundDirector::playSound(SOUND_CHANCE_BALLS_EXPL); }), nullptr));
    dismiss(continueLayer);
}

void GameScene::ad_video_didchange_state(WATCH_VIDEO_TYPE type, WATCH_VIDEO_STATE state)
{
    const auto later = [this](std::function<void()> step) {
        runAction(engine::Sequence::create(engine::DelayTime::create(kVideoReportDelay),
                                           engine::CallFunc::create(std::move(step)), nullptr));
    };
    switch (state) {
        case VIDEO_STATE_AVAILABLE:
            // Only the shop's video button follows availability; no fetch on this report.
            if (shopLayer) shopLayer->refresh_video_reward_button();
            break;
        case VIDEO_STATE_COMPLETED:
            later([this, type] {
                switch (type) {
                    case VIDEO_TYPE_ADDITIONAL_BALLS:
                        if (gameplay) gameplay->add_additional_balls(kExtraBallsReward, 1, 1);
                        break;
                    case VIDEO_TYPE_CONTINUE:
                        if (continueLayer) continueLayer->didFinisheVideoWatch();
                        break;
                    case VIDEO_TYPE_SHOP:
                        shop_video_watched();
                        break;
                    default:
                        break;
                }
            });
            AdManager::getInstance()->fetch_VideoAd(VIDEO_TYPE_NONE);
            break;
        case VIDEO_STATE_INCOMPLETE:
            later([this] {
                if (continueLayer) didSelect_continue_nothanks();
            });
            AdManager::getInstance()->fetch_VideoAd(VIDEO_TYPE_NONE);
            break;
        case VIDEO_STATE_ENDED:
            // No reward, as a failed video; it matters only to a continue screen waiting
            // for its video, which has no other way out. A watched report just before it
            // (some networks say both) has started the shooting by the time this runs.
            if (!continueLayer || !continueLayer->isWaitingForVideo()) break;
            later([this] {
                if (continueLayer && continueLayer->isWaitingForVideo()) didSelect_continue_nothanks();
            });
            AdManager::getInstance()->fetch_VideoAd(VIDEO_TYPE_NONE);
            break;
        default:
            break;
    }
}

void GameScene::onConnectionStatusChanged(int status)
{
    // Any other status leaves the stored flag as it was, so a lost connection does not erase an
    // earlier sign-in.
    if (status != GameServicesClient::STATUS_CONNECTED) return;
    SPUserDefault::getInstance()->setBoolForKey(kConnectedKey, true);
    // Written out at once, so the flag survives if the app is closed soon after.
    engine::UserDefault::getInstance().flush();
}

void GameScene::share(int /*type*/)
{
    SoundDirector::playSound(SOUND_SHARE_SHUTTER);
    engine::Director* director = engine::Director::getInstance();
    // Input stays off from here until the host reports the end of the share or the card cannot be
    // written; each path out has to switch it on again.
    director->setInputEnabled(false);
    // Outlives this scene: a restart may come before the host is done.
    PlatformManager::setShareDidFinishCallBack(
        [](bool) { engine::Director::getInstance()->setInputEnabled(true); });
    // The card is rendered from the flash's callback, so this call returns before any file exists.
    SpaceDirector::getInstance()->flashScreen([this] { render_share_card(); });
}

void GameScene::render_share_card()
{
    const std::string text = Game::getShareText();
    const float side = getContentSize().width;
    ShareSquare* card = ShareSquare::createWithSize(engine::Size(side, side));
    std::string path;
    bool written = false;
    if (card) {
        // The card is a square as wide as the screen, centred at half its side: with a width of
        // 1080 it covers 0 to 1080 both ways from the bottom left corner.
        card->setPosition(0.5f * side, 0.5f * side);
        addChild(card, kZShareCard);
        written = card->renderToFile(kShareFile, &path);
        // The card is in the scene only for the rendering and is removed within the same call,
        // whether or not the file was written.
        card->removeFromParent();
    }
    if (written) {
        PlatformManager::share(path, text);
    } else {
        // The host will never report the end of a share it did not get: give the input back.
        engine::Director::getInstance()->setInputEnabled(true);
    }
}

void GameScene::sendAnalitycsOnGameOver(bool leaving)
{
    const int score = gameplay ? gameplay->getScore() : 0;
    if (leaving) {
        AnalyticsLogger::getInstance()->logEvent("FIRST_SESSION", "LEAVE_NO_GAMEOVER",
                                                 GameOverAnalytics::score_bucket(score), 0);
        return;
    }
    GameOverAnalytics::log_game_over(score);
    // Logged before it is let go: an app killed in between reports the game twice
    // rather than not at all.
    GameOverAnalytics::drop_held();
    engine::UserDefault::getInstance().flush();
}
