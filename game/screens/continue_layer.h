#pragma once

#include <functional>
#include <vector>

#include "game/screens/game_layer.h"

namespace engine {
class Label;
class ProgressTimer;
class Sprite;
}  // namespace engine

class Ball;
class SPButton;

// The second chance after the last ball is lost. First an offer: "CONTINUE?", a
// play button, a no-thanks button and an 8-second timer above a slowly turning
// wheel of eight numbered balls. Taking the offer shows the loading look while the
// main scene plays a video; once it has been watched, a tap fires an arrow up
// through the faster wheel, and the ball it hits is the prize: that many balls of
// that level join the game. The main scene binds the buttons and the callbacks,
// and removes the screen.
class ContinueLayer : public GameLayer {
public:
    // Tag of the wheel's turning, replaced by a faster one when shooting starts.
    static constexpr int kWheelTurnTag = 1;

    static ContinueLayer* create();

    // Builds the offer and starts the timer and the per-frame update.
    void prepare();
    void animateOnEnter() override;
    void animateOnExit(const std::function<void()>& callback) override;
    // The offer was taken: no timer, no way back, only the loading look.
    void didSelectPlay();
    // The video was watched: the mini-game starts.
    void didFinisheVideoWatch();

    // Claims every touch; the first one once shooting is enabled fires the arrow.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void update(float dt) override;

    // Whether the back key may still decline the offer.
    virtual bool getCan_leave() const { return can_leave; }
    virtual void setCan_leave(bool value) { can_leave = value; }

    SPButton* getPlayButton() const { return playButton; }
    SPButton* getNoThanksButton() const { return noThanksButton; }

    // The prize has reached the top: the ball carries the level and the count to add.
    std::function<void(Ball*)> prizeCallback;
    // The offer's timer ran out.
    std::function<void()> timerCallback;
    // The prize starts flying, so the playfield can get ready to resume.
    std::function<void(Ball*)> prizeChosenCallback;

    engine::ProgressTimer* getTimerBar() const { return timerBar; }
    engine::Sprite* getWheel() const { return wheel; }
    engine::Sprite* getArrow() const { return arrow; }
    const std::vector<Ball*>& getBalls() const { return balls; }
    engine::Sprite* getLoadingIcon1() const { return loadingIcon1; }
    engine::Sprite* getLoadingIcon2() const { return loadingIcon2; }
    engine::Label* getTitle() const { return title; }
    engine::Sprite* getLine() const { return line; }
    engine::Label* getSubtitle() const { return subtitle; }
    engine::Label* getLoadingLabel() const { return loadingLabel; }
    // Null until shooting starts.
    engine::Label* getShootHint() const { return shootHint; }
    bool isShootingEnabled() const { return shooting_enabled; }
    // The offer was taken and its video has not been reported watched.
    bool isWaitingForVideo() const { return waiting_for_video; }
    bool isShot() const { return shot; }
    bool isHit() const { return hit; }

protected:
    ContinueLayer() = default;

private:
    void buildWheel();
    void fillWheelWithPrizes();
    void startArrowPulse();
    void shoot();
    // The arrow left the screen without touching a ball: it comes back for another try.
    void arrowMissed();
    void hitBall(Ball* ball);
    void flyPrize(Ball* ball);
    float arrowRestScale();

    SPButton* playButton = nullptr;
    SPButton* noThanksButton = nullptr;
    engine::ProgressTimer* timerBar = nullptr;
    engine::Sprite* wheel = nullptr;
    engine::Sprite* arrow = nullptr;
    engine::Sprite* loadingIcon1 = nullptr;
    engine::Sprite* loadingIcon2 = nullptr;
    engine::Label* title = nullptr;
    engine::Sprite* line = nullptr;
    engine::Label* subtitle = nullptr;
    engine::Label* shootHint = nullptr;
    engine::Label* loadingLabel = nullptr;
    std::vector<Ball*> balls;

    bool can_leave = false;
    bool waiting_for_video = false;
    bool shooting_enabled = false;
    bool shot = false;
    bool hit = false;
};
