/*
 * Builds the main scene and steers it through menu, play, pause and game over. createScene()
 * registers the layer for outside reports and then calls game_prepare(), which stacks the parts
 * and either restores the saved game or starts a new one. Touches reach the layer behind the
 * overlays and go on to the gameplay layer, which answers through the delegate methods with score
 * changes and the end of the game. The overlay pointers double as the state: a non-null pointer
 * means that screen is open, and the back key and the saving and pausing code decide by them.
 */
#include "game/app/game_scene.h"

#include <cstdio>

#include "engine/action/actions.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener_keyboard.h"
#include "engine/input/touch.h"
#include "engine/io/user_default.h"
#include "engine/scene/director.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "game/app/game.h"
#include "game/app/game_over_analytics.h"
#include "game/app/loading_layer.h"
#include "game/gameplay/gameplayb2d.h"
#include "game/platform/ad_manager.h"
#include "game/platform/game_services_client.h"
#include "game/screens/additional_balls_button.h"
#include "game/screens/coins_ammount_sprite.h"
#include "game/screens/continue_layer.h"
#include "game/screens/exit_layer.h"
#include "game/screens/game_over_layer.h"
#include "game/screens/hud_layer.h"
#include "game/screens/pause_layer.h"
#include "game/screens/settings_layer.h"
#include "game/screens/tutorial_layer.h"
#include "game/shop/shop_manager.h"
#include "game/storage/game_save_manager.h"
#include "game/ui/sp_button.h"

namespace {

constexpr engine::Color3B kBackdropColor{42, 42, 42};
constexpr engine::Color3B kPlayfieldColor{15, 15, 15};
constexpr engine::Color3B kGoldScore{254, 221, 51};
// The playfield panel reaches this share of the container's height above its top,
// under the HUD's score.
constexpr float kPanelStripShare = 0.3f;

// A sprite without a picture, given a size through its texture rectangle, draws as a plain area of
// its colour.
engine::Sprite* plainRectangle(const engine::Size& size, const engine::Color3B& color)
{
    engine::Sprite* sprite = engine::Sprite::create();
    sprite->setTextureRect(engine::Rect(engine::Vec2::ZERO, size));
    sprite->setColor(color);
    return sprite;
}

}  // namespace

engine::Scene* GameScene::createScene()
{
    engine::Scene* scene = engine::Scene::create();
    GameScene* layer = create();
    if (!layer) return scene;
    // The tag is how getRunning() and Game::game_did_close() find the layer again.
    scene->addChild(layer, 0, kTag);
    // The reports may come while the game is being built (a video already loaded).
    AdManager::getInstance()->setDelegate(layer);
    GameServicesClient::getInstance()->setListener(layer);
    ShopManager::getInstance()->setDelegate(layer);
    // Not part of init(): the layer must already be in its scene and registered with the managers
    // when the game is built.
    layer->game_prepare();
    return scene;
}

GameScene* GameScene::create()
{
    auto* layer = new GameScene();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    // From here the scene owns the layer once it is added; a layer that nobody adds is released by
    // the pool.
    layer->autorelease();
    return layer;
}

GameScene* GameScene::getRunning()
{
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // The cast also turns a missing child into null, so callers need a single check.
    return scene ? dynamic_cast<GameScene*>(scene->getChildByTag(kTag)) : nullptr;
}

GameScene::~GameScene()
{
    // A restart registers the next scene first: only forget what still points here.
    const std::shared_ptr<AdManager> ads = AdManager::getInstance();
    if (ads->getDelegate() == this) ads->setDelegate(nullptr);
    const std::shared_ptr<GameServicesClient> services = GameServicesClient::getInstance();
    if (services->getListener() == this) services->setListener(nullptr);
    const std::shared_ptr<ShopManager> shop = ShopManager::getInstance();
    if (shop->getDelegate() == this) shop->setDelegate(nullptr);
}

bool GameScene::init()
{
    if (!GameLayer::init()) return false;
    // The flag lives in the Game object, not in this layer, so a scene rebuilt by a restart skips
    // the loading screen.
    if (!Game::getInstance()->getDidShowLoading()) {
        Game::getInstance()->setDidShowLoading(true);
        show_loading_layer();
    }
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode key, engine::Event*) { onKeyReleased(key); };
    // Bound to this node, so the listener goes away with the layer and the captured `this` does
    // not outlive it.
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

void GameScene::show_loading_layer()
{
    LoadingLayer* loading = LoadingLayer::create();
    if (!loading) return;
    addChild(loading, kZLoading, kLoadingTag);
    // The sequence runs on the loading layer, which is a child of this one, so it can't fire after
    // the scene is gone. The HUD does not exist yet at this point, as init() comes before
    // game_prepare(), and is therefore looked up when the delay ends. Removal comes last because
    // it ends the node that runs the sequence.
    loading->runAction(engine::Sequence::create(engine::DelayTime::create(kLoadingSeconds),
                                                engine::CallFunc::create([this] {
                                                    if (hud) hud->animate_logo_from_start();
                                                }),
                                                engine::RemoveSelf::create(true), nullptr));
}

GameLayer* GameScene::getLoadingLayer() const
{
    // Looked up by tag on each call, because the loading layer removes itself and a stored pointer
    // would be left dangling.
    return dynamic_cast<GameLayer*>(getChildByTag(kLoadingTag));
}

void GameScene::game_prepare()
{
    // The gameplay pointer marks a scene that is already built; a second call changes nothing.
    if (gameplay) return;
    add_backdrop();
    add_playfield_panel();
    add_hud();
    add_gameplay();
    if (!gameplay) return;
    add_settings_button();

    // Pauses keep the score as the best as the game goes; the gold is earned against
    // the best the game started with.
    bestAtStart = Game::getScore(0);
    if (GameSaveManager::getInstance()->game_save_available()) {
        // The HUD is prepared before the load, since restoring the game can already report scores
        // to it.
        if (hud) hud->prepare_ui_loadGame();
        gameplay->game_load_from_save();
        // Called as if the player had pressed pause, which opens the pause screen that the title
        // below is changed on.
        didSelect_gameplay_pause();
        // The restored balls settle and queue behind the pause screen; nothing is
        // fired or lost until the player starts the game.
        gameplay->getState().is_paused = false;
        if (pauseLayer && pauseLayer->pauseTitle) pauseLayer->pauseTitle->setString("RESUME?");
    } else {
        gameplay->game_load_new();
    }

    add_coins_counter();
    add_touch_routing();
}

void GameScene::add_backdrop()
{
    const engine::Size size = getContentSize();
    engine::Sprite* backdrop = plainRectangle(size, kBackdropColor);
    backdrop->setPosition(size.width / 2.f, size.height / 2.f);
    addChild(backdrop, kZBackdrop);
}

void GameScene::add_playfield_panel()
{
    engine::Sprite* panel = getContainer();
    const engine::Size box = panel->getContentSize();
    panel->setColor(kPlayfieldColor);
    panel->setOpacity(255);
    engine::Sprite* strip =
        plainRectangle(engine::Size(box.width, kPanelStripShare * box.height), kPlayfieldColor);
    // The strip sits directly on the panel's top edge. With a panel 1000 high it is 300 high and
    // centred at 1150, so it covers 1000 to 1300. As a child of the panel it uses the panel's own
    // coordinates.
    strip->setPosition(box.width / 2.f, box.height + kPanelStripShare * box.height / 2.f);
    panel->addChild(strip);
}

void GameScene::add_hud()
{
    hud = HudLayer::create();
    if (!hud) return;
    addChild(hud, kZHud);
    // Each button may be missing from the HUD, so each is checked before it is bound.
    if (SPButton* pause = hud->getPauseButton())
        pause->setVoidTouchDownCallback([this] { didSelect_gameplay_pause(); });
    if (SPButton* shop = hud->getShopButton())
        shop->setVoidTouchDownCallback([this] { didSelect_menu_customize(); });
    if (AdditionalBallsButton* extra = hud->getAdditionalBallsButton())
        extra->setVoidTouchDownCallback([this] { didSelect_menu_additional_balls(); });
}

void GameScene::add_gameplay()
{
    gameplay = Gameplayb2d::create();
    if (!gameplay) return;
    // The delegate is set before game_prepare(), so events raised while the playfield is being
    // built already reach this layer.
    gameplay->setDelegate(this);
    addChild(gameplay, kZPlayfield);
    gameplay->game_prepare();
}

void GameScene::add_settings_button()
{
    settingsButton = SPButton::createWithImage("settings/settings_button.png");
    if (!settingsButton) return;
    const engine::Size size = getContentSize();
    const engine::Size box = getContainer()->getContentSize();
    const float height = settingsButton->getContentSize().height;
    // Scaled by height to 6.5% of the panel's width: a picture 78 high on a panel 600 wide gets 39
    // / 78 = 0.5. An empty picture keeps its scale instead of dividing by zero.
    if (height > 0.f) settingsButton->setScale(0.065f * box.width / height);
    // Measured from the screen's middle, so the gear follows the panel and not the screen's edge.
    // A screen 640 wide with a panel of 600 puts it at 320 - 240 = 80.
    settingsButton->setPosition(0.5f * size.width - 0.4f * box.width, 0.97f * size.height);
    // The picture is small, so the area that takes touches is larger than what is drawn.
    settingsButton->setTouchAreaScale(3.5f);
    settingsButton->setVoidTouchDownCallback([this] { didSelect_menu_settings(); });
    addChild(settingsButton, kZSettingsButton);
}

void GameScene::add_coins_counter()
{
    const engine::Size size = getContentSize();
    coinsCounter = CoinsAmmountSprite::createWithHeight(0.04f * size.height);
    if (coinsCounter) {
        coinsCounter->setLabelOnRight(true);
        coinsCounter->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        coinsCounter->setTouchAreaScale(1.25f);
        // The anchor is the centre, so half the width is taken off to keep a right margin of 5%.
        // On a screen 640 wide a counter of 100 is centred at 558 and ends at 608.
        coinsCounter->setPosition(
            size.width - 0.05f * size.width - coinsCounter->getContentSize().width / 2.f,
            0.97f * size.height);
        addChild(coinsCounter, kZCoins);
    }
    if (!hud) return;
    hud->setCoinsSprite(coinsCounter);
    hud->refresh_coins(0.f, 0);
    hud->setVisible(true);
}

void GameScene::add_touch_routing()
{
    // The overlay base already listens on this layer, behind every overlay, and hands
    // each touch to the handlers below; a second listener would only hear the touches
    // the first one let go.
    setTouchBlock(true);
}

bool GameScene::onTouchBegan(engine::Touch* touch, engine::Event* event)
{
    if (!gameplay) return false;
    // A finger whose last touch was cancelled (the app left) starts afresh.
    platformTouches.erase(touch->getId());
    const float y = touch->getStartLocation().y;
    const float height = getContentSize().height;
    // Claimed but not recorded in platformTouches, so the later moves and the end of this touch go
    // nowhere. On a screen 1000 high this covers starts below 50 and above 950.
    if (y < kTouchStripShare * height || y > (1.f - kTouchStripShare) * height) return true;
    // The first touch on the field starts the game and is also passed on, so the same finger can
    // go on to control play.
    if (!gameplay->getState().is_started) gameplay_start();
    const bool claimed = gameplay->onTouchBegan(touch, event);
    // Recorded per finger, so one finger in a strip does not disturb another one that is playing.
    if (claimed) platformTouches.insert(touch->getId());
    return claimed;
}

void GameScene::onTouchMoved(engine::Touch* touch, engine::Event* event)
{
    // A touch claimed in a strip moves nothing.
    if (gameplay && platformTouches.count(touch->getId()) > 0) gameplay->onTouchMoved(touch, event);
}

void GameScene::onTouchEnded(engine::Touch* touch, engine::Event* event)
{
    // The id is erased first, so the finger is forgotten even when there is no gameplay layer to
    // tell.
    if (platformTouches.erase(touch->getId()) > 0 && gameplay) gameplay->onTouchEnded(touch, event);
}

bool GameScene::is_playing() const
{
    // True for a paused game too, since only the start and the end are looked at.
    return gameplay && gameplay->getState().is_started && !gameplay->getState().is_game_over;
}

void GameScene::gameplay_start()
{
    if (!gameplay) return;
    gameplay->game_start();
    if (hud) hud->animate_onGameStart();
    if (settingsButton) {
        // Switched off as well as hidden, so the gear takes no touches during play.
        settingsButton->setActive(false);
        settingsButton->setVisible(false);
    }
}

void GameScene::gameplay_score_didchange(int score)
{
    if (!gameplay || !hud) return;
    // A restored game's balls may still score while they settle; the hint stays until the
    // player's touch starts play, so the waiting game says what it waits for.
    if (gameplay->getScoreIncreasedTimes() > 0 && gameplay->getState().is_started) hud->hide_finger();
    engine::Label* label = hud->getScoreLabel();
    if (!label) return;
    char text[16];
    std::snprintf(text, sizeof text, "%i", score);
    label->setString(text);
    // Gold needs an earlier best above 0 and a score strictly above it: with a best of 120 the
    // label turns at 121. A first game never turns gold. The flag keeps the colour from being set
    // again on each later point.
    if (!scoreIsGold && bestAtStart > 0 && bestAtStart < score) {
        scoreIsGold = true;
        label->setColor(kGoldScore);
    }
}

void GameScene::gameplay_coin_collect(const engine::Vec2& /*position*/, double /*value*/)
{
    if (hud) hud->refresh_coins(0.f, 0);
}

void GameScene::gameplay_gameover()
{
    // An open game-over screen means this game has already been handled, so a repeated report
    // stores and logs nothing more.
    if (gameOverLayer || !gameplay) return;
    if (hud) hud->hide_finger();

    GameplayDataModel& state = gameplay->getState();
    // One offer per game: played_continue is set as soon as it is made, so when a continued game
    // ends again it takes the direct path.
    const bool offer = AdManager::getInstance()->is_available_VideoAd() && !state.played_continue;
    if (offer) {
        state.played_continue = true;
        // Its wheel's prizes follow the best as it stood before this game.
        didSelect_gameover_continue();
    }

    // The result is on disk before the saved game goes, and before the offer is
    // decided: an app closed or killed from here on still has the best, the
    // leaderboard's entry and, held until the offer ends, the game's analytics.
    int best = Game::getScore(0);
    const int score = gameplay->getScore();
    // An equal score is stored again without effect; `best` then holds the higher of the two for
    // the leaderboard.
    if (score >= best) {
        Game::setScore(score, 0);
        best = score;
    }
    // Held before the flush, so that the same write carries the new best and the held score.
    if (offer) GameOverAnalytics::hold(score);
    engine::UserDefault::getInstance().flush();
    GameServicesClient::getInstance()->submitScore(kLeaderboard, best);
    GameSaveManager::getInstance()->game_save_clear();
    // The game is still undecided here. The result screen and the analytics wait for the player's
    // answer, and the score held above stands in for them until then.
    if (offer) return;

    if (hud) hud->animate_onGameEnd();
    show_game_over();
    sendAnalitycsOnGameOver(false);
}

void GameScene::show_game_over()
{
    gameOverLayer = GameOverLayer::create();
    if (!gameOverLayer) return;
    addChild(gameOverLayer, kZGameOver);
    GameOverInfo info;
    info.score = gameplay->getScore();
    // Read back from the store, which gameplay_gameover() has already updated, so a record game
    // shows the same number as score and best.
    info.best = Game::getScore(0);
    gameOverLayer->animateOnEnter(info);
    // Skips buttons the screen did not create, and moves the command into those it did.
    const auto bind = [](SPButton* button, std::function<void()> command) {
        if (button) button->setVoidTouchDownCallback(std::move(command));
    };
    bind(gameOverLayer->playButton, [this] { didSelect_gameover_restart(); });
    bind(gameOverLayer->leaderboardsButton, [this] { didSelect_gameover_leaderboards(); });
    bind(gameOverLayer->shareButton, [this] { didSelect_gameover_share(); });
    bind(gameOverLayer->rateButton, [this] { didSelect_gameover_rate(); });
    bind(gameOverLayer->facebookButton, [this] { didSelect_gameover_facebook(); });
    bind(gameOverLayer->instagramButton, [this] { didSelect_gameover_instagram(); });
}

void GameScene::saveGameProgress()
{
    // A game on the continue offer is not saved: its score is already held for the analytics, and
    // the next start counts it as over. A game without points is not worth resuming.
    if (!is_playing() || continueLayer || gameplay->getScore() <= 0) return;
    GameSaveManager::getInstance()->game_save(gameplay);
}

void GameScene::pause_game_on_system_requare()
{
    // An unstarted game has nothing to pause, and a continue offer stays in front as it is.
    if (gameplay && gameplay->getState().is_started && !continueLayer) didSelect_gameplay_pause();
}

void GameScene::onKeyReleased(engine::KeyCode key)
{
    if (key != engine::KeyCode::KEY_BACK) return;
    // The loading screen belongs to the start, as the splash does: the key would act on the
    // screens it hides (a saved game's "RESUME?", the menu's quit question).
    if (getLoadingLayer()) return;
    // One press gives one command, from the first branch that matches, so an open overlay is
    // answered before the game or menu behind it. An offer that can't be left yet still takes the
    // press, which then does nothing.
    if (continueLayer) {
        if (continueLayer->getCan_leave()) didSelect_continue_nothanks();
    } else if (tutorialLayer) {
        didSelect_back_howtoplay();
    } else if (settingsLayer) {
        didSelect_settings_back();
    } else if (pauseLayer) {
        didSelect_pause_continue();
    } else if (shopLayer) {
        didSelect_back_shop();
    } else if (is_playing()) {
        didSelect_gameplay_pause();
    } else if (gameOverLayer) {
        didSelect_gameover_restart();
    } else if (exitLayer) {
        onExitLayerSelectedNo();
    } else {
        // Reached from the plain menu, with no game and no overlay. A second press finds exitLayer
        // set and withdraws the question.
        showExitLayer();
    }
}

void GameScene::showExitLayer()
{
    if (exitLayer) return;
    exitLayer = ExitLayer::create();
    if (!exitLayer) return;
    addChild(exitLayer, kZExit);
    // Bound to the same method the back key uses, so both ways of saying no leave the same state.
    if (exitLayer->noButton)
        exitLayer->noButton->setVoidTouchDownCallback([this] { onExitLayerSelectedNo(); });
    if (exitLayer->yesButton)
        exitLayer->yesButton->setVoidTouchDownCallback([] { engine::Director::getInstance()->end(); });
}

void GameScene::onExitLayerSelectedNo()
{
    // Also clears the pointer, without which showExitLayer() would refuse to open the question
    // again.
    dismiss(exitLayer);
}
