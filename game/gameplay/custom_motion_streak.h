#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/ref_ptr.h"
#include "engine/render/render_types.h"
#include "engine/render/texture2d.h"
#include "engine/scene/node.h"

// The fading ribbon behind a ball. It keeps the positions it was moved through, each
// with a life that runs out over the fade time, and draws them as one textured
// triangle strip `stroke` points wide. Vertex alpha is the life times a streak-wide
// opacity that starts at 0; `setTimeToDestroy` drives it down to fade the whole
// ribbon out. The node itself stays at the origin: its position is the point the
// ribbon follows.
class CustomMotionStreak : public engine::Node {
public:
    static CustomMotionStreak* create(float fade, float minSeg, float stroke, const engine::Color3B& color,
                                      engine::Texture2D* texture);
    // The picture comes through the texture cache.
    static CustomMotionStreak* create(float fade, float minSeg, float stroke, const engine::Color3B& color,
                                      const std::string& imagePath);

    // `minSeg` of -1 stands for stroke / 5.
    virtual bool initWithFade(float fade, float minSeg, float stroke, const engine::Color3B& color,
                              engine::Texture2D* texture);

    // Drops the history: the next point starts a new ribbon.
    void reset();
    // Recolours the ribbon, keeping each vertex's alpha.
    void tintWithColor(const engine::Color3B& color);
    // Fades the ribbon out from full opacity, by 6 / seconds each update, and calls
    // `callback` once when it is gone.
    void setTimeToDestroy(float seconds, const std::function<void()>& callback);

    using engine::Node::getPosition;
    void setPosition(const engine::Vec2& position) override;
    void setPosition(float x, float y) override;
    const engine::Vec2& getPosition() const override { return tracked; }
    void getPosition(float* x, float* y) const override;
    void setPositionX(float x) override;
    float getPositionX() const override { return tracked.x; }
    void setPositionY(float y) override;
    float getPositionY() const override { return tracked.y; }

    engine::Texture2D* getTexture() const { return texture.get(); }
    void setTexture(engine::Texture2D* newTexture) { texture = newTexture; }
    void setBlendFunc(const engine::BlendFunc& blend) { blendFunc = blend; }
    const engine::BlendFunc& getBlendFunc() const { return blendFunc; }

    void setOpacity(std::uint8_t value) override { opacity = value; }
    std::uint8_t getOpacity() const override;
    void setOpacityModifyRGB(bool /*modify*/) override {}
    bool isOpacityModifyRGB() const override { return false; }

    void setStroke(float width) { stroke = width; }
    float getStroke() const { return stroke; }
    // Fast mode (the default) only works out the newest segment when a point is added.
    void setFastMode(bool fast) { fastMode = fast; }
    bool isFastMode() const { return fastMode; }

    int getPointCount() const { return pointCount; }
    int getMaxPoints() const { return maxPoints; }

    void update(float dt) override;
    void draw(engine::Renderer& renderer, const engine::AffineTransform& transform,
              std::uint32_t flags) override;

protected:
    CustomMotionStreak() = default;

private:
    // Turns points [first, first + count) into ribbon vertices, two a point.
    void buildRibbon(int first, int count);
    void appendPoint();
    std::uint8_t alphaFor(float life) const;

    float fadeDelta = 0.f;
    float minSegSquared = 0.f;
    int maxPoints = 0;
    int pointCount = 0;
    int texCoordsBuiltFor = 0;
    // What the last draw queued, kept to spare an allocation a frame.
    std::vector<engine::Vertex> ribbon;
    std::vector<std::uint16_t> ribbonIndices;
    bool started = false;
    bool fastMode = true;
    engine::Vec2 tracked;
    float stroke = 0.f;
    engine::RefPtr<engine::Texture2D> texture;
    engine::BlendFunc blendFunc = engine::BlendFunc::ALPHA_NON_PREMULTIPLIED;
    float opacity = 0.f;
    float opacityStep = 0.f;
    std::function<void()> destroyCallback;

    std::vector<float> life;
    std::vector<engine::Vec2> points;
    // Two of each per point: the ribbon's edges.
    std::vector<engine::Vec2> vertices;
    std::vector<engine::Vec2> texCoords;
    std::vector<engine::Color4B> colors;
};
