#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/skeleton/animation.h"

namespace engine {

class Atlas;
struct AtlasRegion;

// Skeleton space has y up and rotations counter-clockwise in degrees; its origin is the
// node's origin.
struct BoneData {
    std::string name;
    // -1 for a root bone. Parents come before their children.
    int parent = -1;
    float x = 0.f, y = 0.f;
    float rotation = 0.f;
    float scaleX = 1.f, scaleY = 1.f;

    bool operator==(const BoneData&) const = default;
};

// A picture on a bone: centred on (x, y) in the bone's space, turned and scaled there,
// `width` x `height` in skeleton units.
struct RegionAttachment {
    std::string name;
    // The atlas region drawn; the attachment's name when the data leaves it out.
    std::string regionName;
    float x = 0.f, y = 0.f;
    float rotation = 0.f;
    float scaleX = 1.f, scaleY = 1.f;
    float width = 0.f, height = 0.f;
    Color4B color;
    // The region once the data is linked with an atlas; null without one.
    const AtlasRegion* region = nullptr;

    // The region pointer only says which atlas was used; equal data compares by name.
    bool operator==(const RegionAttachment& o) const
    {
        return name == o.name && regionName == o.regionName && x == o.x && y == o.y &&
               rotation == o.rotation && scaleX == o.scaleX && scaleY == o.scaleY && width == o.width &&
               height == o.height && color == o.color;
    }
};

// A place in the draw order, on a bone, that shows at most one attachment at a time.
struct SlotData {
    std::string name;
    int bone = 0;
    Color4B color;
    // Shown in the setup pose; empty for none.
    std::string attachmentName;
    // The attachments this slot can show.
    std::vector<RegionAttachment> attachments;

    const RegionAttachment* findAttachment(const std::string& attachment) const;
    bool operator==(const SlotData&) const = default;
};

// Everything a skeleton file holds. Shared by every skeleton built from it and never
// changed by them; it keeps its atlas alive.
class SkeletonData {
public:
    std::string name;
    std::vector<BoneData> bones;
    // In setup draw order, back to front.
    std::vector<SlotData> slots;
    std::vector<Animation> animations;

    int findBone(const std::string& bone) const;
    int findSlot(const std::string& slot) const;
    const Animation* findAnimation(const std::string& animation) const;
    const std::shared_ptr<const Atlas>& getAtlas() const { return atlas_; }

    // Checks what the readers cannot check line by line (references, key order, the
    // regions the attachments draw) and binds the attachments to the atlas's regions.
    // A null atlas leaves them unbound: such data has bounds but draws nothing.
    // False, with `error` set, when the data is inconsistent.
    bool link(std::shared_ptr<const Atlas> atlas, std::string& error);

    bool operator==(const SkeletonData& o) const
    {
        return name == o.name && bones == o.bones && slots == o.slots && animations == o.animations;
    }

private:
    std::shared_ptr<const Atlas> atlas_;
};

}  // namespace engine
