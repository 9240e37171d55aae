/*
 * Turns a JSON document into `SkeletonData` in one pass over bones, slots, attachments and
 * animations. That order matters: each section names things from earlier ones, and the names are
 * looked up in the data filled so far and, for bones and slots, stored as indices. The small
 * helpers check types and supply defaults, and report a problem by throwing through `fail`.
 * `readSkeletonData` turns that into an error string and a null result, and links the finished
 * data with the atlas.
 */
#include "engine/skeleton/skeleton_json.h"

#include <rapidjson/document.h>

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/base/log.h"
#include "engine/io/file_utils.h"
#include "engine/io/json_parse.h"
#include "engine/skeleton/atlas.h"

namespace engine {

namespace {

using JsonValue = rapidjson::Value;

// Thrown only inside this file and caught by `readSkeletonData`: it keeps the many
// checks of a nested document readable.
struct FormatError {
    std::string message;
};

// Being `[[noreturn]]`, it lets callers go on after a failed check as if the value were good, with
// no return of their own.
[[noreturn]] void fail(const std::string& message)
{
    throw FormatError{message};
}

// A JSON number as a float. One past the float's range would become infinity (and
// poison every pose it touches), so it is refused as the compact reader refuses one.
float finite(const JsonValue& value, const char* key)
{
    // Tested as a double, before the cast, because converting a value outside the float range is
    // undefined. 1e39 is a fine double but exceeds the float maximum of about 3.4e38, so it is
    // refused.
    const double d = value.GetDouble();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
        fail(std::string("\"") + key + "\": a number is not finite");
    return static_cast<float>(d);
}

// Only a missing key gives the fallback; a null or a quoted number is an error.
float number(const JsonValue& object, const char* key, float fallback)
{
    const auto it = object.FindMember(key);
    if (it == object.MemberEnd()) return fallback;
    if (!it->value.IsNumber()) fail(std::string("\"") + key + "\" is not a number");
    return finite(it->value, key);
}

// Unlike `number`, takes null as missing. That is how an attachment key with a null name ends up
// with an empty one.
std::string text(const JsonValue& object, const char* key, const std::string& fallback = {})
{
    const auto it = object.FindMember(key);
    if (it == object.MemberEnd() || it->value.IsNull()) return fallback;
    if (!it->value.IsString()) fail(std::string("\"") + key + "\" is not a string");
    // Uses the stored length, so a string with an embedded zero byte is not cut short.
    return {it->value.GetString(), it->value.GetStringLength()};
}

// Two hex digits a channel: "ff8000ff" gives 255, 128, 0, 255. A missing or null colour is opaque
// white.
Color4B color(const JsonValue& object, const char* key)
{
    const std::string hex = text(object, key, "ffffffff");
    // The loop below reads exactly eight characters, so the length is settled first.
    if (hex.size() != 8) fail("colour \"" + hex + "\" is not rrggbbaa");
    std::uint8_t channels[4];
    for (int i = 0; i < 4; ++i) {
        const char* begin = hex.data() + 2 * i;
        const auto result = std::from_chars(begin, begin + 2, channels[i], 16);
        // `from_chars` stops without an error at the first character that is no digit: "1g" yields
        // 1 with the pointer one short. Comparing the pointer catches that.
        if (result.ec != std::errc() || result.ptr != begin + 2)
            fail("colour \"" + hex + "\" is not rrggbbaa");
    }
    return {channels[0], channels[1], channels[2], channels[3]};
}

// `object` must already be known to be an object, as RapidJSON's `FindMember` requires.
const JsonValue* member(const JsonValue& object, const char* key)
{
    const auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

// Returns its argument so that a check can stand inside the expression that uses the value; `what`
// begins the error message.
const JsonValue& objectOf(const JsonValue& value, const std::string& what)
{
    if (!value.IsObject()) fail(what + " is not an object");
    return value;
}

Curve curve(const JsonValue& key)
{
    Curve c;
    const JsonValue* value = member(key, "curve");
    // A missing curve and "linear" both return the default `Curve`. Any other string but "stepped"
    // falls through to the array test and is refused there.
    if (!value || (value->IsString() && std::string(value->GetString()) == "linear")) return c;
    if (value->IsString() && std::string(value->GetString()) == "stepped") {
        c.kind = Curve::Kind::Stepped;
        return c;
    }
    // The type is tested before `Size()`, which is only valid on an array.
    if (!value->IsArray() || value->Size() != 4) fail("a curve is \"linear\", \"stepped\" or four numbers");
    float p[4];
    for (rapidjson::SizeType i = 0; i < 4; ++i) {
        if (!(*value)[i].IsNumber()) fail("a curve is \"linear\", \"stepped\" or four numbers");
        p[i] = finite((*value)[i], "curve");
    }
    c.kind = Curve::Kind::Bezier;
    c.cx1 = p[0];
    c.cy1 = p[1];
    c.cx2 = p[2];
    c.cy2 = p[3];
    return c;
}

// Reads one property's keys in file order. `target` is a bone index for rotate, translate and
// scale, and a slot index for colour and attachment; the caller looks it up.
Timeline timeline(const JsonValue& keys, TimelineType type, int target, float scale)
{
    if (!keys.IsArray()) fail("a timeline is not an array of keys");
    Timeline t;
    t.type = type;
    t.target = target;
    for (const JsonValue& k : keys.GetArray()) {
        objectOf(k, "a key");
        Keyframe key;
        key.time = number(k, "time", 0.f);
        key.curve = curve(k);
        // Only translation is a length, so only it takes the scale: at scale 0.5 an x of 100
        // becomes 50, while angles and scale factors stay as written. Missing values mean no
        // change: 0 for angles and offsets, 1 for factors.
        switch (type) {
            case TimelineType::Rotate:
                key.values[0] = number(k, "angle", 0.f);
                break;
            case TimelineType::Translate:
                key.values[0] = number(k, "x", 0.f) * scale;
                key.values[1] = number(k, "y", 0.f) * scale;
                break;
            case TimelineType::Scale:
                key.values[0] = number(k, "x", 1.f);
                key.values[1] = number(k, "y", 1.f);
                break;
            case TimelineType::Color: {
                const Color4F c(color(k, "color"));
                key.values = {c.r, c.g, c.b, c.a};
                break;
            }
            case TimelineType::Attachment:
                key.attachment = text(k, "name");
                // Replaces the curve read above, since there is nothing between two attachment
                // names to blend. A malformed curve on such a key has still been refused by then.
                key.curve = Curve{Curve::Kind::Stepped};
                break;
        }
        t.keys.push_back(std::move(key));
    }
    return t;
}

// Needs the bones and slots already in `data`, because timelines store indices. Both sections are
// optional; without them the animation has no timelines.
void readAnimation(SkeletonData& data, const std::string& name, const JsonValue& value, float scale)
{
    objectOf(value, "animation \"" + name + "\"");
    std::vector<Timeline> timelines;
    if (const JsonValue* bones = member(value, "bones")) {
        for (const auto& bone : objectOf(*bones, "\"bones\"").GetObject()) {
            const std::string boneName = bone.name.GetString();
            const int index = data.findBone(boneName);
            if (index < 0) fail("animation \"" + name + "\" keys the unknown bone \"" + boneName + "\"");
            for (const auto& property : objectOf(bone.value, "bone \"" + boneName + "\"").GetObject()) {
                const std::string kind = property.name.GetString();
                // Left unset here: each branch below either assigns it or leaves through `fail`.
                TimelineType type;
                if (kind == "rotate")
                    type = TimelineType::Rotate;
                else if (kind == "translate")
                    type = TimelineType::Translate;
                else if (kind == "scale")
                    type = TimelineType::Scale;
                else
                    fail("bones have no timeline \"" + kind + "\"");
                timelines.push_back(timeline(property.value, type, index, scale));
            }
        }
    }
    if (const JsonValue* slots = member(value, "slots")) {
        for (const auto& slot : objectOf(*slots, "\"slots\"").GetObject()) {
            const std::string slotName = slot.name.GetString();
            // Looked up among slots, not bones, so a name that only a bone has is an error here.
            const int index = data.findSlot(slotName);
            if (index < 0) fail("animation \"" + name + "\" keys the unknown slot \"" + slotName + "\"");
            for (const auto& property : objectOf(slot.value, "slot \"" + slotName + "\"").GetObject()) {
                const std::string kind = property.name.GetString();
                TimelineType type;
                if (kind == "color")
                    type = TimelineType::Color;
                else if (kind == "attachment")
                    type = TimelineType::Attachment;
                else
                    fail("slots have no timeline \"" + kind + "\"");
                timelines.push_back(timeline(property.value, type, index, scale));
            }
        }
    }
    // Appended once all its timelines are read, so a failure above adds no partial animation.
    data.animations.emplace_back(name, std::move(timelines));
}

// Fills `data` as it goes and may throw halfway; the caller then discards the whole object.
void read(SkeletonData& data, const JsonValue& root, float scale)
{
    objectOf(root, "the document");
    if (const JsonValue* skeleton = member(root, "skeleton"))
        data.name = text(objectOf(*skeleton, "\"skeleton\""), "name");

    // The one required section. The array may be empty, and the sections after it may be left out.
    const JsonValue* bones = member(root, "bones");
    if (!bones || !bones->IsArray()) fail("no \"bones\" array");
    for (const JsonValue& b : bones->GetArray()) {
        objectOf(b, "a bone");
        BoneData bone;
        bone.name = text(b, "name");
        if (bone.name.empty()) fail("a bone has no name");
        // Tested before the bone is added, or it would find itself.
        if (data.findBone(bone.name) >= 0) fail("bone \"" + bone.name + "\" named twice");
        const std::string parent = text(b, "parent");
        if (!parent.empty()) {
            // Searches only the bones read so far, which enforces parents before children: with
            // "root" at index 0, a following "P" with parent "root" gets 0. A bone that names
            // itself as parent fails too, as it is not in the list yet.
            bone.parent = data.findBone(parent);
            if (bone.parent < 0)
                fail("bone \"" + bone.name + "\" comes before its parent \"" + parent + "\"");
        }
        // The scale applies to the offset alone; children inherit scaling through `scaleX` and
        // `scaleY`, so applying it there as well would count it twice.
        bone.x = number(b, "x", 0.f) * scale;
        bone.y = number(b, "y", 0.f) * scale;
        bone.rotation = number(b, "rotation", 0.f);
        bone.scaleX = number(b, "scaleX", 1.f);
        bone.scaleY = number(b, "scaleY", 1.f);
        data.bones.push_back(bone);
    }

    if (const JsonValue* slots = member(root, "slots")) {
        if (!slots->IsArray()) fail("\"slots\" is not an array");
        for (const JsonValue& s : slots->GetArray()) {
            objectOf(s, "a slot");
            SlotData slot;
            slot.name = text(s, "name");
            if (slot.name.empty()) fail("a slot has no name");
            if (data.findSlot(slot.name) >= 0) fail("slot \"" + slot.name + "\" named twice");
            const std::string bone = text(s, "bone");
            // A slot without a "bone" looks up the empty name, which no bone can have, and so is
            // refused as well.
            slot.bone = data.findBone(bone);
            if (slot.bone < 0) fail("slot \"" + slot.name + "\" is on the unknown bone \"" + bone + "\"");
            slot.color = color(s, "color");
            // Kept as a name and not looked up here, because the slot's attachments are read in
            // the next section.
            slot.attachmentName = text(s, "attachment");
            data.slots.push_back(slot);
        }
    }

    if (const JsonValue* attachments = member(root, "attachments")) {
        for (const auto& slot : objectOf(*attachments, "\"attachments\"").GetObject()) {
            const std::string slotName = slot.name.GetString();
            const int index = data.findSlot(slotName);
            if (index < 0) fail("attachments for the unknown slot \"" + slotName + "\"");
            // The reference stays valid while attachments are added, since `data.slots` no longer
            // grows at this point.
            SlotData& slotData = data.slots[static_cast<std::size_t>(index)];
            for (const auto& a : objectOf(slot.value, "attachments of \"" + slotName + "\"").GetObject()) {
                objectOf(a.value, "an attachment");
                RegionAttachment attachment;
                attachment.name = a.name.GetString();
                // RapidJSON keeps repeated keys of an object as separate members, so duplicates
                // reach this test.
                if (slotData.findAttachment(attachment.name))
                    fail("attachment \"" + attachment.name + "\" named twice");
                attachment.regionName = text(a.value, "region", attachment.name);
                attachment.x = number(a.value, "x", 0.f) * scale;
                attachment.y = number(a.value, "y", 0.f) * scale;
                attachment.rotation = number(a.value, "rotation", 0.f);
                attachment.scaleX = number(a.value, "scaleX", 1.f);
                attachment.scaleY = number(a.value, "scaleY", 1.f);
                // Width and height are lengths and take the scale with the position. The
                // attachment's own factors do not, or its size would be scaled twice.
                attachment.width = number(a.value, "width", 0.f) * scale;
                attachment.height = number(a.value, "height", 0.f) * scale;
                attachment.color = color(a.value, "color");
                slotData.attachments.push_back(attachment);
            }
        }
    }

    if (const JsonValue* animations = member(root, "animations"))
        for (const auto& a : objectOf(*animations, "\"animations\"").GetObject())
            readAnimation(data, a.name.GetString(), a.value, scale);
}

}  // namespace

SkeletonJson::SkeletonJson(std::shared_ptr<const Atlas> atlas, float scale)
    : atlas_(std::move(atlas)), scale_(scale)
{
}

// Each call starts with an empty error, so the reader can be used again after a failure. The
// result is null for a parse error, a `FormatError` or a failed link, and each of these paths
// hands back no partly filled data.
std::unique_ptr<SkeletonData> SkeletonJson::readSkeletonData(const std::string& json)
{
    error_.clear();
    rapidjson::Document document;
    parseJson(document, json.data(), json.size());
    // Tested before `read`, which expects a parsed document.
    if (document.HasParseError()) {
        error_ = "not JSON (at byte " + std::to_string(document.GetErrorOffset()) + ")";
        return nullptr;
    }
    auto data = std::make_unique<SkeletonData>();
    // Only `FormatError` is caught; other exceptions, such as a failed allocation, pass on to the
    // caller.
    try {
        read(*data, document, scale_);
    } catch (const FormatError& e) {
        error_ = e.message;
        return nullptr;
    }
    // Comes last because it checks references across the whole data and binds regions to the
    // attachments; doing so earlier would miss what is read later.
    if (!data->link(atlas_, error_)) return nullptr;
    return data;
}

// Success returns from inside the `else if`. An unresolved path and a refused document both fall
// through to the one log line, with `error_` holding the reason.
std::unique_ptr<SkeletonData> SkeletonJson::readSkeletonDataFile(const std::string& path)
{
    const std::string fullPath = FileUtils::getInstance().fullPathForFilename(path);
    if (fullPath.empty()) {
        error_ = "no such file";
    } else if (auto data = readSkeletonData(FileUtils::getInstance().getStringFromFile(fullPath))) {
        return data;
    }
    log("Skeleton: \"%s\": %s", path.c_str(), error_.c_str());
    return nullptr;
}

}  // namespace engine
