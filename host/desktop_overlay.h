#pragma once

#include <string>

#include "engine/base/color.h"
#include "engine/base/geometry.h"
#include "engine/scene/layer.h"

namespace engine {
class Label;
}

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

// The host's own text, in the game's font, centred on `position` in `parent`.
// Text wider than `maxWidth` (when given) is scaled down to fit: a file path
// has no spaces to wrap at.
engine::Label* addDesktopText(engine::Node* parent, const std::string& text, float fontSize,
                              const engine::Vec2& position, const engine::Color3B& color,
                              float maxWidth = 0.f);
