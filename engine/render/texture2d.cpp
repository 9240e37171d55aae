#include "engine/render/texture2d.h"

#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/scene/director.h"

namespace engine {

namespace {

Renderer& renderer()
{
    return *Director::getInstance()->getRenderer();
}

}  // namespace

Texture2D* Texture2D::createWithImage(const Image* image)
{
    if (!image || image->isEmpty()) return nullptr;
    Renderer& r = renderer();
    const TextureId name =
        r.getBackend().createTexture(image->getWidth(), image->getHeight(), image->getData().data());
    if (!name) return nullptr;
    auto* texture = new Texture2D();
    texture->name_ = name;
    texture->backendSerial_ = r.getBackendSerial();
    texture->pixelsWide_ = image->getWidth();
    texture->pixelsHigh_ = image->getHeight();
    texture->premultipliedAlpha_ = image->hasPremultipliedAlpha();
    texture->autorelease();
    return texture;
}

Texture2D* Texture2D::createWithBackendTexture(TextureId name, int pixelsWide, int pixelsHigh,
                                               bool premultipliedAlpha)
{
    if (!name || pixelsWide <= 0 || pixelsHigh <= 0) return nullptr;
    auto* texture = new Texture2D();
    texture->name_ = name;
    texture->backendSerial_ = renderer().getBackendSerial();
    texture->pixelsWide_ = pixelsWide;
    texture->pixelsHigh_ = pixelsHigh;
    texture->premultipliedAlpha_ = premultipliedAlpha;
    texture->autorelease();
    return texture;
}

Texture2D::~Texture2D()
{
    // A handle of a backend that is gone went with it.
    if (name_ && backendSerial_ == renderer().getBackendSerial())
        renderer().getBackend().deleteTexture(name_);
}

TextureId Texture2D::getName() const
{
    return backendSerial_ == renderer().getBackendSerial() ? name_ : 0;
}

Size Texture2D::getContentSizeInPixels() const
{
    return Size(static_cast<float>(pixelsWide_), static_cast<float>(pixelsHigh_));
}

Size Texture2D::getContentSize() const
{
    const float scale = Director::getInstance()->getContentScaleFactor();
    return Size(static_cast<float>(pixelsWide_) / scale, static_cast<float>(pixelsHigh_) / scale);
}

bool Texture2D::updateWithImage(const Image* image)
{
    if (!image || image->isEmpty() || !getName()) return false;
    renderer().getBackend().updateTexture(name_, image->getWidth(), image->getHeight(),
                                          image->getData().data());
    pixelsWide_ = image->getWidth();
    pixelsHigh_ = image->getHeight();
    premultipliedAlpha_ = image->hasPremultipliedAlpha();
    return true;
}

}  // namespace engine
