#pragma once

#include "engine/base/ref_ptr.h"
#include "engine/render/texture2d.h"  // the sprite holds its texture
#include "engine/scene/sprite.h"

namespace engine {
class ClippingNode;
}
class SPGifPreviewSprite;

// The recorder's preview shown through a rectangular window on top of the running
// scene, scaled to this node's width.
class SPGifMaskedPreview : public engine::Sprite {
public:
    static SPGifMaskedPreview* createWithSize(const engine::Size& size, const engine::Rect& mask);

    virtual SPGifPreviewSprite* getPreview() const { return preview_.get(); }
    virtual void setPreview(SPGifPreviewSprite* preview);

    // Puts the window with the preview into the running scene. Without frames there is
    // no preview, and nothing is put there.
    void prepare();
    const engine::Rect& getMask() const { return mask_; }
    // The window in the running scene, or none.
    engine::ClippingNode* getClipper() const;

protected:
    SPGifMaskedPreview();
    ~SPGifMaskedPreview() override;

private:
    // Held: the preview lives in the scene's window, which may go before this node.
    engine::RefPtr<SPGifPreviewSprite> preview_;
    engine::RefPtr<engine::Node> clipper_;
    engine::Rect mask_;
};
