#pragma once

#include <string>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/render/render_command.h"
#include "engine/render/sprite_mesh.h"
#include "engine/scene/node.h"

namespace engine {

class Texture2D;

// A picture on screen: a texture (or a part of it) or, without one, a plain rectangle
// in the sprite's colour. Its content size is the rectangle's size in points.
class Sprite : public Node {
public:
    // An empty sprite: no texture, no size, nothing drawn until given one.
    static Sprite* create();
    // The whole picture of a file. A missing file logs one line naming it and gives an
    // empty sprite.
    static Sprite* create(const std::string& filename);
    // A part of a picture, in points.
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);

    bool init() override;
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    virtual bool initWithFile(const std::string& filename);

    // A new texture shows whole; null goes back to a plain rectangle of the present size.
    virtual void setTexture(Texture2D* texture);
    void setTexture(const std::string& filename);
    Texture2D* getTexture() const { return texture_.get(); }
    // The part of the texture shown, in points; also the content size. Without a
    // texture it is just the size of the plain rectangle.
    virtual void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return rect_; }

    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    void setBlendFunc(const BlendFunc& blend) { blendFunc_ = blend; }
    const BlendFunc& getBlendFunc() const { return blendFunc_; }
    // A program of the backend's instead of the usual one (0 restores it).
    void setProgram(ProgramId program) { program_ = program; }
    ProgramId getProgram() const;

    // With premultiplied pictures opacity must scale red, green and blue too; on by default
    // for them (and for plain rectangles), off for straight-alpha textures.
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() const override { return opacityModifyRGB_; }

    // The four corners as drawn, in the sprite's own space.
    const Quad& getQuad() const { return quad_; }
    // The texture, program and blend the sprite draws with.
    Material getMaterial() const;
    // The texture coordinate at fraction (u, v) of the sprite, from its lower-left corner,
    // flips and texture rectangle included: for nodes that draw parts of a sprite.
    Vec2 getTexCoordAt(float u, float v) const;

    void draw(Renderer& renderer, const AffineTransform& transform, std::uint32_t flags) override;

protected:
    Sprite() = default;

    void updateColor() override;
    void updateQuad();
    // Whether drawing now would leave every pixel as it is (an opacity of zero under a
    // blend that keeps the destination, and not drawn as a mask): then nothing is queued.
    bool isInvisibleAtThisOpacity(std::uint32_t flags) const;

    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool flippedX_ = false;
    bool flippedY_ = false;
    BlendFunc blendFunc_ = BlendFunc::ALPHA_PREMULTIPLIED;
    ProgramId program_ = 0;
    bool opacityModifyRGB_ = true;
    Quad quad_;
    // The packed picture's outline in the sprite's own space, drawn instead of the quad.
    std::vector<Vertex> meshVertices_;
    const SpriteMesh* meshIndices_ = nullptr;
    // The share of the quad the outline leaves out.
    float meshSaving_ = 0.f;
    // Whether the outline, at the size it is drawn now, saves more pixels than its
    // extra triangles cost.
    bool meshPaysOff(const Renderer& renderer, const AffineTransform& transform) const;
    // Where a plain rectangle takes its white from.
    RefPtr<Texture2D> white_;
};

}  // namespace engine
