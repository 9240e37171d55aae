/*
 * Turns a texture rectangle, or a plain coloured rectangle, into corner positions, texture
 * coordinates and colours, and queues them for the renderer. Every create and init variant ends in
 * initWithTexture, and that, like a change of texture, goes through setTextureRect to updateQuad,
 * which finishes with updateColor. The quad and the optional outline are therefore rebuilt only on
 * a change, while draw just reads them. Blend and program are read afresh by getMaterial at each
 * draw.
 */
#include "engine/scene/sprite.h"

#include <cmath>

#include "engine/render/renderer.h"
#include "engine/render/texture2d.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/director.h"

namespace engine {

Sprite* Sprite::create()
{
    // The result of init is not checked: it is false whenever there is no texture, yet the sprite
    // is fully set up by then and is returned all the same.
    auto* sprite = new Sprite();
    sprite->init();
    sprite->autorelease();
    return sprite;
}

Sprite* Sprite::create(const std::string& filename)
{
    auto* sprite = new Sprite();
    sprite->initWithFile(filename);
    sprite->autorelease();
    return sprite;
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect)
{
    auto* sprite = new Sprite();
    sprite->initWithTexture(TextureCache::getInstance().addImage(filename), rect);
    sprite->autorelease();
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture2D* texture)
{
    auto* sprite = new Sprite();
    sprite->initWithTexture(texture, texture ? Rect(Vec2(), texture->getContentSize()) : Rect());
    sprite->autorelease();
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect)
{
    auto* sprite = new Sprite();
    sprite->initWithTexture(texture, rect);
    sprite->autorelease();
    return sprite;
}

bool Sprite::init()
{
    return initWithTexture(nullptr, Rect());
}

bool Sprite::initWithFile(const std::string& filename)
{
    // The cache logs a missing file; the sprite stays empty and harmless.
    Texture2D* texture = TextureCache::getInstance().addImage(filename);
    return initWithTexture(texture, texture ? Rect(Vec2(), texture->getContentSize()) : Rect());
}

// False means only that there is no texture; size, blend and quad are set either way. The texture
// and opacityModifyRGB_ must be in place before setTextureRect, whose rebuild reads both.
bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect)
{
    Node::init();
    setAnchorPoint(Vec2(0.5f, 0.5f));
    texture_ = texture;
    const bool premultiplied = !texture || texture->hasPremultipliedAlpha();
    blendFunc_ = premultiplied ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED;
    opacityModifyRGB_ = premultiplied;
    setTextureRect(rect);
    return texture != nullptr;
}

// Replaces any blend and opacity mode chosen earlier with those that suit the new texture's alpha.
// Passing the texture already held changes nothing, so a partial rectangle survives that call.
void Sprite::setTexture(Texture2D* texture)
{
    if (texture == texture_.get()) return;
    texture_ = texture;
    const bool premultiplied = !texture || texture->hasPremultipliedAlpha();
    blendFunc_ = premultiplied ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED;
    opacityModifyRGB_ = premultiplied;
    setTextureRect(texture ? Rect(Vec2(), texture->getContentSize()) : Rect(Vec2(), contentSize_));
}

void Sprite::setTexture(const std::string& filename)
{
    setTexture(TextureCache::getInstance().addImage(filename));
}

void Sprite::setTextureRect(const Rect& rect)
{
    rect_ = rect;
    setContentSize(rect.size);
    updateQuad();
}

void Sprite::setFlippedX(bool flipped)
{
    if (flippedX_ == flipped) return;
    flippedX_ = flipped;
    updateQuad();
}

void Sprite::setFlippedY(bool flipped)
{
    if (flippedY_ == flipped) return;
    flippedY_ = flipped;
    updateQuad();
}

void Sprite::setOpacityModifyRGB(bool modify)
{
    if (opacityModifyRGB_ == modify) return;
    opacityModifyRGB_ = modify;
    updateColor();
}

// A program that was set wins; otherwise the choice depends on whether there is a texture. A plain
// rectangle gets kColor here, which getMaterial replaces when a white texel is at hand.
ProgramId Sprite::getProgram() const
{
    if (program_) return program_;
    return texture_ ? program::kTextureColor : program::kColor;
}

// Rebuilds everything that depends on the rectangle, texture or flips: corners first, then texture
// coordinates, then the outline, and colours last.
void Sprite::updateQuad()
{
    const float w = rect_.size.width, h = rect_.size.height;
    quad_.bl.position = Vec2(0.f, 0.f);
    quad_.br.position = Vec2(w, 0.f);
    quad_.tl.position = Vec2(0.f, h);
    quad_.tr.position = Vec2(w, h);

    float left = 0.f, right = 1.f, top = 0.f, bottom = 1.f;
    const bool textured = texture_ && texture_->getPixelsWide() > 0 && texture_->getPixelsHigh() > 0;
    if (textured) {
        // The rectangle is in points; texture coordinates count pixels from the top-left.
        const float scale = Director::getInstance()->getContentScaleFactor();
        const float pw = static_cast<float>(texture_->getPixelsWide());
        const float ph = static_cast<float>(texture_->getPixelsHigh());
        // With a content scale of 2 and a texture 256 pixels wide, a rectangle at x 32 and 64
        // points wide gives left 64 / 256 = 0.25 and right 192 / 256 = 0.75.
        left = rect_.origin.x * scale / pw;
        right = (rect_.origin.x + rect_.size.width) * scale / pw;
        top = rect_.origin.y * scale / ph;
        bottom = (rect_.origin.y + rect_.size.height) * scale / ph;
        // A packed picture's coordinates lie inside its atlas page.
        const Vec2 topLeft = texture_->getTexCoord(left, top);
        const Vec2 bottomRight = texture_->getTexCoord(right, bottom);
        left = topLeft.x;
        top = topLeft.y;
        right = bottomRight.x;
        bottom = bottomRight.y;
    } else if (!program_) {
        // A plain rectangle takes its colour from a white texel of the atlas, so that it
        // batches with the pictures on the one program.
        white_ = TextureCache::getInstance().getWhiteFrame();
        if (white_) {
            const Vec2 centre = white_->getTexCoord(0.5f, 0.5f);
            // All four corners share one coordinate, so the whole rectangle samples that texel and
            // the flips below make no difference.
            left = right = centre.x;
            top = bottom = centre.y;
        }
    }
    // Flipping swaps texture coordinates and leaves the corner positions alone, so the sprite
    // covers the same area.
    if (flippedX_) std::swap(left, right);
    if (flippedY_) std::swap(top, bottom);
    quad_.bl.texCoord = Vec2(left, bottom);
    quad_.br.texCoord = Vec2(right, bottom);
    quad_.tl.texCoord = Vec2(left, top);
    quad_.tr.texCoord = Vec2(right, top);

    // The outline of a packed picture, when the sprite shows all of it.
    meshVertices_.clear();
    // An outline from the previous texture or rectangle must not outlive the rebuild; null makes
    // draw use the quad.
    meshIndices_ = nullptr;
    const SpriteMesh* mesh = textured ? texture_->getMesh() : nullptr;
    const Size whole = textured ? texture_->getContentSize() : Size();
    if (mesh && rect_.origin.x == 0.f && rect_.origin.y == 0.f &&
        std::abs(rect_.size.width - whole.width) < 1e-3f &&
        std::abs(rect_.size.height - whole.height) < 1e-3f) {
        meshVertices_.reserve(mesh->points.size());
        for (const Vec2& p : mesh->points) {
            // Outline points count from the picture's top-left in fractions, the sprite's space
            // from its lower-left. Unflipped, a point at y 0.25 lands at 0.75 of the height. Flips
            // mirror the position only, and the texture coordinate stays with the point.
            const float sx = flippedX_ ? 1.f - p.x : p.x;
            const float sy = flippedY_ ? p.y : 1.f - p.y;
            meshVertices_.push_back(Vertex{Vec2(sx * w, sy * h), Color4B(), texture_->getTexCoord(p.x, p.y)});
        }
        meshIndices_ = mesh;
        meshSaving_ = 1.f - mesh->coverage();
    }
    // Outline vertices were added with a default colour, so this must come after them.
    updateColor();
}

void Sprite::updateColor()
{
    Color4B color(displayedColor_, displayedOpacity_);
    if (opacityModifyRGB_) {
        // Integer arithmetic rounds down: red 200 at opacity 128 becomes 25600 / 255 = 100.
        color.r = static_cast<std::uint8_t>(color.r * displayedOpacity_ / 255);
        color.g = static_cast<std::uint8_t>(color.g * displayedOpacity_ / 255);
        color.b = static_cast<std::uint8_t>(color.b * displayedOpacity_ / 255);
    }
    quad_.bl.color = quad_.br.color = quad_.tl.color = quad_.tr.color = color;
    for (Vertex& v : meshVertices_) v.color = color;
}

bool Sprite::isInvisibleAtThisOpacity(std::uint32_t flags) const
{
    // A custom program may use the colour in its own way, and a stencil needs the shape itself, so
    // neither is skipped at zero opacity.
    if (displayedOpacity_ != 0 || program_ || (flags & node_flags::kDrawingStencil)) return false;
    // Blending then adds nothing to what is below: the colour is scaled by an alpha of
    // zero (or was premultiplied by it), and the destination is kept.
    const bool sourceVanishes =
        blendFunc_.src == blend::kSrcAlpha || (blendFunc_.src == blend::kOne && opacityModifyRGB_);
    const bool destinationKept = blendFunc_.dst == blend::kOneMinusSrcAlpha || blendFunc_.dst == blend::kOne;
    return sourceVanishes && destinationKept;
}

// Interpolates from the lower-left corner of the finished quad, along the bottom edge for u and
// the left edge for v.
Vec2 Sprite::getTexCoordAt(float u, float v) const
{
    return Vec2(quad_.bl.texCoord.x + (quad_.br.texCoord.x - quad_.bl.texCoord.x) * u,
                quad_.bl.texCoord.y + (quad_.tl.texCoord.y - quad_.bl.texCoord.y) * v);
}

// Reads meshIndices_ unchecked, so the caller must first make sure there is an outline.
bool Sprite::meshPaysOff(const Renderer& renderer, const AffineTransform& transform) const
{
    // A software rasteriser pays for every triangle (its set-up, the small blocks along its
    // edges shaded twice) about what shading this many pixels costs: measured on the
    // playfield, a ball's or an icon's outline costs more than the corners it leaves out.
    constexpr float kPixelsPerTriangle = 128.f;
    const FrameSetup& setup = renderer.getFrameSetup();
    const float sx =
        setup.worldPoints.width > 0.f ? setup.viewport.size.width / setup.worldPoints.width : 1.f;
    const float sy =
        setup.worldPoints.height > 0.f ? setup.viewport.size.height / setup.worldPoints.height : 1.f;
    // The determinant is the transform's area scale, and its absolute value keeps mirrored sprites
    // positive; sx and sy turn world points into viewport pixels.
    const float pixels = std::abs(transform.a * transform.d - transform.b * transform.c) * rect_.size.width *
                         rect_.size.height * sx * sy;
    // The quad already costs two triangles, so only those beyond it count.
    const float extraTriangles = static_cast<float>(meshIndices_->indices.size() / 3) - 2.f;
    // An outline of 10 triangles has 8 extra, costing 1024 pixels. On 10000 drawn pixels a saving
    // of 0.2 (2000) pays off, while 0.1 (1000) does not.
    return pixels * meshSaving_ > kPixelsPerTriangle * extraTriangles;
}

Material Sprite::getMaterial() const
{
    Material material;
    material.texture = texture_ ? texture_->getName() : 0;
    material.program = getProgram();
    if (!texture_ && !program_) {
        material.plainColour = true;
        // Without a white texel the material keeps texture 0 and the kColor program.
        if (white_) {
            material.texture = white_->getName();
            material.program = program::kTextureColor;
        }
    }
    material.blend = blendFunc_;
    return material;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& transform, std::uint32_t flags)
{
    if (rect_.size.width <= 0.f || rect_.size.height <= 0.f || isInvisibleAtThisOpacity(flags)) return;
    // Decided at each draw, since the same sprite may pay off enlarged and not when small.
    if (meshIndices_ && meshPaysOff(renderer, transform)) {
        renderer.addTriangles(meshVertices_.data(), meshVertices_.size(), meshIndices_->indices.data(),
                              meshIndices_->indices.size(), transform, getMaterial(), getGlobalZOrder());
        return;
    }
    renderer.addQuad(quad_, transform, getMaterial(), getGlobalZOrder());
}

}  // namespace engine
