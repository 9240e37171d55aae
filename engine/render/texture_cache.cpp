#include "engine/render/texture_cache.h"

#include "engine/base/log.h"
#include "engine/io/file_utils.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/scene/director.h"

namespace engine {

TextureCache& TextureCache::getInstance()
{
    static TextureCache instance;
    return instance;
}

void TextureCache::dropStale() const
{
    const std::uint64_t serial = Director::getInstance()->getRenderer()->getBackendSerial();
    if (serial == backendSerial_) return;
    textures_.clear();
    backendSerial_ = serial;
}

std::string TextureCache::keyFor(const std::string& filename) const
{
    const std::string path = FileUtils::getInstance().fullPathForFilename(filename);
    return path.empty() ? filename : path;
}

Texture2D* TextureCache::addImage(const std::string& filename)
{
    dropStale();
    if (filename.empty()) {
        log("TextureCache: a picture with no file name was asked for");
        return nullptr;
    }
    const std::string key = keyFor(filename);
    if (const auto it = textures_.find(key); it != textures_.end()) return it->second.get();
    Image* image = Image::create();
    if (!image->initWithImageFile(filename)) return nullptr;  // the image logged the name
    Texture2D* texture = Texture2D::createWithImage(image);
    if (!texture) {
        log("TextureCache: \"%s\" could not become a texture", filename.c_str());
        return nullptr;
    }
    textures_[key] = texture;
    return texture;
}

Texture2D* TextureCache::addImage(const Image* image, const std::string& key)
{
    dropStale();
    if (const auto it = textures_.find(key); it != textures_.end()) return it->second.get();
    Texture2D* texture = Texture2D::createWithImage(image);
    if (!texture) return nullptr;
    textures_[key] = texture;
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const
{
    dropStale();
    auto it = textures_.find(key);
    if (it == textures_.end()) it = textures_.find(keyFor(key));
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeTexture(Texture2D* texture)
{
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.get() == texture)
            it = textures_.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeTextureForKey(const std::string& key)
{
    if (textures_.erase(key) == 0) textures_.erase(keyFor(key));
}

void TextureCache::removeUnusedTextures()
{
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->getReferenceCount() == 1)
            it = textures_.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeAllTextures()
{
    textures_.clear();
}

std::size_t TextureCache::getTextureCount() const
{
    dropStale();
    return textures_.size();
}

}  // namespace engine
