#pragma once

#include "game/screens/game_layer.h"

namespace engine {
class Event;
class Label;
class Sprite;
class Touch;
}  // namespace engine
class SPButton;

// The settings screen: how to play, the sound switch, and along the bottom the
// studio's pages and a wobbling promotion of one of the publisher's other games.
// It serves its own sound, social and promotion buttons; the back and how-to-play
// buttons are the main scene's to bind.
class SettingsLayer : public GameLayer {
public:
    // Which title the promotion shows, drawn at random for each opening.
    static constexpr int kPromoZembla = 1;
    static constexpr int kPromoKestrel = 2;

    static SettingsLayer* create();
    bool init() override;

    // Nothing to animate; the main scene calls it like every overlay's.
    void animateOnEnter() override;
    // The screen keeps every touch from the game beneath.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    // Shows the switch as the sound is now: on only while music and effects both are.
    void refresh_sound_button();
    // Turns music and effects off together when both are on, else both on.
    void did_select_sound();
    void did_select_brenik_facebook();
    void did_select_brenik_instagram();
    void did_select_brenik_promo();

    int getPromoIndex() const { return promoIndex; }

    // Bound by the main scene (with the base's back button).
    SPButton* howToPlayButton = nullptr;

    SPButton* soundButton = nullptr;
    SPButton* promoButton = nullptr;
    SPButton* studioFacebookButton = nullptr;
    SPButton* studioInstagramButton = nullptr;
    engine::Sprite* studioTitle = nullptr;
    engine::Label* playMoreLabel = nullptr;
    engine::Sprite* separator = nullptr;

protected:
    SettingsLayer() = default;

private:
    void addSeparator();
    void addPromotion();
    void addStudioLinks();
    void addMiddleColumn();

    int promoIndex = kPromoZembla;
};
