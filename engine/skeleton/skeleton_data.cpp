/*
 * Finds parts of a skeleton by name and checks that loaded data is consistent. The lookups scan
 * their list from the front and return the first match, or -1 or null for a miss. `link` is meant
 * to run once the lists are filled: it goes through bones, slots and animations in turn and stops
 * at the first error. The order counts, since timelines are checked against slots and attachments
 * that have already been walked.
 */
#include "engine/skeleton/skeleton_data.h"

#include "engine/skeleton/atlas.h"

namespace engine {

// The result points into `attachments`, so it is valid only until that vector reallocates or is
// replaced.
const RegionAttachment* SlotData::findAttachment(const std::string& attachment) const
{
    for (const RegionAttachment& a : attachments)
        if (a.name == attachment) return &a;
    return nullptr;
}

int SkeletonData::findBone(const std::string& bone) const
{
    for (std::size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == bone) return static_cast<int>(i);
    return -1;
}

int SkeletonData::findSlot(const std::string& slot) const
{
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == slot) return static_cast<int>(i);
    return -1;
}

const Animation* SkeletonData::findAnimation(const std::string& animation) const
{
    for (const Animation& a : animations)
        if (a.getName() == animation) return &a;
    return nullptr;
}

bool SkeletonData::link(std::shared_ptr<const Atlas> atlas, std::string& error)
{
    for (std::size_t i = 0; i < bones.size(); ++i) {
        const int parent = bones[i].parent;
        // A parent's index must be lower than the bone's own, which rules out cycles and lets one
        // forward pass meet parents first. Bone 2 may have parent -1, 0 or 1.
        if (parent >= static_cast<int>(i) || parent < -1) {
            error = "bone \"" + bones[i].name + "\" comes before its parent";
            return false;
        }
    }
    for (SlotData& slot : slots) {
        if (slot.bone < 0 || slot.bone >= static_cast<int>(bones.size())) {
            error = "slot \"" + slot.name + "\" is on no bone";
            return false;
        }
        if (!slot.attachmentName.empty() && !slot.findAttachment(slot.attachmentName)) {
            error = "slot \"" + slot.name + "\" shows the unknown attachment \"" + slot.attachmentName + "\"";
            return false;
        }
        for (RegionAttachment& attachment : slot.attachments) {
            // Cleared first so that linking again without an atlas leaves no pointer into the
            // former one.
            attachment.region = nullptr;
            if (!atlas) continue;
            attachment.region = atlas->findRegion(attachment.regionName);
            if (!attachment.region) {
                error = "the atlas has no region \"" + attachment.regionName + "\"";
                return false;
            }
        }
    }
    for (const Animation& animation : animations) {
        for (const Timeline& timeline : animation.getTimelines()) {
            // A target is an index into slots for these two types and into bones for the rest, so
            // the limit depends on the type.
            const bool onSlot =
                timeline.type == TimelineType::Color || timeline.type == TimelineType::Attachment;
            const int count = static_cast<int>(onSlot ? slots.size() : bones.size());
            if (timeline.target < 0 || timeline.target >= count) {
                error = "animation \"" + animation.getName() + "\" keys a missing bone or slot";
                return false;
            }
            for (std::size_t k = 0; k < timeline.keys.size(); ++k) {
                const Keyframe& key = timeline.keys[k];
                // Equal times are allowed: keys at 0, 0.5, 0.5 pass, while 0.5 followed by 0.4
                // fails.
                if (key.time < 0.f || (k > 0 && key.time < timeline.keys[k - 1].time)) {
                    error = "animation \"" + animation.getName() + "\" has keys out of order";
                    return false;
                }
                const Curve& c = key.curve;
                // Only the control points' time coordinates are limited, which keeps time from
                // running backwards along the curve. `cy1` and `cy2` may leave 0..1, so a value
                // can overshoot.
                if (c.kind == Curve::Kind::Bezier &&
                    (c.cx1 < 0.f || c.cx1 > 1.f || c.cx2 < 0.f || c.cx2 > 1.f)) {
                    error = "animation \"" + animation.getName() + "\" has a curve going back in time";
                    return false;
                }
                // The range check on `target` above is what makes this index into `slots` valid.
                // An empty name hides the attachment and needs no lookup.
                if (timeline.type == TimelineType::Attachment && !key.attachment.empty() &&
                    !slots[static_cast<std::size_t>(timeline.target)].findAttachment(key.attachment)) {
                    error = "animation \"" + animation.getName() + "\" shows the unknown attachment \"" +
                            key.attachment + "\"";
                    return false;
                }
            }
        }
    }
    // Reached only when every check has passed. After a false return some attachments may already
    // be bound, so the caller should drop the data, as `SkeletonJson` does.
    atlas_ = std::move(atlas);
    return true;
}

}  // namespace engine
