/*
 * Plays recorded frames as a loop in a single child sprite. setFrames takes the list and schedules
 * preview at the recorder's interval; each step shows one frame and moves the index on. With
 * autoUpdateFrames_ set, a step first looks at the recorder's list and may start over with it.
 * frameSprite_ is a plain pointer to the child, so both removal overrides clear it.
 */
#include "game/recording/sp_gif_preview_sprite.h"

#include <algorithm>

#include "game/recording/sp_gif_record.h"
#include "game/recording/sp_gif_record_instance.h"

namespace {

const char* const kPreviewKey = "SPGifPreviewSprite::preview";

}  // namespace

SPGifPreviewSprite* SPGifPreviewSprite::createWithSize(const engine::Size& size)
{
    auto* preview = new SPGifPreviewSprite();
    preview->init();  // untextured: the frames show in a child
    preview->setTextureRect(engine::Rect(0.f, 0.f, size.width, size.height));
    preview->setOpacity(0);
    preview->setColor(engine::Color3B::BLACK);
    preview->autorelease();
    return preview;
}

void SPGifPreviewSprite::setFrames(const Frames& frames)
{
    // Frames are compared by identity, not by picture; an unchanged list is not copied, but
    // playback still restarts.
    const bool same = frames.size() == frames_.size() &&
                      std::equal(frames.begin(), frames.end(), frames_.begin(),
                                 [](const auto& a, const auto& b) { return a.get() == b.get(); });
    if (!same) frames_ = frames;
    // Goes through the override below, which clears frameSprite_, so the next step builds a new
    // child scaled for the new frames.
    if (frameSprite_) removeChild(frameSprite_);
    frameIndex_ = 0;
    schedule([this](float dt) { preview(dt); }, SPGifRecord::getRecordInterval(), kPreviewKey);
}

void SPGifPreviewSprite::preview(float /*dt*/)
{
    if (autoUpdateFrames_) {
        const Frames& recorded = SPGifRecordInstance::getInstance()->getTextures();
        // The count decides: 12 recorded frames against 10 held ones reload the list, while an
        // empty recorder leaves the held frames playing.
        if (!recorded.empty() && recorded.size() != frames_.size()) {
            setFrames(recorded);
            // setFrames starts the schedule afresh; this step still shows the first frame.
        }
    }
    if (frames_.empty()) return;
    if (frameIndex_ >= static_cast<int>(frames_.size())) frameIndex_ = 0;

    engine::Texture2D* texture = frames_[static_cast<std::size_t>(frameIndex_)]->getTexture();
    if (!frameSprite_) {
        frameSprite_ = engine::Sprite::createWithTexture(texture);
        addChild(frameSprite_);
        const float width = frameSprite_->getContentSize().width;
        // Set only when the child is made; later frames swap the texture and keep this scale.
        if (width > 0.f) frameSprite_->setScale(getContentSize().width / width);
        frameSprite_->setPosition(getContentSize().width * 0.5f, getContentSize().height * 0.5f);
    } else {
        frameSprite_->setTexture(texture);
    }
    // Render textures keep their rows bottom up.
    frameSprite_->setFlippedY(true);
    // With three frames the index runs 0, 1, 2 and back to 0.
    frameIndex_ = (frameIndex_ + 1) % static_cast<int>(frames_.size());
}

void SPGifPreviewSprite::stop_preview()
{
    // Stops the steps only: the last frame stays visible, and setFrames starts playback again.
    unschedule(kPreviewKey);
}

void SPGifPreviewSprite::removeChild(engine::Node* child, bool cleanup)
{
    // Cleared before the base class lets the child go, so preview cannot use a dead pointer.
    if (child == frameSprite_) frameSprite_ = nullptr;
    Sprite::removeChild(child, cleanup);
}

void SPGifPreviewSprite::removeAllChildrenWithCleanup(bool cleanup)
{
    frameSprite_ = nullptr;
    Sprite::removeAllChildrenWithCleanup(cleanup);
}
