/*
 * Makes, changes and frees the pictures the renderer's backend holds. A texture either owns a
 * backend handle or is a frame that borrows the handle of its page. Each handle is kept with the
 * serial of the backend that made it, and reads as 0 once the renderer's serial differs. A
 * deferred texture starts as one texel and gives the renderer callbacks that decode its file on
 * another thread and upload the pixels later.
 */
#include "engine/render/texture2d.h"

#include <chrono>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/base/log.h"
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
    // The handle means something only to the backend that made it; getName and the destructor
    // compare this serial before they use it.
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

namespace {

// A page's pixels, decoded on a thread of their own.
struct DecodedPicture {
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;
    bool decoded = false;
};

// Runs on a worker thread or, from load, on the caller's, so it writes to nothing but its own
// result. A file that cannot be opened gives no bytes to decode.
DecodedPicture decodeFile(const std::string& path)
{
    DecodedPicture picture;
    std::ifstream file(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                          std::istreambuf_iterator<char>());
    picture.decoded = Image::decode(bytes.data(), bytes.size(), picture.rgba, picture.width, picture.height);
    return picture;
}

}  // namespace

Texture2D* Texture2D::createDeferred(const std::string& path, int pixelsWide, int pixelsHigh)
{
    if (pixelsWide <= 0 || pixelsHigh <= 0) return nullptr;
    Renderer& r = renderer();
    // One clear texel holds the place: the page's own memory comes with its pixels.
    const std::uint8_t clear[4] = {0, 0, 0, 0};
    const TextureId name = r.getBackend().createTexture(1, 1, clear);
    if (!name) return nullptr;
    auto* texture = new Texture2D();
    texture->name_ = name;
    texture->backendSerial_ = r.getBackendSerial();
    texture->pixelsWide_ = pixelsWide;
    texture->pixelsHigh_ = pixelsHigh;
    // Every picture file decodes premultiplied.
    texture->premultipliedAlpha_ = true;

    // A std::future can be moved but not copied, so the three callbacks share one through this
    // pointer. If the last of them goes while a decode runs, the future's destructor waits for it
    // to finish.
    auto pending = std::make_shared<std::future<DecodedPicture>>();
    Renderer::DeferredTexture deferred;
    deferred.texture = name;
    deferred.start = [pending, path] { *pending = std::async(std::launch::async, decodeFile, path); };
    deferred.ready = [pending] {
        // The future is not valid before start has run or after load has taken the result, and
        // waiting on it then is undefined, so valid() comes first. The zero wait only asks and
        // does not block.
        return pending->valid() && pending->wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    };
    deferred.load = [pending, path, name, pixelsWide, pixelsHigh] {
        // Works whether or not start ran: get() waits for a decode under way, otherwise the file
        // is decoded here and now.
        const DecodedPicture picture = pending->valid() ? pending->get() : decodeFile(path);
        RenderBackend& backend = renderer().getBackend();
        // Frames cut from this page divided their rectangles by the promised size, so a picture of
        // another size would show the wrong parts and is refused.
        if (picture.decoded && picture.width == pixelsWide && picture.height == pixelsHigh) {
            backend.updateTexture(name, pixelsWide, pixelsHigh, picture.rgba.data());
            return;
        }
        log("Texture2D: \"%s\" is no longer a %dx%d picture; it shows nothing", path.c_str(), pixelsWide,
            pixelsHigh);
        const std::vector<std::uint8_t> transparent(
            static_cast<std::size_t>(pixelsWide) * static_cast<std::size_t>(pixelsHigh) * 4, 0);
        backend.updateTexture(name, pixelsWide, pixelsHigh, transparent.data());
    };
    r.deferTexture(std::move(deferred));
    texture->autorelease();
    return texture;
}

Texture2D* Texture2D::createFrame(Texture2D* page, const Rect& pixelRect, SpriteMesh mesh)
{
    // A frame of a frame is refused: the fractions below are taken of the page's full size, and a
    // frame's pixelsWide_ is only its own.
    if (!page || page->page_ || pixelRect.size.width <= 0.f || pixelRect.size.height <= 0.f) return nullptr;
    const float pw = static_cast<float>(page->pixelsWide_), ph = static_cast<float>(page->pixelsHigh_);
    auto* texture = new Texture2D();
    // This reference keeps the page and its handle in being as long as the frame lives. The
    // frame's own name_ stays 0, so its destructor deletes nothing.
    texture->page_ = page;
    texture->backendSerial_ = page->backendSerial_;
    texture->pixelsWide_ = static_cast<int>(pixelRect.size.width);
    texture->pixelsHigh_ = static_cast<int>(pixelRect.size.height);
    texture->premultipliedAlpha_ = page->premultipliedAlpha_;
    // A 256 pixel wide picture at x 512 on a 2048 pixel page gets frameU_ 0.25 and frameWidth_
    // 0.125, so getTexCoord turns its middle, u 0.5, into 0.3125.
    texture->frameU_ = pixelRect.origin.x / pw;
    texture->frameV_ = pixelRect.origin.y / ph;
    texture->frameWidth_ = pixelRect.size.width / pw;
    texture->frameHeight_ = pixelRect.size.height / ph;
    if (!mesh.empty()) texture->mesh_ = std::make_unique<SpriteMesh>(std::move(mesh));
    texture->autorelease();
    return texture;
}

Texture2D::~Texture2D()
{
    // A handle of a backend that is gone went with it.
    if (name_ && backendSerial_ == renderer().getBackendSerial()) {
        // The pending load is withdrawn first, since its callbacks hold the bare handle and would
        // otherwise upload into a deleted texture.
        renderer().forgetDeferredTexture(name_);
        renderer().getBackend().deleteTexture(name_);
    }
}

TextureId Texture2D::getName() const
{
    if (page_) return page_->getName();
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

bool Texture2D::updateRegion(int x, int y, int width, int height, const std::uint8_t* rgba)
{
    if (page_ || !rgba || !getName() || x < 0 || y < 0 || width <= 0 || height <= 0 ||
        x + width > pixelsWide_ || y + height > pixelsHigh_)
        return false;
    renderer().getBackend().updateTextureRegion(name_, x, y, width, height, rgba);
    return true;
}

bool Texture2D::updateWithImage(const Image* image)
{
    if (!image || image->isEmpty() || !getName()) return false;
    if (page_) {
        // New pixels for a packed picture must not land on its neighbours: it moves out
        // into a texture of its own.
        const TextureId name = renderer().getBackend().createTexture(image->getWidth(), image->getHeight(),
                                                                     image->getData().data());
        // Nothing has changed yet, so a failure leaves the frame drawing its old picture.
        if (!name) return false;
        // backendSerial_ needs no update: it was copied from the page, whose handle getName has
        // just found current. The outline goes because it was fitted to the old pixels, and
        // offsets of 0 with sizes of 1 make getTexCoord return its input.
        page_ = nullptr;
        mesh_.reset();
        frameU_ = frameV_ = 0.f;
        frameWidth_ = frameHeight_ = 1.f;
        name_ = name;
        pixelsWide_ = image->getWidth();
        pixelsHigh_ = image->getHeight();
        premultipliedAlpha_ = image->hasPremultipliedAlpha();
        return true;
    }
    renderer().getBackend().updateTexture(name_, image->getWidth(), image->getHeight(),
                                          image->getData().data());
    pixelsWide_ = image->getWidth();
    pixelsHigh_ = image->getHeight();
    premultipliedAlpha_ = image->hasPremultipliedAlpha();
    return true;
}

}  // namespace engine
