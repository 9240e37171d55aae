#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/geometry.h"
#include "engine/skeleton/skeleton_data.h"

namespace engine {

// A bone's pose: local values, then the world transform from its parent's.
struct Bone {
    const BoneData* data = nullptr;
    float x = 0.f, y = 0.f;
    float rotation = 0.f;
    float scaleX = 1.f, scaleY = 1.f;
    // Bone space to skeleton space: x' = a x + c y + worldX, y' = b x + d y + worldY.
    float a = 1.f, b = 0.f, c = 0.f, d = 1.f;
    float worldX = 0.f, worldY = 0.f;

    Vec2 localToWorld(const Vec2& local) const
    {
        return {a * local.x + c * local.y + worldX, b * local.x + d * local.y + worldY};
    }
};

struct Slot {
    const SlotData* data = nullptr;
    Color4F color;
    const RegionAttachment* attachment = nullptr;
};

// One posed instance of shared skeleton data.
class Skeleton {
public:
    explicit Skeleton(const SkeletonData& data);

    const SkeletonData& getData() const { return data_; }
    std::vector<Bone>& getBones() { return bones_; }
    const std::vector<Bone>& getBones() const { return bones_; }
    std::vector<Slot>& getSlots() { return slots_; }
    const std::vector<Slot>& getSlots() const { return slots_; }
    Bone* findBone(const std::string& name);
    Slot* findSlot(const std::string& name);

    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    // Shows the slot's attachment of that name, or none for an empty name. False when
    // the slot or the attachment is unknown.
    bool setAttachment(const std::string& slot, const std::string& attachment);

    // World transforms of every bone from the local values, parents first.
    void updateWorldTransform();

    // The four corners of the slot's attachment in skeleton space (lower-left,
    // lower-right, upper-left, upper-right), with the transparent border the atlas cut
    // off left out. False when the slot shows nothing.
    bool computeQuad(const Slot& slot, std::array<Vec2, 4>& corners) const;
    // The box around every attachment shown; empty when none is.
    Rect getBounds() const;

private:
    const SkeletonData& data_;
    std::vector<Bone> bones_;
    std::vector<Slot> slots_;
};

}  // namespace engine
