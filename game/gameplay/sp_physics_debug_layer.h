#pragma once

#include <cstdint>
#include <memory>

#include "engine/scene/node.h"

class SPPhysicsLayer;

// Draws a physics layer's world over the game: every fixture's outline (filled by
// body state), joints and each body's centre of mass, at the game's 32 points a
// metre. It is how hand-made outlines are checked against the pictures. Made and
// added by `SPPhysicsLayer::setDebugDrawEnabled`, as the layer's topmost child.
class SPPhysicsDebugLayer : public engine::Node {
public:
    // Outlines drawn this many points wide.
    static constexpr float kLineWidth = 2.f;

    static SPPhysicsDebugLayer* create(SPPhysicsLayer* layer);

    virtual bool initWithLayer(SPPhysicsLayer* layer);

    // The layer whose world is drawn; null once that layer has gone.
    SPPhysicsLayer* getLayer() const { return layer; }
    void forgetLayer() { layer = nullptr; }

    void draw(engine::Renderer& renderer, const engine::AffineTransform& transform,
              std::uint32_t flags) override;

protected:
    SPPhysicsDebugLayer();
    ~SPPhysicsDebugLayer() override;

private:
    class Drawer;

    SPPhysicsLayer* layer = nullptr;
    std::unique_ptr<Drawer> drawer;
};
