/*
 * Places the recorder's preview inside a clipping window in the running scene. The window is a
 * child of the scene, not of this node, which only supplies the width and keeps references to
 * both. createWithSize does the whole set-up, so a scene must be running and the recorder must
 * have a preview by then.
 */
#include "game/recording/sp_gif_masked_preview.h"

#include "engine/scene/clipping_node.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "game/recording/sp_gif_preview_sprite.h"
#include "game/recording/sp_gif_record_instance.h"

namespace {

constexpr float kStencilAlphaThreshold = 0.05f;

}  // namespace

// Defined here, where SPGifPreviewSprite is a complete type; the header only declares it.
SPGifMaskedPreview::SPGifMaskedPreview() = default;
SPGifMaskedPreview::~SPGifMaskedPreview() = default;

SPGifMaskedPreview* SPGifMaskedPreview::createWithSize(const engine::Size& size, const engine::Rect& mask)
{
    auto* masked = new SPGifMaskedPreview();
    masked->init();  // untextured: it only gives the preview its width
    masked->setContentSize(size);
    masked->mask_ = mask;
    // Comes after the size and the mask, since prepare reads both.
    masked->prepare();
    masked->autorelease();
    return masked;
}

void SPGifMaskedPreview::setPreview(SPGifPreviewSprite* preview)
{
    // Changes only the held reference; the window in the scene keeps the child it has.
    preview_ = preview;
}

engine::ClippingNode* SPGifMaskedPreview::getClipper() const
{
    // prepare stores nothing but a ClippingNode here, which makes the cast valid; null stays null.
    return static_cast<engine::ClippingNode*>(clipper_.get());
}

void SPGifMaskedPreview::prepare()
{
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    SPGifPreviewSprite* preview = SPGifRecordInstance::getInstance()->getPreviewSprite();
    if (!scene || !preview) return;

    engine::Sprite* stencil = engine::Sprite::create();
    stencil->setTextureRect(engine::Rect(0.f, 0.f, mask_.size.width, mask_.size.height));
    stencil->setOpacity(0);
    // The clipper stands at the scene's centre, so the mask's origin is an offset from there.
    stencil->setPosition(mask_.origin);
    engine::ClippingNode* clipper = engine::ClippingNode::create(stencil);
    clipper->setAlphaThreshold(kStencilAlphaThreshold);
    const engine::Size& sceneSize = scene->getContentSize();
    clipper->setPosition(sceneSize.width * 0.5f, sceneSize.height * 0.5f);
    scene->addChild(clipper);
    clipper_ = clipper;

    clipper->addChild(preview);
    const float width = preview->getContentSize().width;
    // A node 300 wide with a preview 600 wide gives a scale of 0.5; the check avoids dividing by
    // zero.
    if (width > 0.f) preview->setScale(getContentSize().width / width);
    preview_ = preview;
}
