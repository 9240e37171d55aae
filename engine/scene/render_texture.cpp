/*
 * Holds an off-screen picture that nodes can be drawn into, and shows it through a sprite of its
 * own. begin, end and the clears only queue commands, so nodes visited between begin and end reach
 * the picture when the renderer runs its queue. Saving to a file is queued in the same way, while
 * newImage flushes the renderer and reads at once. The target belongs to the backend that made it,
 * so a serial noted at creation tells whether its id still holds.
 */
#include "engine/scene/render_texture.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/io/file_utils.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/render/texture2d.h"
#include "engine/scene/director.h"
#include "engine/scene/sprite.h"

namespace engine {

namespace {

Renderer& renderer()
{
    return *Director::getInstance()->getRenderer();
}

}  // namespace

RenderTexture* RenderTexture::create(int width, int height)
{
    auto* texture = new RenderTexture();
    if (!texture->initWithSize(width, height)) {
        // Not yet autoreleased, so the failed object must be released by hand.
        texture->release();
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

bool RenderTexture::initWithSize(int width, int height)
{
    init();
    const float scale = Director::getInstance()->getContentScaleFactor();
    // Sizes come in points and the target is made in pixels: 100x50 at a scale of 2 makes 200x100.
    // Rounding can also bring a small size to 0, as with 1 at a scale of 0.25, so both forms are
    // checked below.
    pixelsWide_ = static_cast<int>(std::lround(static_cast<float>(width) * scale));
    pixelsHigh_ = static_cast<int>(std::lround(static_cast<float>(height) * scale));
    if (width <= 0 || height <= 0 || pixelsWide_ <= 0 || pixelsHigh_ <= 0) {
        log("RenderTexture: cannot make a %dx%d picture", width, height);
        return false;
    }
    Renderer& r = renderer();
    TextureId color = 0;
    target_ = r.getBackend().createRenderTarget(pixelsWide_, pixelsHigh_, color);
    if (!target_) {
        log("RenderTexture: the renderer made no %dx%d target", pixelsWide_, pixelsHigh_);
        return false;
    }
    // Noted together with the target, because liveTarget trusts the id only while the two serials
    // agree.
    backendSerial_ = r.getBackendSerial();
    pointSize_ = Size(static_cast<float>(width), static_cast<float>(height));
    fullRect_ = Rect(Vec2(), pointSize_);
    fullViewport_ = Rect(0.f, 0.f, static_cast<float>(pixelsWide_), static_cast<float>(pixelsHigh_));

    Texture2D* texture = Texture2D::createWithBackendTexture(color, pixelsWide_, pixelsHigh_, true);
    sprite_ = Sprite::createWithTexture(texture);
    // GL keeps the picture's rows from the bottom up.
    sprite_->setFlippedY(true);
    // The sprite's lower-left corner sits at this node's origin, so it fills the content box
    // whatever this node's own anchor is. It is not added as a child; draw visits it.
    sprite_->setAnchorPoint(Vec2());
    sprite_->setPosition(0.f, 0.f);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(pointSize_);
    return true;
}

RenderTexture::~RenderTexture()
{
    // A target from another backend serial is left alone, since its id may mean something else to
    // the present backend.
    if (RenderTargetId target = liveTarget()) renderer().getBackend().deleteRenderTarget(target);
}

RenderTargetId RenderTexture::liveTarget() const
{
    return backendSerial_ == renderer().getBackendSerial() ? target_ : 0;
}

Texture2D* RenderTexture::getTexture() const
{
    // Null until initWithSize has got as far as making the sprite.
    return sprite_ ? sprite_->getTexture() : nullptr;
}

void RenderTexture::setVirtualViewport(const Vec2& rtBegin, const Rect& fullRect, const Rect& fullViewport)
{
    rtBegin_ = rtBegin;
    fullRect_ = fullRect;
    fullViewport_ = fullViewport;
    // An empty fullRect turns the virtual viewport off, which also keeps queueBegin from dividing
    // by zero.
    virtualViewport_ = fullRect.size.width > 0.f && fullRect.size.height > 0.f;
}

void RenderTexture::queueBegin()
{
    Renderer& r = renderer();
    // The texture stays alive until the queue has drawn into it.
    RefPtr<RenderTexture> self(this);
    // This command draws nothing; it is there for the reference it captures, held as long as the
    // renderer keeps the command.
    r.addCustom(
        CustomCommand{[self](Renderer&, RenderBackend&, const AffineTransform&) {}, AffineTransform()});

    RenderTargetCommand command;
    command.step = RenderTargetCommand::Step::Begin;
    command.target = liveTarget();
    command.pixelSize = Size(static_cast<float>(pixelsWide_), static_cast<float>(pixelsHigh_));
    // With keepMatrix_ set, the target is laid out in the window's points instead of the picture's
    // own.
    command.pointSize = keepMatrix_ ? Director::getInstance()->getWinSize() : pointSize_;
    if (virtualViewport_) {
        // Pixels per point of the full area. With a fullRect of 480x320 at the origin, a
        // fullViewport of 960x640 and rtBegin (100, 50), the scale is 2 and the viewport is
        // 960x640 at (-200, -100), so point (100, 50) lands in the picture's lower-left corner.
        const float sx = fullViewport_.size.width / fullRect_.size.width;
        const float sy = fullViewport_.size.height / fullRect_.size.height;
        command.viewport =
            Rect((fullRect_.origin.x - rtBegin_.x) * sx, (fullRect_.origin.y - rtBegin_.y) * sy,
                 fullViewport_.size.width, fullViewport_.size.height);
    }
    r.addRenderTarget(command);
    begun_ = true;
}

void RenderTexture::begin()
{
    queueBegin();
}

void RenderTexture::beginWithClear(float r, float g, float b, float a)
{
    // The begin must be queued first so that the clear falls on this target.
    queueBegin();
    ClearCommand clear;
    clear.color = Color4F(r, g, b, a);
    clear.clearStencil = true;
    renderer().addClear(clear);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float /*depth*/)
{
    beginWithClear(r, g, b, a);
}

void RenderTexture::end()
{
    // An end without a begin, or a second end, queues nothing.
    if (!begun_) return;
    RenderTargetCommand command;
    command.step = RenderTargetCommand::Step::End;
    command.target = target_;
    renderer().addRenderTarget(command);
    begun_ = false;
}

void RenderTexture::clear(float r, float g, float b, float a)
{
    // Opens and closes its own pair. Call it outside begin and end, because it leaves begun_ false
    // and a later end would queue nothing.
    beginWithClear(r, g, b, a);
    end();
}

void RenderTexture::visitNode(Node* node)
{
    if (!node) return;
    // The identity parent places the node by its own position, measured from the picture's origin
    // and not from its real parent. Call this between begin and end.
    node->visit(renderer(), AffineTransform::identity(), node_flags::kTransformDirty);
    // Its next visit on screen must not reuse the transform it had in here.
    node->invalidateTransform();
}

bool RenderTexture::saveToFile(const std::string& fileName, bool isRGBA, SaveCallback callback)
{
    if (fileName.empty()) return false;
    const FileUtils& files = FileUtils::getInstance();
    const std::string fullPath =
        files.isAbsolutePath(fileName) ? fileName : files.getWritablePath() + fileName;
    RefPtr<RenderTexture> self(this);
    // Returning true means only that the save is queued. The pixels are read when the command
    // runs, after the drawing queued before it; a failure then is logged and the callback is not
    // called.
    renderer().addCustom(CustomCommand{
        [self, fullPath, isRGBA, callback](Renderer&, RenderBackend& backend, const AffineTransform&) {
            std::vector<std::uint8_t> rgba;
            const RenderTargetId target = self->liveTarget();
            RefPtr<Image> image = Image::create();
            // The order matters: readPixels fills rgba before it is moved into the image, and a
            // missing target skips both.
            if (!target || !backend.readPixels(target, self->pixelsWide_, self->pixelsHigh_, rgba) ||
                !image->initWithRawData(std::move(rgba), self->pixelsWide_, self->pixelsHigh_, true)) {
                log("RenderTexture: no pixels to save as \"%s\"", fullPath.c_str());
                return;
            }
            if (!image->saveToFile(fullPath, isRGBA)) return;  // the image logged why
            if (callback) callback(self.get(), fullPath);
        },
        AffineTransform()});
    return true;
}

RefPtr<Image> RenderTexture::newImage(bool flipImage)
{
    Renderer& r = renderer();
    // Drawing so far may exist only as queued commands, so it has to be carried out before the
    // pixels are read.
    r.flush();
    const RenderTargetId target = liveTarget();
    std::vector<std::uint8_t> rgba;
    // Callers must expect null when the target is gone or the read fails.
    if (!target || !r.getBackend().readPixels(target, pixelsWide_, pixelsHigh_, rgba)) return nullptr;
    if (!flipImage) Image::flipRows(rgba, pixelsWide_, pixelsHigh_);
    RefPtr<Image> image = Image::create();
    if (!image->initWithRawData(std::move(rgba), pixelsWide_, pixelsHigh_, true)) return nullptr;
    return image;
}

void RenderTexture::draw(Renderer& renderer, const AffineTransform& transform, std::uint32_t flags)
{
    // The sprite is outside the child list, so it is marked dirty every time to take up the
    // transform passed in here.
    if (sprite_) sprite_->visit(renderer, transform, flags | node_flags::kTransformDirty);
}

}  // namespace engine
