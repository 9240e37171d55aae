#include "engine/scene/sprite.h"

#include "engine/render/renderer.h"
#include "engine/render/texture2d.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/director.h"

namespace engine {

Sprite* Sprite::create()
{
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

ProgramId Sprite::getProgram() const
{
    if (program_) return program_;
    return texture_ ? program::kTextureColor : program::kColor;
}

void Sprite::updateQuad()
{
    const float w = rect_.size.width, h = rect_.size.height;
    quad_.bl.position = Vec2(0.f, 0.f);
    quad_.br.position = Vec2(w, 0.f);
    quad_.tl.position = Vec2(0.f, h);
    quad_.tr.position = Vec2(w, h);

    float left = 0.f, right = 1.f, top = 0.f, bottom = 1.f;
    if (texture_ && texture_->getPixelsWide() > 0 && texture_->getPixelsHigh() > 0) {
        // The rectangle is in points; texture coordinates count pixels from the top-left.
        const float scale = Director::getInstance()->getContentScaleFactor();
        const float pw = static_cast<float>(texture_->getPixelsWide());
        const float ph = static_cast<float>(texture_->getPixelsHigh());
        left = rect_.origin.x * scale / pw;
        right = (rect_.origin.x + rect_.size.width) * scale / pw;
        top = rect_.origin.y * scale / ph;
        bottom = (rect_.origin.y + rect_.size.height) * scale / ph;
    }
    if (flippedX_) std::swap(left, right);
    if (flippedY_) std::swap(top, bottom);
    quad_.bl.texCoord = Vec2(left, bottom);
    quad_.br.texCoord = Vec2(right, bottom);
    quad_.tl.texCoord = Vec2(left, top);
    quad_.tr.texCoord = Vec2(right, top);
    updateColor();
}

void Sprite::updateColor()
{
    Color4B color(displayedColor_, displayedOpacity_);
    if (opacityModifyRGB_) {
        color.r = static_cast<std::uint8_t>(color.r * displayedOpacity_ / 255);
        color.g = static_cast<std::uint8_t>(color.g * displayedOpacity_ / 255);
        color.b = static_cast<std::uint8_t>(color.b * displayedOpacity_ / 255);
    }
    quad_.bl.color = quad_.br.color = quad_.tl.color = quad_.tr.color = color;
}

Material Sprite::getMaterial() const
{
    Material material;
    material.texture = texture_ ? texture_->getName() : 0;
    material.program = getProgram();
    material.blend = blendFunc_;
    return material;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& transform, std::uint32_t /*flags*/)
{
    if (rect_.size.width <= 0.f || rect_.size.height <= 0.f) return;
    renderer.addQuad(quad_, transform, getMaterial(), getGlobalZOrder());
}

}  // namespace engine
