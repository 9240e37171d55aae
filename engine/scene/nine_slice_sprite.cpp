/*
 * Stretches a picture to any content size by drawing it as up to nine quads. The create methods
 * store the insets and set the sprite up with the whole texture. At each draw, effectiveInsets
 * turns the stored insets into a usable centre part, from which draw derives the edges in node
 * points and in picture fractions, then sends the quads in one call.
 */
#include "engine/scene/nine_slice_sprite.h"

#include <algorithm>
#include <array>

#include "engine/render/renderer.h"
#include "engine/render/texture2d.h"
#include "engine/render/texture_cache.h"

namespace engine {

NineSliceSprite* NineSliceSprite::create(const std::string& filename)
{
    return create(filename, Rect());
}

NineSliceSprite* NineSliceSprite::create(const std::string& filename, const Rect& capInsets)
{
    auto* sprite = new NineSliceSprite();
    sprite->initNineSlice(TextureCache::getInstance().addImage(filename), capInsets);
    sprite->autorelease();
    return sprite;
}

NineSliceSprite* NineSliceSprite::createWithTexture(Texture2D* texture, const Rect& capInsets)
{
    auto* sprite = new NineSliceSprite();
    sprite->initNineSlice(texture, capInsets);
    sprite->autorelease();
    return sprite;
}

bool NineSliceSprite::initNineSlice(Texture2D* texture, const Rect& capInsets)
{
    capInsets_ = capInsets;
    // A null texture gives an empty rectangle, and draw queues nothing for a picture with no size.
    return initWithTexture(texture, texture ? Rect(Vec2(), texture->getContentSize()) : Rect());
}

void NineSliceSprite::setCapInsets(const Rect& capInsets)
{
    capInsets_ = capInsets;
}

void NineSliceSprite::setTexture(Texture2D* texture)
{
    // A new picture keeps the stretched size.
    const Size size = getContentSize();
    // The size was copied first because the base call may change it, and getContentSize returns a
    // reference.
    Sprite::setTexture(texture);
    if (size.width > 0.f && size.height > 0.f) setContentSize(size);
}

Rect NineSliceSprite::effectiveInsets() const
{
    const Size& original = rect_.size;
    if (capInsets_.size.width <= 0.f && capInsets_.size.height <= 0.f && capInsets_.origin == Vec2())
        return Rect(original.width / 3.f, original.height / 3.f, original.width / 3.f, original.height / 3.f);
    // Clamping the origin first keeps the upper limits below from going negative: in a picture 90
    // points wide, x 80 and width 30 become 80 and 10.
    const float x = std::clamp(capInsets_.origin.x, 0.f, original.width);
    const float y = std::clamp(capInsets_.origin.y, 0.f, original.height);
    return Rect(x, y, std::clamp(capInsets_.size.width, 0.f, original.width - x),
                std::clamp(capInsets_.size.height, 0.f, original.height - y));
}

void NineSliceSprite::draw(Renderer& renderer, const AffineTransform& transform, std::uint32_t flags)
{
    const Size& original = rect_.size;
    const Size& size = getContentSize();
    if (original.width <= 0.f || original.height <= 0.f || size.width <= 0.f || size.height <= 0.f ||
        isInvisibleAtThisOpacity(flags))
        return;

    const Rect insets = effectiveInsets();
    // Caps in points, shrunk together when the size is smaller than both caps.
    float left = insets.origin.x, right = original.width - insets.origin.x - insets.size.width;
    float top = insets.origin.y, bottom = original.height - insets.origin.y - insets.size.height;
    if (left + right > size.width) {
        // Caps of 30 and 30 in a width of 40 give k = 2/3, so each becomes 20 and the middle
        // column has no width left.
        const float k = size.width / (left + right);
        left *= k;
        right *= k;
    }
    if (top + bottom > size.height) {
        const float k = size.height / (top + bottom);
        top *= k;
        bottom *= k;
    }
    // Column and row edges: positions in the node and fractions of the picture (from the
    // left and from the bottom).
    const std::array<float, 4> xs = {0.f, left, size.width - right, size.width};
    // These use the unshrunk insets, so a shrunken cap still shows its whole part of the picture.
    const std::array<float, 4> us = {0.f, insets.origin.x / original.width,
                                     (insets.origin.x + insets.size.width) / original.width, 1.f};
    const std::array<float, 4> ys = {0.f, bottom, size.height - top, size.height};
    // Insets count down from the top but these fractions count up from the bottom: height 90, y 20
    // and inset height 30 give 0, 4/9, 7/9 and 1.
    const std::array<float, 4> vs = {0.f, 1.f - (insets.origin.y + insets.size.height) / original.height,
                                     1.f - insets.origin.y / original.height, 1.f};

    const Color4B color = getQuad().bl.color;
    std::array<Quad, 9> quads;
    std::size_t count = 0;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // Skipped parts leave no gap in the array, since count advances only for a quad that
            // is filled.
            if (xs[column + 1] - xs[column] <= 0.f || ys[row + 1] - ys[row] <= 0.f) continue;
            Quad& q = quads[count++];
            q.bl = {Vec2(xs[column], ys[row]), color, getTexCoordAt(us[column], vs[row])};
            q.br = {Vec2(xs[column + 1], ys[row]), color, getTexCoordAt(us[column + 1], vs[row])};
            q.tl = {Vec2(xs[column], ys[row + 1]), color, getTexCoordAt(us[column], vs[row + 1])};
            q.tr = {Vec2(xs[column + 1], ys[row + 1]), color, getTexCoordAt(us[column + 1], vs[row + 1])};
        }
    }
    renderer.addQuads(quads.data(), count, transform, getMaterial(), getGlobalZOrder());
}

}  // namespace engine
