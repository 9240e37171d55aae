#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/base/ref_ptr.h"
#include "engine/render/texture2d.h"

namespace engine {

class Image;

// One texture per picture file, shared by everything that shows it. Keys are the files'
// full paths, so two names for one file share a texture. A picture that the build packed
// into an atlas (its folder, or a folder above it, holds an atlas index) comes back as
// its frame of the atlas page, still asked for and keyed by its own file name.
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

    // A frame of opaque white texels on the first atlas page of the search paths, for
    // plain rectangles to share the pictures' batch; null when no atlas has one.
    Texture2D* getWhiteFrame();
    // Whether pictures come from the atlases (on by default); off, every picture loads
    // from its own file, as a frame before packing would draw it.
    void setAtlasesEnabled(bool enabled);
    bool isAtlasesEnabled() const { return atlasesEnabled_; }
    // Reads the atlas index of the resource root and of each folder directly in it (where
    // the build puts them) before any picture is asked for. False, with the index's `path`
    // and what is wrong with it in `damage`, for the first one that is damaged: a tree
    // whose index lies about its pictures would draw the wrong ones, or none.
    bool readAtlasIndexes(std::string& path, std::string& damage);
    // The name under which the packer puts that frame.
    static constexpr const char* kWhiteFrameName = "__white.png";

    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

private:
    TextureCache() = default;
    std::string keyFor(const std::string& filename) const;
    // Textures of a backend that was replaced are of no use: forget them.
    void dropStale() const;
    // The frame of the picture at `path` in an atlas, made on first use; null when no
    // atlas holds it.
    Texture2D* frameFor(const std::string& path);
    struct Atlas;
    // The atlas of `directory` with its pages deferred; null when it has none or its
    // index is damaged.
    const Atlas* atlasIn(const std::string& directory);
    // The index of `directory`, read once; null when the folder has none.
    Atlas* indexIn(const std::string& directory, bool logDamage);
    void deferPages(const Atlas& atlas);

    mutable std::map<std::string, RefPtr<Texture2D>> textures_;
    mutable std::uint64_t backendSerial_ = 0;
    // Atlas indexes by folder (with a trailing slash); null where a folder has none.
    std::map<std::string, std::shared_ptr<Atlas>> atlases_;
    bool atlasesEnabled_ = true;
};

}  // namespace engine
