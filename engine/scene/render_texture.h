#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/ref_ptr.h"
#include "engine/render/render_types.h"
#include "engine/scene/node.h"

namespace engine {

class Image;
class Sprite;
class Texture2D;

// An off-screen picture to draw nodes into: begin (optionally clearing), visit nodes,
// end. What is drawn lands when the renderer runs its queue (the frame's end, or a
// flush), so saving and reading back wait for it. As a node it shows its picture,
// centred on its position.
class RenderTexture : public Node {
public:
    using SaveCallback = std::function<void(RenderTexture* texture, const std::string& fullPath)>;

    // `width` x `height` points; the picture has that times the content scale factor in
    // pixels. Null (and one log line) when the backend cannot make a target.
    static RenderTexture* create(int width, int height);

    void begin();
    void beginWithClear(float r, float g, float b, float a);
    // 2D drawing keeps no depth: `depth` is accepted and has no effect.
    void beginWithClear(float r, float g, float b, float a, float depth);
    void end();
    // begin, clear to the colour, end.
    void clear(float r, float g, float b, float a);
    // Visits `node` into the picture now (between begin and end), placed by its own
    // position, scale and rotation as if the picture's lower-left corner were its parent's.
    void visitNode(Node* node);

    // Draws the screen's world (the design size) instead of the picture's own size in points.
    void setKeepMatrix(bool keep) { keepMatrix_ = keep; }
    // Places the world in the picture as a viewport would place it on a screen of
    // `fullViewport` pixels showing `fullRect`, the picture's corner at `rtBegin` of it.
    void setVirtualViewport(const Vec2& rtBegin, const Rect& fullRect, const Rect& fullViewport);

    // Writes the picture as a PNG once what was drawn so far has landed. A relative name is
    // taken in the writable directory. `callback` runs after the file is written, with its
    // full path; a failure logs one line and skips it. False when the name is empty.
    bool saveToFile(const std::string& fileName, bool isRGBA = true, SaveCallback callback = nullptr);
    // The picture as it is now (the queue is flushed first), the right way up unless
    // `flipImage` is false (then rows run from the bottom, as GL keeps them). Null when the
    // backend holds no pixels.
    RefPtr<Image> newImage(bool flipImage = true);

    Sprite* getSprite() const { return sprite_.get(); }
    Texture2D* getTexture() const;
    int getPixelsWide() const { return pixelsWide_; }
    int getPixelsHigh() const { return pixelsHigh_; }

    void draw(Renderer& renderer, const AffineTransform& transform, std::uint32_t flags) override;

protected:
    RenderTexture() = default;
    ~RenderTexture() override;

private:
    bool initWithSize(int width, int height);
    void queueBegin();
    // The target's handle, or 0 once the renderer changed backend.
    RenderTargetId liveTarget() const;

    RenderTargetId target_ = 0;
    std::uint64_t backendSerial_ = 0;
    int pixelsWide_ = 0;
    int pixelsHigh_ = 0;
    Size pointSize_;
    RefPtr<Sprite> sprite_;
    bool keepMatrix_ = false;
    bool virtualViewport_ = false;
    Vec2 rtBegin_;
    Rect fullRect_;
    Rect fullViewport_;
    bool begun_ = false;
};

}  // namespace engine
