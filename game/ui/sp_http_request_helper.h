#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/render/texture2d.h"

namespace engine {
class HttpResponse;
}
class SPURLImage;

// Downloads the pictures of remote images: one request per URL while it is on its way,
// however many images ask for it, and (unless switched off) a cache of what came, so a
// URL asked for again is served at once.
class SPHTTPRequestHelper {
public:
    static std::shared_ptr<SPHTTPRequestHelper> getInstance();
    // Drops the instance with its images and cache; the game keeps one for the process.
    static void destroyInstance();

    virtual ~SPHTTPRequestHelper() = default;
    virtual bool getCacheDownloads() const { return cacheDownloads_; }
    virtual void setCacheDownloads(bool cache) { cacheDownloads_ = cache; }

    // Gives `image` the picture at `url`: from the cache, from the download already on
    // its way, or from a new download tagged `tag`.
    void loadImageFromURL(const std::string& url, const std::string& tag, SPURLImage* image);
    // Downloads `url` into the cache (with caching on) for images that ask later.
    void loadImageFromURL(const std::string& url);

    // The images waiting for or showing a download, each held by the helper.
    void addObject(SPURLImage* image);
    void removeObject(SPURLImage* image);
    void removeAll();
    const std::vector<engine::RefPtr<SPURLImage>>& getObjects() const { return images_; }

    void clearCachedDownloads();
    // The cached picture of `url`, or none.
    engine::Texture2D* getCachedTexture(const std::string& url) const;
    std::size_t getCachedCount() const { return cache_.size(); }
    bool isPending(const std::string& url) const;

    static constexpr const char* kImageRequestTag = "GET_IMAGE_REQUEST_TAG";

    SPHTTPRequestHelper(const SPHTTPRequestHelper&) = delete;
    SPHTTPRequestHelper& operator=(const SPHTTPRequestHelper&) = delete;

private:
    SPHTTPRequestHelper() = default;
    void onImageDownloaded(const std::string& url, SPURLImage* requester, engine::HttpResponse* response);
    void dropPending(const std::string& url);

    std::vector<engine::RefPtr<SPURLImage>> images_;
    std::vector<std::pair<std::string, engine::RefPtr<engine::Texture2D>>> cache_;
    std::vector<std::string> pending_;
    bool cacheDownloads_ = true;

    static std::shared_ptr<SPHTTPRequestHelper> httpHelperInstance;
};
