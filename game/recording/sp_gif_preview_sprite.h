#pragma once

#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/render/texture2d.h"  // the sprite holds its texture
#include "engine/scene/render_texture.h"
#include "engine/scene/sprite.h"

// Plays recorded frames as a looping animation at the capture rate. The node itself is
// an invisible rectangle of its size; the frame on show is a child scaled to its width.
class SPGifPreviewSprite : public engine::Sprite {
public:
    using Frames = std::vector<engine::RefPtr<engine::RenderTexture>>;

    static SPGifPreviewSprite* createWithSize(const engine::Size& size);

    // Follow the recorder: pick up its frames whenever their number changes.
    virtual bool getAutoUpdateFrames() const { return autoUpdateFrames_; }
    virtual void setAutoUpdateFrames(bool follow) { autoUpdateFrames_ = follow; }

    // Plays `frames` from the first; the same list again just starts over.
    void setFrames(const Frames& frames);
    const Frames& getFrames() const { return frames_; }
    // One animation step: shows the next frame.
    void preview(float dt);
    void stop_preview();

    // The frame to be shown next, and the child showing the last one (none yet).
    int getFrameIndex() const { return frameIndex_; }
    engine::Sprite* getFrameSprite() const { return frameSprite_; }

    void removeChild(engine::Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

protected:
    SPGifPreviewSprite() = default;

private:
    bool autoUpdateFrames_ = false;
    Frames frames_;
    int frameIndex_ = 0;
    // A child of the preview; it owns it.
    engine::Sprite* frameSprite_ = nullptr;
};
