/*
 * Sets up layers that cover the window by default and queues the coloured kind as a single quad.
 * Each create runs its set-up on a new object and autoreleases it, so a caller must retain it or
 * add it to a parent to keep it. Both coloured set-up paths end in initWithColor, which stores the
 * colour and size that draw later reads.
 */
#include "engine/scene/layer.h"

#include "engine/render/renderer.h"
#include "engine/render/texture2d.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/director.h"

namespace engine {

Layer* Layer::create()
{
    Layer* layer = new Layer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool Layer::init()
{
    // Position now places the lower-left corner, while the centre anchor set next remains the
    // pivot for rotation and scale.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

LayerColor* LayerColor::create()
{
    LayerColor* layer = new LayerColor();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

LayerColor* LayerColor::create(const Color4B& color)
{
    const Size size = Director::getInstance()->getWinSize();
    return create(color, size.width, size.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height)
{
    LayerColor* layer = new LayerColor();
    if (layer->initWithColor(color, width, height)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool LayerColor::init()
{
    const Size size = Director::getInstance()->getWinSize();
    // Alpha 0 makes a default layer draw nothing until its opacity is raised, except as a stencil.
    return initWithColor(Color4B(0, 0, 0, 0), size.width, size.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height)
{
    // The qualified call matters: a plain init() would reach LayerColor::init, which calls this
    // method again without end.
    if (!Layer::init()) return false;
    realColor_ = displayedColor_ = Color3B(color.r, color.g, color.b);
    realOpacity_ = displayedOpacity_ = color.a;
    // Layer::init has just set the window size, so this must come after it.
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& transform, std::uint32_t flags)
{
    if (displayedOpacity_ == 0 && !(flags & node_flags::kDrawingStencil)) return;
    const Color4B color(displayedColor_, displayedOpacity_);
    const float w = contentSize_.width, h = contentSize_.height;
    Material material;
    material.program = program::kColor;
    material.blend = blendFunc_;
    material.plainColour = true;
    Vec2 white;
    // A white texel of the atlas gives the same colour and keeps the batch going.
    if (Texture2D* frame = TextureCache::getInstance().getWhiteFrame()) {
        material.texture = frame->getName();
        material.program = program::kTextureColor;
        white = frame->getTexCoord(0.5f, 0.5f);
    }
    Quad quad;
    quad.bl = {Vec2(0.f, 0.f), color, white};
    quad.br = {Vec2(w, 0.f), color, white};
    quad.tl = {Vec2(0.f, h), color, white};
    quad.tr = {Vec2(w, h), color, white};
    renderer.addQuad(quad, transform, material, getGlobalZOrder());
}

}  // namespace engine
