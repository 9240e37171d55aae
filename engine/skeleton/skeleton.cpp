/*
 * Poses one instance of skeleton data and works out where its attachments lie. Bones and slots
 * match the data's arrays index for index and point back into them, so the data must outlive the
 * skeleton. Local bone values are set first, then updateWorldTransform() turns them into world
 * matrices, which computeQuad() and getBounds() read. After a change to a bone's local values
 * those two give the old place until it has run again; slot changes need no such step.
 */
#include "engine/skeleton/skeleton.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/skeleton/atlas.h"

namespace engine {

Skeleton::Skeleton(const SkeletonData& data) : data_(data)
{
    bones_.resize(data.bones.size());
    for (std::size_t i = 0; i < bones_.size(); ++i) bones_[i].data = &data.bones[i];
    slots_.resize(data.slots.size());
    for (std::size_t i = 0; i < slots_.size(); ++i) slots_[i].data = &data.slots[i];
    // Needs the data pointers set above. The world transforms follow at once, so quads and bounds
    // can be asked for straight after construction.
    setToSetupPose();
    updateWorldTransform();
}

Bone* Skeleton::findBone(const std::string& name)
{
    const int index = data_.findBone(name);
    return index < 0 ? nullptr : &bones_[static_cast<std::size_t>(index)];
}

Slot* Skeleton::findSlot(const std::string& name)
{
    const int index = data_.findSlot(name);
    return index < 0 ? nullptr : &slots_[static_cast<std::size_t>(index)];
}

void Skeleton::setToSetupPose()
{
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose()
{
    // Writes local values alone; the world matrices keep the old pose until the caller updates
    // them.
    for (Bone& bone : bones_) {
        bone.x = bone.data->x;
        bone.y = bone.data->y;
        bone.rotation = bone.data->rotation;
        bone.scaleX = bone.data->scaleX;
        bone.scaleY = bone.data->scaleY;
    }
}

void Skeleton::setSlotsToSetupPose()
{
    for (Slot& slot : slots_) {
        slot.color = Color4F(slot.data->color);
        slot.attachment = slot.data->attachmentName.empty()
                              ? nullptr
                              : slot.data->findAttachment(slot.data->attachmentName);
    }
}

bool Skeleton::setAttachment(const std::string& slotName, const std::string& attachment)
{
    Slot* slot = findSlot(slotName);
    if (!slot) return false;
    if (attachment.empty()) {
        slot->attachment = nullptr;
        return true;
    }
    const RegionAttachment* found = slot->data->findAttachment(attachment);
    // An unknown name leaves the slot showing what it showed before.
    if (!found) return false;
    slot->attachment = found;
    return true;
}

void Skeleton::updateWorldTransform()
{
    // One pass is enough as long as a parent stands before its children in the array; otherwise a
    // child would use its parent's old matrix.
    for (Bone& bone : bones_) {
        const float radians = bone.rotation * std::numbers::pi_v<float> / 180.f;
        const float cos = std::cos(radians), sin = std::sin(radians);
        // Scale first, then a counter-clockwise turn. With rotation 90 and scaleX 2, la is 0 and
        // lb is 2: the bone's x axis points up and is twice as long.
        const float la = cos * bone.scaleX, lc = -sin * bone.scaleY;
        const float lb = sin * bone.scaleX, ld = cos * bone.scaleY;
        if (bone.data->parent < 0) {
            bone.a = la;
            bone.b = lb;
            bone.c = lc;
            bone.d = ld;
            bone.worldX = bone.x;
            bone.worldY = bone.y;
            continue;
        }
        const Bone& parent = bones_[static_cast<std::size_t>(bone.data->parent)];
        bone.a = parent.a * la + parent.c * lb;
        bone.c = parent.a * lc + parent.c * ld;
        bone.b = parent.b * la + parent.d * lb;
        bone.d = parent.b * lc + parent.d * ld;
        // The position goes through the parent's whole transform: under an unscaled root at (10,
        // 0) turned by 90 degrees, a child at (5, 0) lands at (10, 5).
        const Vec2 origin = parent.localToWorld({bone.x, bone.y});
        bone.worldX = origin.x;
        bone.worldY = origin.y;
    }
}

bool Skeleton::computeQuad(const Slot& slot, std::array<Vec2, 4>& corners) const
{
    const RegionAttachment* attachment = slot.attachment;
    if (!attachment) return false;
    // The packed part of the picture, in the attachment's own space (centred, unscaled).
    float left = -attachment->width * 0.5f, bottom = -attachment->height * 0.5f;
    float right = -left, top = -bottom;
    if (const AtlasRegion* region = attachment->region) {
        // Turns page pixels into attachment units, as the two sizes may differ. For an attachment
        // 92 wide on an original width of 184, sx is 0.5: an offset of 2 moves left from -46 to
        // -45, and a packed width of 180 puts right at 45.
        const float sx = attachment->width / static_cast<float>(region->originalWidth);
        const float sy = attachment->height / static_cast<float>(region->originalHeight);
        left += static_cast<float>(region->offsetX) * sx;
        bottom += static_cast<float>(region->offsetY) * sy;
        right = left + static_cast<float>(region->width) * sx;
        top = bottom + static_cast<float>(region->height) * sy;
    }
    const float radians = attachment->rotation * std::numbers::pi_v<float> / 180.f;
    const float cos = std::cos(radians), sin = std::sin(radians);
    const Bone& bone = bones_[static_cast<std::size_t>(slot.data->bone)];
    const Vec2 local[4] = {{left, bottom}, {right, bottom}, {left, top}, {right, top}};
    for (int i = 0; i < 4; ++i) {
        // Scale, turn, then shift within the bone, and the bone's world transform last; another
        // order would give another place.
        const float px = local[i].x * attachment->scaleX, py = local[i].y * attachment->scaleY;
        const Vec2 inBone{px * cos - py * sin + attachment->x, px * sin + py * cos + attachment->y};
        corners[static_cast<std::size_t>(i)] = bone.localToWorld(inBone);
    }
    return true;
}

Rect Skeleton::getBounds() const
{
    // lowest() is the most negative float, whereas min() would be the smallest positive one and
    // spoil boxes on the negative side. If no slot gives a quad these extremes remain, hence the
    // flag.
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    bool any = false;
    std::array<Vec2, 4> corners;
    for (const Slot& slot : slots_) {
        if (!computeQuad(slot, corners)) continue;
        any = true;
        for (const Vec2& p : corners) {
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
    }
    return any ? Rect(minX, minY, maxX - minX, maxY - minY) : Rect();
}

}  // namespace engine
