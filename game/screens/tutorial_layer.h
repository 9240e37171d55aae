#pragma once

#include "game/screens/game_layer.h"

namespace engine {
class Event;
class Sprite;
class Touch;
}  // namespace engine
class SPButton;

// How to play: one picture and a button to close it, opened above the settings.
class TutorialLayer : public GameLayer {
public:
    static TutorialLayer* create();
    bool init() override;

    // Fades the picture and the button in; the screen runs it itself when built.
    void animateOnEnter() override;
    // The screen keeps every touch from the settings beneath.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    // Bound by the main scene: it closes the screen.
    SPButton* gotItButton = nullptr;
    engine::Sprite* tutorialPicture = nullptr;

protected:
    TutorialLayer() = default;
};
