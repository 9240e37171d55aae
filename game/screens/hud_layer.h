#pragma once

#include "engine/base/ref_ptr.h"
#include "game/screens/coins_ammount_sprite.h"
#include "game/screens/game_layer.h"

namespace engine {
class Label;
class SkeletonAnimation;
class Sprite;
}  // namespace engine

class AdditionalBallsButton;
class SPButton;

// The layer over the playfield that is also the menu. Before the first touch it
// shows the logo, the best score, the drag hint with its swinging finger, the shop
// button and, once there is a best score, the extra-balls offer; during a game the
// live score and the pause button. It never claims a touch itself: its buttons
// take theirs and everything else goes on to the playfield. The main scene binds
// the buttons and drives the looks.
class HudLayer : public GameLayer {
public:
    // The action tag of the shop button's invitation pulse.
    static constexpr int kShopPulseTag = 10;

    static HudLayer* create();

    bool init() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    // The logo's first appearance, once the loading screen is gone.
    void animate_logo_from_start();
    // The look of a resumed game: the menu is gone and the score shows at once.
    void prepare_ui_loadGame();
    // From the menu look to the playing look.
    void animate_onGameStart();
    // Score and pause button go; the game-over screen follows.
    void animate_onGameEnd();
    // Fades the drag hint and finger for good; later calls do nothing.
    void hide_finger();
    // Shows `value` gems (the stored balance when below 1) after `delay` seconds,
    // keeping the counter's right edge near the screen's.
    void refresh_coins(float delay, int value);
    // Takes the extra-balls offer away for good (once its video was asked for).
    void remove_additional_balls_button();
    // The shop button pulses while some skin is locked and the balance buys one.
    void refresh_shop_button_state();

    engine::Label* getScoreLabel() const { return scoreLabel; }
    engine::Label* getBestLabel() const { return bestLabel; }
    SPButton* getPauseButton() const { return pauseButton; }
    engine::Label* getHintLabel() const { return hintLabel; }
    engine::Sprite* getFinger() const { return finger; }
    // Null when there is no best score yet, and once a game has started.
    AdditionalBallsButton* getAdditionalBallsButton() const { return additionalBallsButton; }
    SPButton* getShopButton() const { return shopButton; }
    engine::Label* getShopLabel() const { return shopLabel; }
    engine::Sprite* getShopIcon() const { return shopIcon; }
    engine::SkeletonAnimation* getLogo() const { return logo; }
    bool getFingerHidden() const { return fingerHidden; }

    // The main scene's gem counter, which this layer fills and places; not owned.
    CoinsAmmountSprite* getCoinsSprite() const { return coinsSprite.get(); }
    void setCoinsSprite(CoinsAmmountSprite* counter) { coinsSprite = counter; }

protected:
    HudLayer() = default;

private:
    void buildLabels();
    void buildFinger();
    void buildShopButton();
    void buildLogo();

    engine::Label* scoreLabel = nullptr;
    engine::Label* bestLabel = nullptr;
    SPButton* pauseButton = nullptr;
    engine::Label* hintLabel = nullptr;
    engine::Sprite* finger = nullptr;
    AdditionalBallsButton* additionalBallsButton = nullptr;
    SPButton* shopButton = nullptr;
    engine::Label* shopLabel = nullptr;
    engine::Sprite* shopIcon = nullptr;
    // Held so that a counter the scene drops first cannot be filled after it is gone.
    engine::RefPtr<CoinsAmmountSprite> coinsSprite;
    engine::SkeletonAnimation* logo = nullptr;
    bool fingerHidden = false;
};
