#pragma once

#include <cstdint>

#include "engine/base/geometry.h"
#include "engine/base/ref.h"
#include "engine/render/render_types.h"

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

    // The backend's handle; 0 once the renderer changed backend (the handle is gone).
    TextureId getName() const;
    int getPixelsWide() const { return pixelsWide_; }
    int getPixelsHigh() const { return pixelsHigh_; }
    Size getContentSizeInPixels() const;
    Size getContentSize() const;
    bool hasPremultipliedAlpha() const { return premultipliedAlpha_; }
    // Replaces the pixels (same rules as createWithImage); false for an empty image.
    bool updateWithImage(const Image* image);

protected:
    Texture2D() = default;
    ~Texture2D() override;

private:
    TextureId name_ = 0;
    std::uint64_t backendSerial_ = 0;
    int pixelsWide_ = 0;
    int pixelsHigh_ = 0;
    bool premultipliedAlpha_ = true;
};

}  // namespace engine
