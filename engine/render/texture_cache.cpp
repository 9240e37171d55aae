/*
 * Keeps one shared texture per key and decides where a picture's pixels come from. A request for a
 * file first forgets textures of a replaced backend, then looks in the map, then walks up the
 * folders for an atlas that holds the picture, and last loads the file itself. Frames and their
 * pages are entries of the same map. Atlas indexes are kept apart from it, by folder, so clearing
 * the textures alone does not make them be read again.
 */
#include "engine/render/texture_cache.h"

#include <algorithm>
#include <filesystem>

#include "engine/base/log.h"
#include "engine/io/file_utils.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_atlas_index.h"
#include "engine/scene/director.h"

namespace engine {

struct TextureCache::Atlas {
    std::string directory;
    TextureAtlasIndex index;
    // Why the index cannot be used; empty when it was read.
    std::string damage;
    bool pagesDeferred = false;
};

TextureCache& TextureCache::getInstance()
{
    static TextureCache instance;
    return instance;
}

void TextureCache::dropStale() const
{
    const std::uint64_t serial = Director::getInstance()->getRenderer()->getBackendSerial();
    if (serial == backendSerial_) return;
    // No handle is deleted through this: a texture's destructor sees the changed serial and leaves
    // its handle alone. The atlas indexes stay, as they hold only names and numbers that belong to
    // no backend.
    textures_.clear();
    backendSerial_ = serial;
}

std::string TextureCache::keyFor(const std::string& filename) const
{
    const std::string path = FileUtils::getInstance().fullPathForFilename(filename);
    // When no full path comes back, the name itself is the key; frameFor turns such a key away
    // unless it begins with a slash.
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
    if (Texture2D* frame = frameFor(key)) return frame;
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
    // Stored under the key exactly as given, which is why getTextureForKey and removeTextureForKey
    // try the bare key before the resolved path.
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

const TextureCache::Atlas* TextureCache::atlasIn(const std::string& directory)
{
    Atlas* atlas = indexIn(directory, true);
    if (!atlas || !atlas->damage.empty()) return nullptr;
    if (!atlas->pagesDeferred) {
        // Done once per index. Pages dropped from textures_ afterwards are brought back one at a
        // time by frameFor.
        atlas->pagesDeferred = true;
        deferPages(*atlas);
    }
    return atlas;
}

TextureCache::Atlas* TextureCache::indexIn(const std::string& directory, bool logDamage)
{
    // The answer is kept even when it is null, so a folder without an index costs one look at the
    // disk. Damage is logged only on that first read; an index first read by readAtlasIndexes
    // reports it through `damage` instead.
    if (const auto it = atlases_.find(directory); it != atlases_.end()) return it->second.get();
    std::shared_ptr<Atlas> atlas;
    const std::string path = directory + TextureAtlasIndex::kFileName;
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error)) {
        atlas = std::make_shared<Atlas>();
        atlas->directory = directory;
        std::string text;
        const FileRead read = FileUtils::getInstance().readFile(path, text, FileUtils::kResourceFileLimit);
        if (!read.ok())
            atlas->damage = "it cannot be read (" + read.reason() + ")";
        else
            atlas->index.parse(text, atlas->damage);
        if (!atlas->damage.empty() && logDamage)
            log("TextureCache: the atlas index \"%s\" is damaged (%s); its pictures load one by one",
                path.c_str(), atlas->damage.c_str());
    }
    return (atlases_[directory] = std::move(atlas)).get();
}

bool TextureCache::readAtlasIndexes(std::string& path, std::string& damage)
{
    const std::string& root = FileUtils::getInstance().getResourceRoot();
    if (root.empty()) return true;
    std::vector<std::string> directories{root};
    // A root that cannot be listed is left to the pictures, as before.
    std::error_code failed;
    // The error_code forms report through `failed` where the plain ones could throw. An error ends
    // the walk, and the folders found so far are still checked.
    for (std::filesystem::directory_iterator it(root, failed), end; !failed && it != end;
         it.increment(failed)) {
        std::error_code notADirectory;
        if (it->is_directory(notADirectory))
            directories.push_back(root + it->path().filename().string() + "/");
    }
    // In name order, so that of several damaged indexes the same one is named every time.
    std::sort(directories.begin() + 1, directories.end());
    for (const std::string& directory : directories) {
        const Atlas* atlas = indexIn(directory, false);
        if (atlas && !atlas->damage.empty()) {
            path = directory + TextureAtlasIndex::kFileName;
            damage = atlas->damage;
            return false;
        }
    }
    return true;
}

void TextureCache::deferPages(const Atlas& atlas)
{
    // Its size, from the PNG header, is all a page's pictures need until one is drawn: the
    // pages are decoded in the background once the first frame is shown, in their order
    // (the playfield's first), or at once by the first draw that needs one.
    for (const std::string& name : atlas.index.pages) {
        const std::string pagePath = atlas.directory + name;
        int width = 0, height = 0;
        // A page whose size cannot be read is passed over here; frameFor tries to load it whole
        // when a picture needs it.
        if (textures_.count(pagePath) || !Image::readPngSize(pagePath, width, height)) continue;
        if (Texture2D* page = Texture2D::createDeferred(pagePath, width, height)) textures_[pagePath] = page;
    }
}

void TextureCache::setAtlasesEnabled(bool enabled)
{
    if (enabled == atlasesEnabled_) return;
    atlasesEnabled_ = enabled;
    // The same key can stand for a frame in one mode and a whole picture in the other, so nothing
    // cached may carry over.
    textures_.clear();
}

// Makes the frame from the nearest folder with a usable index. With the root "/res/", the picture
// "/res/shop/icons/back.png" is tried in "/res/shop/icons/", "/res/shop/" and "/res/", and in the
// second it is looked up as "icons/back.png". A folder whose index is damaged counts as having
// none, and the walk goes on.
Texture2D* TextureCache::frameFor(const std::string& path)
{
    if (!atlasesEnabled_ || path.empty() || path[0] != '/') return nullptr;
    // The picture's own folder and those above it, nearest first, as far as the resource root.
    const std::string& root = FileUtils::getInstance().getResourceRoot();
    std::size_t slash = path.rfind('/');
    while (slash != std::string::npos) {
        const std::string directory = path.substr(0, slash + 1);
        if (const Atlas* atlas = atlasIn(directory)) {
            const auto it = atlas->index.frames.find(path.substr(slash + 1));
            // The nearest usable index decides: when it lacks the picture, folders further up are
            // not asked and addImage loads the file.
            if (it == atlas->index.frames.end()) return nullptr;
            const TextureAtlasIndex::Frame& frame = it->second;
            // The page number is in range, because parse refuses a frame whose page is not among
            // those listed before it.
            const std::string pagePath = directory + atlas->index.pages[frame.page];
            Texture2D* page = nullptr;
            if (const auto p = textures_.find(pagePath); p != textures_.end()) {
                page = p->second.get();
            } else {
                // Let go of earlier (unused, or of another backend): deferred again.
                int width = 0, height = 0;
                if (Image::readPngSize(pagePath, width, height)) {
                    page = Texture2D::createDeferred(pagePath, width, height);
                } else {
                    Image* image = Image::create();
                    if (!image->initWithImageFile(pagePath)) return nullptr;
                    page = Texture2D::createWithImage(image);
                }
                if (!page) return nullptr;
                textures_[pagePath] = page;
            }
            Texture2D* texture = Texture2D::createFrame(page, frame.rect, frame.mesh);
            if (texture) textures_[path] = texture;
            return texture;
        }
        // Outside the resources only the picture's own folder is looked at.
        if (slash == 0 || root.empty() || directory.size() <= root.size() ||
            directory.compare(0, root.size(), root) != 0)
            break;
        // slash is above 0 here, so the subtraction cannot wrap; starting one lower skips the
        // slash just used.
        slash = path.rfind('/', slash - 1);
    }
    return nullptr;
}

Texture2D* TextureCache::getWhiteFrame()
{
    const FileUtils& files = FileUtils::getInstance();
    for (const std::string& searchPath : files.getSearchPaths()) {
        std::string base =
            searchPath.empty() || searchPath[0] != '/' ? files.getResourceRoot() + searchPath : searchPath;
        if (!base.empty() && base.back() != '/') base += '/';
        // Only the cache and the atlases are asked for this name; it is not opened as a picture
        // file of its own.
        const std::string key = base + kWhiteFrameName;
        dropStale();
        if (const auto it = textures_.find(key); it != textures_.end()) return it->second.get();
        if (Texture2D* frame = frameFor(key)) return frame;
    }
    return nullptr;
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
    // A page is unused once its last frame has gone, which may be later in the same pass.
    bool removed = true;
    while (removed) {
        removed = false;
        for (auto it = textures_.begin(); it != textures_.end();) {
            // A count of 1 is the map's own reference. If the page "/res/a.png" sorts before its
            // last frame "/res/shop/back.png", the first pass sees the page at 2 and drops the
            // frame, the second drops the page, and the third finds nothing and ends the loop.
            if (it->second->getReferenceCount() == 1) {
                it = textures_.erase(it);
                removed = true;
            } else {
                ++it;
            }
        }
    }
}

void TextureCache::removeAllTextures()
{
    textures_.clear();
    // The next run may use other resources.
    atlases_.clear();
}

std::size_t TextureCache::getTextureCount() const
{
    dropStale();
    // Atlas pages count here as well as the pictures cut from them.
    return textures_.size();
}

}  // namespace engine
