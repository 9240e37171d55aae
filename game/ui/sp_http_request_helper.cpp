/*
 * Fetches pictures by URL and hands the resulting textures to the images that want them. With
 * caching on, a call is answered from `cache_`, joins a download listed in `pending_`, or starts a
 * new one, and `onImageDownloaded` then serves every listed image whose URL matches. With caching
 * off, each call sends its own request and only its requester can be served.
 */
#include "game/ui/sp_http_request_helper.h"

#include <algorithm>

#include "engine/io/http_client.h"
#include "engine/render/image.h"
#include "game/ui/sp_url_image.h"

std::shared_ptr<SPHTTPRequestHelper> SPHTTPRequestHelper::httpHelperInstance;

std::shared_ptr<SPHTTPRequestHelper> SPHTTPRequestHelper::getInstance()
{
    if (!httpHelperInstance) httpHelperInstance.reset(new SPHTTPRequestHelper());
    return httpHelperInstance;
}

void SPHTTPRequestHelper::destroyInstance()
{
    httpHelperInstance.reset();
}

void SPHTTPRequestHelper::loadImageFromURL(const std::string& url)
{
    // No image is attached, so the picture is only stored in the cache; with caching off it is
    // discarded.
    loadImageFromURL(url, kImageRequestTag, nullptr);
}

void SPHTTPRequestHelper::loadImageFromURL(const std::string& url, const std::string& tag, SPURLImage* image)
{
    // Set before anything else, because `onImageDownloaded` compares this URL to decide whether
    // the image still wants the picture.
    if (image) image->setUrl(url);
    if (cacheDownloads_) {
        if (engine::Texture2D* cached = getCachedTexture(url)) {
            if (image) image->setTextureFromUrl(cached);
            return;
        }
        if (isPending(url)) {
            // Being listed is enough: when the download under way arrives, the loop over `images_`
            // finds this image by its URL.
            addObject(image);
            return;
        }
        pending_.push_back(url);
    }
    addObject(image);

    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setRequestType(engine::HttpRequest::Type::GET);
    request->setUrl(url);
    request->setTag(tag);
    request->setUserData(image);
    // The image is held until its reply is in, even if it leaves the list meanwhile.
    engine::RefPtr<SPURLImage> requester(image);
    request->setResponseCallback([url, requester](engine::HttpClient*, engine::HttpResponse* response) {
        // The helper may have been dropped (and a new one made) while the request was out.
        if (httpHelperInstance) httpHelperInstance->onImageDownloaded(url, requester.get(), response);
    });
    engine::HttpClient::getInstance()->send(request);
}

void SPHTTPRequestHelper::onImageDownloaded(const std::string& url, SPURLImage* requester,
                                            engine::HttpResponse* response)
{
    // A missing response counts as code 0, which falls outside the accepted range of 200 to 299.
    const long code = response ? response->getResponseCode() : 0;
    engine::RefPtr<engine::Image> picture;
    if (response && response->isSucceed() && code >= 200 && code < 300) {
        const std::vector<char>& bytes = response->getResponseData();
        picture = engine::Image::create();
        if (!picture->initWithImageData(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()))
            picture.reset();
    }
    engine::RefPtr<engine::Texture2D> texture(picture ? engine::Texture2D::createWithImage(picture.get())
                                                      : nullptr);
    if (!texture) {
        // Nothing to show; the next image that asks for this URL tries again.
        dropPending(url);
        return;
    }

    if (cacheDownloads_) {
        // Stored before any image is told, so a repeated request for this URL made from
        // `setTextureFromUrl` hits the cache.
        cache_.emplace_back(url, texture);
        dropPending(url);
        // An image that has since been given another URL waits for that one instead.
        if (requester && requester->getUrl() == url) requester->setTextureFromUrl(texture.get());
        // Walks a copy, so adding or removing images during the calls can't invalidate the loop,
        // and the copy keeps each image alive until it ends.
        const std::vector<engine::RefPtr<SPURLImage>> waiting = images_;
        for (const auto& image : waiting)
            if (image.get() != requester && image->getUrl() == url) image->setTextureFromUrl(texture.get());
        return;
    }
    // Here the requester must still be listed, so `removeObject` cancels delivery; with caching
    // on, the requester gets its picture even after leaving the list.
    const bool listed = std::any_of(images_.begin(), images_.end(),
                                    [requester](const auto& image) { return image.get() == requester; });
    if (requester && listed && requester->getUrl() == url) requester->setTextureFromUrl(texture.get());
}

void SPHTTPRequestHelper::addObject(SPURLImage* image)
{
    // Null comes from the overload that downloads without an image.
    if (!image) return;
    if (std::any_of(images_.begin(), images_.end(),
                    [image](const auto& held) { return held.get() == image; }))
        return;
    // The entry outlasts the download: the image stays held until `removeObject`, `removeAll` or
    // the end of the helper.
    images_.emplace_back(image);
}

void SPHTTPRequestHelper::removeObject(SPURLImage* image)
{
    images_.erase(std::remove_if(images_.begin(), images_.end(),
                                 [image](const auto& held) { return held.get() == image; }),
                  images_.end());
}

void SPHTTPRequestHelper::removeAll()
{
    images_.clear();
}

void SPHTTPRequestHelper::clearCachedDownloads()
{
    // Pending downloads aren't touched, so one still on its way can fill the cache again.
    cache_.clear();
}

// The URL must match exactly. The cache keeps its own reference, so a caller that needs the
// texture beyond `clearCachedDownloads` must hold one too.
engine::Texture2D* SPHTTPRequestHelper::getCachedTexture(const std::string& url) const
{
    for (const auto& [cachedUrl, texture] : cache_)
        if (cachedUrl == url) return texture.get();
    return nullptr;
}

bool SPHTTPRequestHelper::isPending(const std::string& url) const
{
    return std::find(pending_.begin(), pending_.end(), url) != pending_.end();
}

void SPHTTPRequestHelper::dropPending(const std::string& url)
{
    pending_.erase(std::remove(pending_.begin(), pending_.end(), url), pending_.end());
}
