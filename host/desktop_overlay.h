#pragma once

#include "engine/scene/layer.h"

// A layer of the desktop host over the whole window: it takes every touch,
// and the back key, away from the game beneath for as long as it is up.
class DesktopOverlay : public engine::LayerColor {
public:
    bool initWithColor(const engine::Color4B& color, float width, float height) override;

    // Takes the overlay off the scene; safe from inside its own listeners,
    // since the frame's pool holds it until the frame ends.
    void close();

protected:
    DesktopOverlay() = default;

    // A tap released on the overlay, and the back key released.
    virtual void onTap() {}
    virtual void onBack() {}
};
