#pragma once

#include "game/screens/game_layer.h"

namespace engine {
class Label;
class SkeletonAnimation;
}  // namespace engine
class SPButton;

// What the game-over screen is told about the game that ended.
struct GameOverInfo {
    int score = 0;
    // The best score as the main scene left it; the screen reads the stored one.
    int best = 0;
};

// The screen after a game that was not continued: the darkened field, the final and
// best scores over the bouncing balls, and the buttons popping in one after another
// with the large play button last. It has no exit animation: a restart replaces the
// whole scene.
class GameOverLayer : public GameLayer {
public:
    static GameOverLayer* create();

    using GameLayer::animateOnEnter;
    // Builds and animates the whole screen; called once, right after the layer is added.
    void animateOnEnter(const GameOverInfo& info);

    int getFinalScore() const { return finalScore; }

    // Bound by the main scene. Exactly one of rate, Facebook and Instagram is shown;
    // the other two stay hidden and take no touches.
    SPButton* playButton = nullptr;
    SPButton* leaderboardsButton = nullptr;
    SPButton* shareButton = nullptr;
    SPButton* rateButton = nullptr;
    SPButton* facebookButton = nullptr;
    SPButton* instagramButton = nullptr;

    engine::Label* bestLabel = nullptr;
    engine::Label* scoreLabel = nullptr;
    engine::Label* scoreCaption = nullptr;
    engine::SkeletonAnimation* skeleton = nullptr;

protected:
    GameOverLayer() = default;

private:
    SPButton* addButton(const char* image, float widthFraction, float x, float y);
    void addLabels();
    void addSkeleton();
    void popInButtons();

    int finalScore = 0;
};
