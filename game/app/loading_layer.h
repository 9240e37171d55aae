#pragma once

#include "game/screens/game_layer.h"

namespace engine {
class ProgressTimer;
class Sprite;
}  // namespace engine

// The cover over the process's first main scene: the logo fills up from the
// left while the scene behind it settles, then the screen dips to black and
// opens on the menu. It takes every touch while it is up.
class LoadingLayer : public GameLayer {
public:
    // How long the logo takes to fill, and how long the whole cover lasts.
    static constexpr float kFillSeconds = 1.25f;
    static constexpr float kSeconds = 2.f;

    static LoadingLayer* create();
    bool init() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    engine::Sprite* getBlackCover() const { return blackCover; }
    engine::Sprite* getLogo() const { return logo; }
    engine::ProgressTimer* getLogoFill() const { return logoFill; }

protected:
    LoadingLayer() = default;

private:
    engine::Sprite* blackCover = nullptr;
    engine::Sprite* logo = nullptr;
    engine::ProgressTimer* logoFill = nullptr;
};
