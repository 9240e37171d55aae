#pragma once

#include "game/screens/game_layer.h"

namespace engine {
class Label;
}  // namespace engine
class SPButton;

// The question asked when the back key is pressed on the menu: quit the game or not.
class ExitLayer : public GameLayer {
public:
    static ExitLayer* create();
    bool init() override;

    // Bound by the main scene: yes quits the app, no closes the question.
    SPButton* yesButton = nullptr;
    SPButton* noButton = nullptr;
    engine::Label* questionLabel = nullptr;

protected:
    ExitLayer() = default;
};
