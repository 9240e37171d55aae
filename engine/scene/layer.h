#pragma once

#include "engine/render/render_types.h"
#include "engine/scene/node.h"

namespace engine {

// A full-screen node: the visible size, anchored at its lower-left corner.
class Layer : public Node {
public:
    static Layer* create();

    bool init() override;

protected:
    Layer() = default;
};

// A layer filled with one colour (an overlay's dimming backdrop, a flash).
class LayerColor : public Layer {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    bool init() override;
    virtual bool initWithColor(const Color4B& color, float width, float height);

    void draw(Renderer& renderer, const AffineTransform& transform, std::uint32_t flags) override;
    void setBlendFunc(const BlendFunc& blend) { blendFunc_ = blend; }
    const BlendFunc& getBlendFunc() const { return blendFunc_; }

protected:
    LayerColor() = default;

private:
    BlendFunc blendFunc_ = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

}  // namespace engine
