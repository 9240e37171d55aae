/*
 * Builds a scene node around a `Skeleton` and an `AnimationState` made from the same data, then
 * poses and draws it. The factories read or receive the data and pass it through `initWithData`,
 * which makes both objects or neither; the methods here test one of the two before they use it.
 * Each frame `update` advances the state and `refreshPose` writes the result into the skeleton,
 * and `draw` then turns the posed slots into quads batched by texture.
 */
#include "engine/skeleton/skeleton_animation.h"

#include <algorithm>
#include <array>

#include "engine/base/log.h"
#include "engine/render/renderer.h"
#include "engine/skeleton/atlas.h"
#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/skeleton_binary.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/skeleton/skeleton_json.h"

namespace engine {

namespace {

// The atlas is read first because the reader takes it in its constructor; if it fails, the
// skeleton file is not opened and the caller gets null. `Reader` can be any class with that
// constructor and a `readSkeletonDataFile`.
template <typename Reader>
std::unique_ptr<SkeletonData> readFiles(const std::string& skeletonFile, const std::string& atlasFile,
                                        float scale)
{
    std::shared_ptr<Atlas> atlas = Atlas::createFromFile(atlasFile);
    if (!atlas) return nullptr;
    Reader reader(atlas, scale);
    return reader.readSkeletonDataFile(skeletonFile);
}

std::uint8_t channel(float value)
{
    return static_cast<std::uint8_t>(std::clamp(value, 0.f, 1.f) * 255.f + 0.5f);
}

}  // namespace

SkeletonAnimation::SkeletonAnimation() = default;
// Defined here, where `Skeleton` and `SkeletonData` are complete types; the header only declares
// them, and `unique_ptr` needs the full type to delete.
SkeletonAnimation::~SkeletonAnimation() = default;

SkeletonAnimation* SkeletonAnimation::createWithData(const SkeletonData* data)
{
    auto* node = new SkeletonAnimation();
    // The result is ignored on purpose of the interface: null data still yields a node, one that
    // holds no skeleton.
    node->initWithData(data);
    node->autorelease();
    return node;
}

SkeletonAnimation* SkeletonAnimation::createWithJsonFile(const std::string& skeletonFile,
                                                         const std::string& atlasFile, float scale)
{
    auto* node = new SkeletonAnimation();
    // Ownership is taken before `initWithData`, which keeps only a raw pointer; the data must live
    // as long as the skeleton and state built on it.
    node->ownedData_ = readFiles<SkeletonJson>(skeletonFile, atlasFile, scale);
    node->initWithData(node->ownedData_.get());
    node->autorelease();
    return node;
}

SkeletonAnimation* SkeletonAnimation::createWithBinaryFile(const std::string& skeletonFile,
                                                           const std::string& atlasFile, float scale)
{
    auto* node = new SkeletonAnimation();
    node->ownedData_ = readFiles<SkeletonBinary>(skeletonFile, atlasFile, scale);
    node->initWithData(node->ownedData_.get());
    node->autorelease();
    return node;
}

bool SkeletonAnimation::initWithData(const SkeletonData* data)
{
    Node::init();
    data_ = data;
    if (data_) {
        // Made together, so a non-null `state_` implies a non-null `skeleton_` and `data_`.
        skeleton_ = std::make_unique<Skeleton>(*data_);
        state_ = std::make_unique<AnimationState>(*data_);
    }
    scheduleUpdate();
    return data_ != nullptr;
}

bool SkeletonAnimation::setAnimation(int track, const std::string& name, bool loop)
{
    if (!state_) {
        log("Skeleton: no animation \"%s\" on a skeleton that did not load", name.c_str());
        return false;
    }
    if (!state_->setAnimation(track, name, loop)) return false;
    // Only after success: a refused name returns above and leaves the pose as it was.
    refreshPose();
    return true;
}

bool SkeletonAnimation::addAnimation(int track, const std::string& name, bool loop, float delay)
{
    if (!state_) {
        log("Skeleton: no animation \"%s\" on a skeleton that did not load", name.c_str());
        return false;
    }
    if (!state_->addAnimation(track, name, loop, delay)) return false;
    refreshPose();
    return true;
}

void SkeletonAnimation::clearTracks()
{
    // Does not refresh the pose, so the skeleton stays as last posed until something applies or
    // resets it.
    if (state_) state_->clearTracks();
}

void SkeletonAnimation::clearTrack(int track)
{
    if (state_) state_->clearTrack(track);
}

const TrackEntry* SkeletonAnimation::getCurrent(int track) const
{
    return state_ ? state_->getCurrent(track) : nullptr;
}

void SkeletonAnimation::setToSetupPose()
{
    if (!skeleton_) return;
    skeleton_->setToSetupPose();
    // Resetting changes the bones' local values; drawing would use stale world transforms without
    // this.
    skeleton_->updateWorldTransform();
}

void SkeletonAnimation::setBonesToSetupPose()
{
    if (!skeleton_) return;
    skeleton_->setBonesToSetupPose();
    skeleton_->updateWorldTransform();
}

void SkeletonAnimation::setSlotsToSetupPose()
{
    if (skeleton_) skeleton_->setSlotsToSetupPose();
}

void SkeletonAnimation::setTimeScale(float scale)
{
    if (state_) state_->setTimeScale(scale);
}

float SkeletonAnimation::getTimeScale() const
{
    // A node without a state drops what `setTimeScale` is given, so this reports 1 there even
    // after a call with 2.
    return state_ ? state_->getTimeScale() : 1.f;
}

void SkeletonAnimation::setCompleteListener(AnimationState::CompleteListener listener)
{
    if (state_) state_->setCompleteListener(std::move(listener));
}

Rect SkeletonAnimation::getBoundingBox() const
{
    return skeleton_ ? skeleton_->getBounds() : Rect();
}

// Needs both `state_` and `skeleton_`; callers check `state_` first.
void SkeletonAnimation::refreshPose()
{
    // A new animation shows its first pose at once, not one frame late.
    state_->apply(*skeleton_);
    // Must follow `apply`, as world transforms are derived from the bone values it sets.
    skeleton_->updateWorldTransform();
}

void SkeletonAnimation::update(float dt)
{
    if (!state_) return;
    // A completion listener may remove this node from its parent; keep it alive until
    // the frame's pose is done.
    retain();
    // Time moves before the pose is applied, so the frame shows the state at its new time.
    state_->update(dt);
    refreshPose();
    release();
}

void SkeletonAnimation::draw(Renderer& renderer, const AffineTransform& transform, std::uint32_t flags)
{
    // `data_` may be read here because a skeleton exists only when the data does.
    if (!skeleton_ || !data_->getAtlas()) return;
    if (displayedOpacity_ == 0 && !(flags & node_flags::kDrawingStencil)) return;
    const Atlas& atlas = *data_->getAtlas();
    // A source factor of one means the blend will not multiply colour by alpha, so the vertex
    // colours below must already carry it.
    const bool premultiply = blend_.src == blend::kOne;
    const float nodeR = displayedColor_.r / 255.f, nodeG = displayedColor_.g / 255.f;
    const float nodeB = displayedColor_.b / 255.f, nodeA = displayedOpacity_ / 255.f;

    Material material;
    material.blend = blend_;
    quads_.clear();
    auto flush = [&]() {
        if (!quads_.empty())
            renderer.addQuads(quads_.data(), quads_.size(), transform, material, getGlobalZOrder());
        quads_.clear();
    };

    std::array<Vec2, 4> corners;
    for (const Slot& slot : skeleton_->getSlots()) {
        const RegionAttachment* attachment = slot.attachment;
        if (!attachment || !attachment->region) continue;
        // Slot, attachment and node alpha multiply: 0.5 x 128/255 x 1 is about 0.25, stored as 64.
        const float a = slot.color.a * (attachment->color.a / 255.f) * nodeA;
        if (a <= 0.f) continue;
        const TextureId texture = atlas.getTexture(attachment->region->page);
        if (texture == 0) continue;
        // Every skip comes before the texture test, so a slot that draws nothing does not split a
        // batch.
        if (!skeleton_->computeQuad(slot, corners)) continue;

        const float rgbScale = premultiply ? a : 1.f;
        const Color4B color(channel(slot.color.r * (attachment->color.r / 255.f) * nodeR * rgbScale),
                            channel(slot.color.g * (attachment->color.g / 255.f) * nodeG * rgbScale),
                            channel(slot.color.b * (attachment->color.b / 255.f) * nodeB * rgbScale),
                            channel(a));
        // Only neighbouring slots share a batch, which keeps the draw order: textures A, A, B, A
        // make three batches. The flush must come before the material changes, or the gathered
        // quads would be drawn with the new texture; on the first slot it has nothing to send.
        if (texture != material.texture) {
            flush();
            material.texture = texture;
        }
        const AtlasRegion& region = *attachment->region;
        Quad quad;
        // Corners come as bottom left, bottom right, top left, top right. `v2` goes with the
        // bottom edge and `v` with the top.
        quad.bl = {corners[0], color, Vec2(region.u, region.v2)};
        quad.br = {corners[1], color, Vec2(region.u2, region.v2)};
        quad.tl = {corners[2], color, Vec2(region.u, region.v)};
        quad.tr = {corners[3], color, Vec2(region.u2, region.v)};
        quads_.push_back(quad);
    }
    // Sends the last batch, which no texture change follows.
    flush();
}

}  // namespace engine
