#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/base/ref_ptr.h"
#include "engine/render/texture2d.h"

namespace engine {

class Image;

// One texture per picture file, shared by everything that shows it. Keys are the files'
// full paths, so two names for one file share a texture.
class TextureCache {
public:
    static TextureCache& getInstance();

    // The texture of a picture file (resource name or path), loaded on first use. Null,
    // and one log line naming the file, when it is missing or unreadable.
    Texture2D* addImage(const std::string& filename);
    // Uploads `image` under `key`; the texture already cached under `key` wins.
    Texture2D* addImage(const Image* image, const std::string& key);
    Texture2D* getTextureForKey(const std::string& key) const;

    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    // Drops the textures nothing else holds.
    void removeUnusedTextures();
    void removeAllTextures();
    std::size_t getTextureCount() const;

    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

private:
    TextureCache() = default;
    std::string keyFor(const std::string& filename) const;
    // Textures of a backend that was replaced are of no use: forget them.
    void dropStale() const;

    mutable std::map<std::string, RefPtr<Texture2D>> textures_;
    mutable std::uint64_t backendSerial_ = 0;
};

}  // namespace engine
