/*
 * Reads a compact binary skeleton: a header and name, the bones, the slots with their attachments,
 * then the animations. Fields follow one another without tags, so the order of the reads is the
 * format itself. Input walks the bytes and keeps the first failure; the record loops stop on it,
 * and the half-built data is then dropped. Data that reads to its exact end is linked with the
 * atlas before it is handed out.
 */
#include "engine/skeleton/skeleton_binary.h"

#include <cmath>
#include <cstring>

#include "engine/base/log.h"
#include "engine/io/file_utils.h"
#include "engine/skeleton/atlas.h"

namespace engine {

namespace {

// Reads with bounds checks; the first failure sticks and every later read gives zeros,
// so the reader checks `ok()` once per record instead of after every field.
class Input {
public:
    // The bytes are borrowed and must stay alive as long as this object.
    Input(const unsigned char* bytes, std::size_t size) : at_(bytes), end_(bytes + size) {}

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    // Keeps the first message, and jumps to the end so that later reads find nothing. The message
    // must not be empty, as ok() tests for empty text.
    void fail(const std::string& message)
    {
        if (ok()) error_ = message;
        at_ = end_;
    }
    std::size_t remaining() const { return static_cast<std::size_t>(end_ - at_); }

    std::uint8_t byte()
    {
        if (at_ == end_) {
            fail("the data ends early");
            return 0;
        }
        return *at_++;
    }
    std::size_t varint()
    {
        // Seven bits per byte, lowest first, with the top bit meaning that more follow. The bytes
        // 0xAC 0x02 give 44 + 2 * 128 = 300. Five bytes are the most accepted. When the data runs
        // out, byte() gives 0, which has no top bit and ends the loop.
        std::size_t value = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            const std::uint8_t b = byte();
            value |= static_cast<std::size_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return value;
        }
        fail("a number is too long");
        return 0;
    }
    // A count of records each at least `minimumBytes` long: more than the data can hold
    // means damaged data, not a reason to allocate.
    std::size_t count(std::size_t minimumBytes)
    {
        // The minimum must not exceed the smallest real record, or good data is refused. With 10
        // bytes left and a minimum of 3, at most 3 records pass.
        const std::size_t n = varint();
        if (n > remaining() / minimumBytes) {
            fail("a count runs past the end of the data");
            return 0;
        }
        return n;
    }
    float real()
    {
        // Put together by shifts, lowest byte first, so the result does not depend on the
        // machine's byte order. memcpy then reads the bits as a float without breaking aliasing
        // rules.
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(byte()) << (8 * i);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        // One NaN or infinity would spread through the transforms of a bone and its children.
        if (!std::isfinite(value)) {
            fail("a number is not finite");
            return 0.f;
        }
        return value;
    }
    std::string text()
    {
        const std::size_t length = varint();
        // Tested before the string is made, so a damaged length cannot cause a huge allocation or
        // a read past the end.
        if (length > remaining()) {
            fail("a string runs past the end of the data");
            return {};
        }
        std::string s(reinterpret_cast<const char*>(at_), length);
        at_ += length;
        return s;
    }
    Color4B color()
    {
        // Separate statements fix the order of the four reads; as function arguments their order
        // would be unspecified.
        Color4B c;
        c.r = byte();
        c.g = byte();
        c.b = byte();
        c.a = byte();
        return c;
    }
    // An index in 0..count-1 (or -1 with `allowNone` for a stored 0).
    int index(std::size_t count, bool allowNone, const char* what)
    {
        // With allowNone the stored number is one higher than the index: 0 means none and 3 means
        // index 2. A bad index returns 0, which may not exist either, so ok() must be checked
        // before it is used.
        std::size_t raw = varint();
        if (allowNone) {
            if (raw == 0) return -1;
            --raw;
        }
        if (raw >= count) {
            fail(std::string("a ") + what + " index is out of range");
            return 0;
        }
        return static_cast<int>(raw);
    }

private:
    const unsigned char* at_;
    const unsigned char* end_;
    std::string error_;
};

bool readCurve(Input& in, Curve& curve)
{
    const std::uint8_t kind = in.byte();
    // Tested before the cast, and relies on Bezier being the highest kind.
    if (kind > static_cast<std::uint8_t>(Curve::Kind::Bezier)) {
        in.fail("unknown curve kind");
        return false;
    }
    curve.kind = static_cast<Curve::Kind>(kind);
    // Other kinds store no control values, so their curve takes a single byte.
    if (curve.kind == Curve::Kind::Bezier) {
        curve.cx1 = in.real();
        curve.cy1 = in.real();
        curve.cx2 = in.real();
        curve.cy2 = in.real();
    }
    return in.ok();
}

void readAnimations(Input& in, SkeletonData& data, float scale)
{
    // The least an animation takes: one byte for the name's length and one for the timeline count.
    const std::size_t animationCount = in.count(2);
    for (std::size_t i = 0; i < animationCount && in.ok(); ++i) {
        std::string name = in.text();
        // Type, target and key count, at one byte each or more.
        const std::size_t timelineCount = in.count(3);
        std::vector<Timeline> timelines;
        for (std::size_t t = 0; t < timelineCount && in.ok(); ++t) {
            Timeline timeline;
            const std::uint8_t type = in.byte();
            if (type > static_cast<std::uint8_t>(TimelineType::Attachment)) {
                in.fail("unknown timeline kind");
                break;
            }
            timeline.type = static_cast<TimelineType>(type);
            const bool onSlot =
                timeline.type == TimelineType::Color || timeline.type == TimelineType::Attachment;
            timeline.target =
                in.index(onSlot ? data.slots.size() : data.bones.size(), false, onSlot ? "slot" : "bone");
            // Four bytes of time, at least one of value and one of curve. An attachment key with
            // an empty name is exactly that long.
            const std::size_t keyCount = in.count(6);
            for (std::size_t k = 0; k < keyCount && in.ok(); ++k) {
                Keyframe key;
                key.time = in.real();
                switch (timeline.type) {
                    case TimelineType::Color: {
                        const Color4F c(in.color());
                        key.values = {c.r, c.g, c.b, c.a};
                        break;
                    }
                    case TimelineType::Attachment:
                        key.attachment = in.text();
                        break;
                    case TimelineType::Translate:
                        // Translations are lengths and take the scale; rotations and scale factors
                        // are read as they are.
                        key.values[0] = in.real() * scale;
                        key.values[1] = in.real() * scale;
                        break;
                    default:
                        for (int v = 0; v < timelineValueCount(timeline.type); ++v)
                            key.values[static_cast<std::size_t>(v)] = in.real();
                        break;
                }
                if (!readCurve(in, key.curve)) break;
                timeline.keys.push_back(std::move(key));
            }
            timelines.push_back(std::move(timeline));
        }
        // An animation broken off by a failure is not added.
        if (in.ok()) data.animations.emplace_back(std::move(name), std::move(timelines));
    }
}

void read(Input& in, SkeletonData& data, float scale)
{
    char magic[4];
    for (char& c : magic) c = static_cast<char>(in.byte());
    // Data shorter than four bytes has already failed, and fail() keeps that earlier message over
    // this one.
    if (!in.ok() || std::memcmp(magic, SkeletonBinary::kMagic, 4) != 0) {
        in.fail("not a compact skeleton");
        return;
    }
    const std::uint8_t version = in.byte();
    // The ok() test keeps a missing version byte, read as 0, from being reported as a foreign
    // version.
    if (in.ok() && version != SkeletonBinary::kVersion) {
        in.fail("compact skeleton version " + std::to_string(version) + " is not ours");
        return;
    }
    data.name = in.text();

    // One byte each for the name's length and the parent, and five floats of four bytes, make 22.
    const std::size_t boneCount = in.count(22);
    for (std::size_t i = 0; i < boneCount && in.ok(); ++i) {
        BoneData bone;
        bone.name = in.text();
        // The limit is the bone's own index, so a parent must come earlier: bone 3 may name bones
        // 0 to 2, and the first bone can have none. Skeleton::updateWorldTransform() needs this
        // order.
        bone.parent = in.index(i, true, "parent bone");
        bone.x = in.real() * scale;
        bone.y = in.real() * scale;
        bone.rotation = in.real();
        bone.scaleX = in.real();
        bone.scaleY = in.real();
        data.bones.push_back(std::move(bone));
    }

    // Name, bone, attachment name and attachment count at one byte each, plus four for the colour.
    const std::size_t slotCount = in.count(8);
    for (std::size_t i = 0; i < slotCount && in.ok(); ++i) {
        SlotData slot;
        slot.name = in.text();
        slot.bone = in.index(data.bones.size(), false, "bone");
        slot.color = in.color();
        slot.attachmentName = in.text();
        // Two names at one byte each, seven floats and a colour: 2 + 28 + 4 = 34.
        const std::size_t attachmentCount = in.count(34);
        for (std::size_t a = 0; a < attachmentCount && in.ok(); ++a) {
            RegionAttachment attachment;
            attachment.name = in.text();
            attachment.regionName = in.text();
            // Position and size take the scale; rotation and the scale factors do not.
            attachment.x = in.real() * scale;
            attachment.y = in.real() * scale;
            attachment.rotation = in.real();
            attachment.scaleX = in.real();
            attachment.scaleY = in.real();
            attachment.width = in.real() * scale;
            attachment.height = in.real() * scale;
            attachment.color = in.color();
            slot.attachments.push_back(std::move(attachment));
        }
        data.slots.push_back(std::move(slot));
    }

    readAnimations(in, data, scale);
    // Leftover bytes mean that data and reader disagree about the layout, even if each field
    // looked valid.
    if (in.ok() && in.remaining() != 0) in.fail("bytes after the end of the skeleton");
}

}  // namespace

SkeletonBinary::SkeletonBinary(std::shared_ptr<const Atlas> atlas, float scale)
    : atlas_(std::move(atlas)), scale_(scale)
{
}

std::unique_ptr<SkeletonData> SkeletonBinary::readSkeletonData(const unsigned char* bytes, std::size_t size)
{
    // A reader can be used again, so the last call's message must not linger.
    error_.clear();
    auto data = std::make_unique<SkeletonData>();
    Input in(bytes, size);
    read(in, *data, scale_);
    if (!in.ok()) {
        error_ = in.error();
        return nullptr;
    }
    // Linking waits until all records are in; its failure leaves the reason in error_ as a read
    // failure does.
    if (!data->link(atlas_, error_)) return nullptr;
    return data;
}

std::unique_ptr<SkeletonData> SkeletonBinary::readSkeletonDataFile(const std::string& path)
{
    const std::string fullPath = FileUtils::getInstance().fullPathForFilename(path);
    if (fullPath.empty()) {
        error_ = "no such file";
    } else if (auto data = readSkeletonData(FileUtils::getInstance().getDataFromFile(fullPath))) {
        return data;
    }
    // Both failures meet here, so a file that does not load is logged once, with the reason from
    // whichever step refused it.
    log("Skeleton: \"%s\": %s", path.c_str(), error_.c_str());
    return nullptr;
}

}  // namespace engine
