#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/geometry.h"
#include "engine/base/ref.h"
#include "engine/base/ref_ptr.h"
#include "engine/render/render_types.h"
#include "engine/render/sprite_mesh.h"

namespace engine {

class Image;

// A picture on the graphics side. Its size in points is its size in pixels divided by
// the content scale factor, so art drawn for a finer screen keeps its place.
class Texture2D : public Ref {
public:
    // Uploads `image` through the Director's renderer; null for an empty image.
    static Texture2D* createWithImage(const Image* image);
    // Adopts a texture the backend already made (a render target's colour); the
    // texture deletes it when it goes.
    static Texture2D* createWithBackendTexture(TextureId texture, int pixelsWide, int pixelsHigh,
                                               bool premultipliedAlpha);

    // A `pixelsWide` x `pixelsHigh` texture whose pixels are decoded from the picture file
    // at `path` (a full path) later, away from the frames, and put in before it is first
    // drawn (Renderer::deferTexture). A file that then cannot be read, or turns out another
    // size, leaves the texture transparent and is named in one log line.
    static Texture2D* createDeferred(const std::string& path, int pixelsWide, int pixelsHigh);

    // One picture packed into a page of an atlas: it answers with its own pixel size and
    // maps its texture coordinates into the page, whose handle it draws with. `mesh`, when
    // not empty, is the outline worth drawing (fractions of the picture).
    static Texture2D* createFrame(Texture2D* page, const Rect& pixelRect, SpriteMesh mesh);

    // The backend's handle; 0 once the renderer changed backend (the handle is gone).
    TextureId getName() const;
    // The page a frame lives in, or null for a texture of its own.
    Texture2D* getPage() const { return page_.get(); }
    // The texture coordinate of the point at fraction (u, v) of the picture, from its
    // top-left corner: the same numbers for a texture of its own, moved into the page for
    // a frame.
    Vec2 getTexCoord(float u, float v) const
    {
        return Vec2(frameU_ + u * frameWidth_, frameV_ + v * frameHeight_);
    }
    // The outline worth drawing, or null when the whole rectangle is.
    const SpriteMesh* getMesh() const { return mesh_ ? mesh_.get() : nullptr; }
    int getPixelsWide() const { return pixelsWide_; }
    int getPixelsHigh() const { return pixelsHigh_; }
    Size getContentSizeInPixels() const;
    Size getContentSize() const;
    bool hasPremultipliedAlpha() const { return premultipliedAlpha_; }
    // Replaces the pixels (same rules as createWithImage); false for an empty image.
    bool updateWithImage(const Image* image);
    // Replaces the pixels of the rectangle at (x, y) from the top-left, `rgba` holding
    // width x height texels; false outside the texture (or for a frame).
    bool updateRegion(int x, int y, int width, int height, const std::uint8_t* rgba);

protected:
    Texture2D() = default;
    ~Texture2D() override;

private:
    RefPtr<Texture2D> page_;
    std::unique_ptr<SpriteMesh> mesh_;
    float frameU_ = 0.f, frameV_ = 0.f, frameWidth_ = 1.f, frameHeight_ = 1.f;
    TextureId name_ = 0;
    std::uint64_t backendSerial_ = 0;
    int pixelsWide_ = 0;
    int pixelsHigh_ = 0;
    bool premultipliedAlpha_ = true;
};

}  // namespace engine
