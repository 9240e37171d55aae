#pragma once

#include <set>
#include <string>

#include "engine/input/event.h"
#include "game/app/main_scene_leave_listener.h"
#include "game/gameplay/gameplayb2d_delegate.h"
#include "game/platform/ad_manager_delegate.h"
#include "game/platform/game_services_listener.h"
#include "game/screens/game_layer.h"
#include "game/shop/shop_manager_delegate.h"

namespace engine {
class Event;
class Scene;
class Sprite;
class Touch;
}  // namespace engine

class Ball;
class CoinsAmmountSprite;
class ContinueLayer;
class ExitLayer;
class GameOverLayer;
class Gameplayb2d;
class HudLayer;
class PauseLayer;
class SPButton;
class SettingsLayer;
class ShopLayer;
class TutorialLayer;

// The main scene's layer and the controller of everything the player sees: the
// playfield, the HUD that doubles as the menu, the gear and the gem counter, and
// every overlay, each opened and closed here at its own depth. The overlays only
// draw and animate; their buttons are bound to the commands below when they are
// made. A restart replaces the whole scene with a newly built one, so every game
// starts from a fresh layer.
class GameScene : public GameLayer,
                  public Gameplayb2dDelegate,
                  public AdManagerDelegate,
                  public GameServicesListener,
                  public ShopManagerDelegate,
                  public MainSceneLeaveListener {
public:
    static constexpr int kTag = MainSceneLeaveListener::kMainSceneLayerTag;
    static constexpr int kLoadingTag = 3;
    // Depths in the layer, back to front.
    static constexpr int kZBackdrop = 0;
    static constexpr int kZPlayfield = 1;
    static constexpr int kZGameOver = 2;
    static constexpr int kZHud = 3;
    static constexpr int kZPause = 110;
    static constexpr int kZSettingsButton = 120;
    static constexpr int kZShop = 130;
    static constexpr int kZCoins = 140;
    static constexpr int kZSettings = 150;
    static constexpr int kZTutorial = 160;
    static constexpr int kZContinue = 170;
    static constexpr int kZLoading = 500;
    static constexpr int kZShareCard = 999;
    static constexpr int kZExit = 9999;
    // Seconds the first build of a process stays under the loading screen.
    static constexpr float kLoadingSeconds = 2.f;
    // Touches starting in these shares of the screen's height, at the bottom and
    // the top, belong to the buttons there and never to the platform.
    static constexpr float kTouchStripShare = 0.05f;
    static constexpr const char* kLeaderboard = "highscore";
    static constexpr const char* kShareFile = "snapshot.png";

    // A new scene with a new main layer, the layer registered for the video, game
    // services and shop reports before it builds the game.
    static engine::Scene* createScene();
    static GameScene* create();
    // The main layer of the running scene, or null (the splash, or none yet).
    static GameScene* getRunning();

    bool init() override;
    ~GameScene() override;

    // Builds the scene: backdrop, playfield panel, HUD, gameplay layer, gear, the
    // saved game or a new one, gem counter and touch routing.
    void game_prepare();

    // Touch routing, behind every overlay.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    // The back key; every other key is ignored.
    void onKeyReleased(engine::KeyCode key);

    // Gameplay events.
    void gameplay_start() override;
    void gameplay_gameover() override;
    void gameplay_score_didchange(int score) override;
    void gameplay_coin_collect(const engine::Vec2& position, double value) override;

    // Keeps the game in progress for the next start, when there is one worth keeping.
    void saveGameProgress();
    // The app goes to the background.
    void pause_game_on_system_requare();

    // The quit confirmation.
    void showExitLayer();
    void onExitLayerSelectedNo();

    // Menu and overlay commands.
    void didSelect_gameplay_pause();
    void didSelect_pause_continue();
    void didSelect_pause_restart();
    void didSelect_pause_leaderboards();
    void didSelect_gameover_restart();
    void didSelect_gameover_leaderboards();
    void didSelect_gameover_share();
    void didSelect_gameover_rate();
    void didSelect_gameover_facebook();
    void didSelect_gameover_instagram();
    void didSelect_menu_settings();
    void didSelect_back_settings();
    void didSelect_settings_back();
    void didSelect_settings_tutorial();
    void didSelect_back_howtoplay();
    void didSelect_menu_additional_balls();
    void didSelect_gameover_continue();
    void didSelect_continue_play();
    void didSelect_continue_nothanks();
    void continue_timer_finished();
    void continue_finished(Ball* ball);
    // Renders the score card, saves it and hands it to the host's share sheet.
    void share(int type);

    // Shop commands (game_scene_shop.cpp).
    void didSelect_menu_customize();
    void didSelect_back_shop();
    void didSelect_shop_video();
    // Credits `count` gems at once and flies them into the gem counter.
    void video_reward(int count);

    void ad_video_didchange_state(WATCH_VIDEO_TYPE type, WATCH_VIDEO_STATE state) override;
    void onConnectionStatusChanged(int status) override;
    void shop_item_selected_didchange(SHOP_ITEM item) override;
    void sendAnalitycsOnGameOver(bool leaving) override;

    Gameplayb2d* getGameplay() const { return gameplay; }
    HudLayer* getHud() const { return hud; }
    GameOverLayer* getGameOverLayer() const { return gameOverLayer; }
    TutorialLayer* getTutorialLayer() const { return tutorialLayer; }
    PauseLayer* getPauseLayer() const { return pauseLayer; }
    ContinueLayer* getContinueLayer() const { return continueLayer; }
    ExitLayer* getExitLayer() const { return exitLayer; }
    SettingsLayer* getSettingsLayer() const { return settingsLayer; }
    ShopLayer* getShopLayer() const { return shopLayer; }
    SPButton* getSettingsButton() const { return settingsButton; }
    CoinsAmmountSprite* getCoinsCounter() const { return coinsCounter; }
    // The loading screen of the process's first build, while it is up.
    GameLayer* getLoadingLayer() const;

protected:
    GameScene() = default;

private:
    void add_backdrop();
    void add_playfield_panel();
    void add_hud();
    void add_gameplay();
    void add_settings_button();
    void add_coins_counter();
    void add_touch_routing();
    void show_loading_layer();
    // The game-over screen with its buttons bound, once per game.
    void show_game_over();
    // Removes an overlay at once and forgets it.
    template <typename Overlay>
    void dismiss(Overlay*& overlay)
    {
        if (!overlay) return;
        overlay->removeFromParent();
        overlay = nullptr;
    }
    // Removes the settings screen and brings back the gear it hid.
    void close_settings();
    void render_share_card();
    // A watched shop video pays its gems.
    void shop_video_watched();
    bool is_playing() const;

    Gameplayb2d* gameplay = nullptr;
    HudLayer* hud = nullptr;
    GameOverLayer* gameOverLayer = nullptr;
    TutorialLayer* tutorialLayer = nullptr;
    PauseLayer* pauseLayer = nullptr;
    ContinueLayer* continueLayer = nullptr;
    ExitLayer* exitLayer = nullptr;
    SettingsLayer* settingsLayer = nullptr;
    ShopLayer* shopLayer = nullptr;
    SPButton* settingsButton = nullptr;
    // The settings screen hid the gear when it opened; closing it shows the gear again.
    bool gearHiddenBySettings = false;
    CoinsAmmountSprite* coinsCounter = nullptr;

    // The stored best when the scene was built, before this game stored any.
    int bestAtStart = 0;
    // The score turned gold once it passed the old best, and stays so for the game.
    bool scoreIsGold = false;
    // Touches that began outside the strips and so belong to the platform.
    std::set<int> platformTouches;
};
