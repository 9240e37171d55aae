#pragma once

#include "engine/scene/layer.h"

namespace engine {
class Sprite;
}

// The splash shown while the game starts: the publisher's red with the studio's
// and the publisher's titles. It takes every touch so that nothing reaches the
// scene being built behind it.
class PreloadScreen : public engine::Layer {
public:
    static PreloadScreen* create();
    bool init() override;

    // The 9:16 box the titles are laid out in.
    engine::Sprite* getTitleContainer() const { return titleContainer; }

protected:
    PreloadScreen() = default;

private:
    engine::Sprite* titleContainer = nullptr;
};
