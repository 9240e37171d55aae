#pragma once

#include <string>

#include "engine/render/texture2d.h"  // the sprite base destroys its texture reference inline
#include "engine/scene/sprite.h"

// The spinning ball in a shop cell. While its skin is the one in use it orbits the
// cell's dark field and steps through the level colours as it goes.
class ShopBall : public engine::Sprite {
public:
    static constexpr int kColorSteps = 7;

    static ShopBall* create(const std::string& imagePath);

    // The next level colour; after the last the first comes again.
    void color_switch();
    int getColorStep() const { return colorStep; }
    // Colours the ball with the step's level colour.
    void setColorStep(int step);

protected:
    ShopBall() = default;

private:
    int colorStep = 0;
};
