#pragma once

#include <functional>

#include "game/screens/game_layer.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine
class SPButton;

// The pause screen over the stopped game: resume, restart and leaderboards under a
// title. It fades in quickly and out a little slower; the main scene removes it and
// resumes play only when the fade-out has called back.
class PauseLayer : public GameLayer {
public:
    // How long the exit animation runs before it calls back.
    static constexpr float kExitDuration = 0.75f;

    static PauseLayer* create();
    bool init() override;

    void animateOnEnter() override;
    // The buttons go inactive at once; `callback` runs once the screen has faded out.
    // Asked again while fading out, it does nothing.
    void animateOnExit(const std::function<void()>& callback) override;

    // Bound by the main scene.
    SPButton* leaderboardsButton = nullptr;
    SPButton* resumeButton = nullptr;
    SPButton* restartButton = nullptr;
    // Reads "PAUSED"; the main scene writes "RESUME?" over it for a game loaded from disk.
    // The same label as getTitleLabel().
    engine::Label* pauseTitle = nullptr;
    engine::Sprite* lineSprite = nullptr;

protected:
    PauseLayer() = default;

private:
    SPButton* addButton(const char* image, float widthFraction, float y);

    bool exiting = false;
};
