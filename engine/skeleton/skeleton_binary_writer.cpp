/*
 * Flattens skeleton data into one byte stream by walking it from the outside in: header, bones,
 * slots with their attachments, then animations with their timelines and keys. `Output` holds the
 * growing bytes and the primitive encodings, while `write` alone decides the order. Lists are
 * preceded by their count and fields carry no tags, so a reader has to consume them in exactly the
 * order written here, and a change to either side needs the same change to the other.
 */
#include "engine/skeleton/skeleton_binary_writer.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/skeleton/skeleton_binary.h"

namespace engine {

namespace {

class Output {
public:
    std::vector<unsigned char> bytes;

    void byte(std::uint8_t b) { bytes.push_back(b); }
    // Emits seven bits at a time, lowest first, with the top bit set while more follow: 300
    // becomes AC 02. Testing at the end of the loop makes zero still take one byte.
    void varint(std::size_t value)
    {
        do {
            std::uint8_t b = value & 0x7f;
            value >>= 7;
            if (value) b |= 0x80;
            bytes.push_back(b);
        } while (value);
    }
    void real(float value)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        // Shifting from the low end gives little-endian order whatever the host's own byte order.
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
    void text(const std::string& s)
    {
        varint(s.size());
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
    void color(const Color4B& c)
    {
        for (std::uint8_t channel : {c.r, c.g, c.b, c.a}) byte(channel);
    }
};

// Clamps before scaling so that an out-of-range channel cannot wrap in the cast; 0.5 gives 127.5,
// which rounds to 128.
std::uint8_t toByte(float channel)
{
    return static_cast<std::uint8_t>(std::lround(std::fmin(std::fmax(channel, 0.f), 1.f) * 255.f));
}

}  // namespace

std::vector<unsigned char> SkeletonBinaryWriter::write(const SkeletonData& data)
{
    Output out;
    for (char c : SkeletonBinary::kMagic) out.byte(static_cast<std::uint8_t>(c));
    out.byte(SkeletonBinary::kVersion);
    out.text(data.name);

    out.varint(data.bones.size());
    for (const BoneData& bone : data.bones) {
        out.text(bone.name);
        // The varint is unsigned, so the index is stored one higher: a root's -1 becomes 0 and
        // bone 0 becomes 1.
        out.varint(static_cast<std::size_t>(bone.parent + 1));
        for (float v : {bone.x, bone.y, bone.rotation, bone.scaleX, bone.scaleY}) out.real(v);
    }

    out.varint(data.slots.size());
    for (const SlotData& slot : data.slots) {
        out.text(slot.name);
        out.varint(static_cast<std::size_t>(slot.bone));
        out.color(slot.color);
        out.text(slot.attachmentName);
        out.varint(slot.attachments.size());
        for (const RegionAttachment& a : slot.attachments) {
            out.text(a.name);
            out.text(a.regionName);
            for (float v : {a.x, a.y, a.rotation, a.scaleX, a.scaleY, a.width, a.height}) out.real(v);
            out.color(a.color);
        }
    }

    out.varint(data.animations.size());
    for (const Animation& animation : data.animations) {
        out.text(animation.getName());
        out.varint(animation.getTimelines().size());
        for (const Timeline& timeline : animation.getTimelines()) {
            out.byte(static_cast<std::uint8_t>(timeline.type));
            out.varint(static_cast<std::size_t>(timeline.target));
            out.varint(timeline.keys.size());
            for (const Keyframe& key : timeline.keys) {
                out.real(key.time);
                if (timeline.type == TimelineType::Color) {
                    for (float channel : key.values) out.byte(toByte(channel));
                } else if (timeline.type == TimelineType::Attachment) {
                    out.text(key.attachment);
                } else {
                    for (int i = 0; i < timelineValueCount(timeline.type); ++i)
                        out.real(key.values[static_cast<std::size_t>(i)]);
                }
                // The kind comes first because only a Bezier curve is followed by four more
                // floats.
                out.byte(static_cast<std::uint8_t>(key.curve.kind));
                if (key.curve.kind == Curve::Kind::Bezier)
                    for (float v : {key.curve.cx1, key.curve.cy1, key.curve.cx2, key.curve.cy2}) out.real(v);
            }
        }
    }
    // A member of a local is not moved implicitly on return; without the move the whole buffer
    // would be copied.
    return std::move(out.bytes);
}

}  // namespace engine
