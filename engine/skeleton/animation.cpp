/*
 * Turns keyed timelines into a skeleton's pose at a given time. Animation::apply wraps or limits
 * the time and hands it to its timelines in order; a timeline finds the key at or before that
 * time, blends toward the next one through the key's curve and writes the result to its bone or
 * slot. Bone values are built on the setup pose, not the current one, so repeated calls do not add
 * up.
 */
#include "engine/skeleton/animation.h"

#include <algorithm>
#include <cmath>

#include "engine/skeleton/skeleton.h"

namespace engine {

namespace {

float bezier(float p1, float p2, float t)
{
    const float u = 1.f - t;
    return 3.f * u * u * t * p1 + 3.f * u * t * t * p2 + t * t * t;
}

}  // namespace

float Curve::apply(float t) const
{
    t = std::clamp(t, 0.f, 1.f);
    switch (kind) {
        case Kind::Linear:
            return t;
        case Kind::Stepped:
            return t < 1.f ? 0.f : 1.f;
        case Kind::Bezier:
            break;
    }
    // x(s) rises from 0 to 1 (control x values lie in 0..1): find the s where it is t.
    float low = 0.f, high = 1.f, s = t;
    // Halves the range up to 24 times, which needs x to rise with s. The first guess, s = t, is
    // already right when cx1 is 1/3 and cx2 is 2/3.
    for (int i = 0; i < 24; ++i) {
        const float x = bezier(cx1, cx2, s);
        if (std::fabs(x - t) < 1e-6f) break;
        if (x < t)
            low = s;
        else
            high = s;
        s = 0.5f * (low + high);
    }
    return bezier(cy1, cy2, s);
}

int timelineValueCount(TimelineType type)
{
    switch (type) {
        case TimelineType::Rotate:
            return 1;
        case TimelineType::Translate:
        case TimelineType::Scale:
            return 2;
        case TimelineType::Color:
            return 4;
        case TimelineType::Attachment:
            return 0;
    }
    return 0;
}

int Timeline::keyIndexAt(float time) const
{
    // Keys are few; the first key later than `time` ends the search.
    const auto later = std::upper_bound(keys.begin(), keys.end(), time,
                                        [](float t, const Keyframe& key) { return t < key.time; });
    // With keys at 0, 1 and 2 s, time 1 stops the search at the key at 2 s and gives index 1; a
    // time below 0 gives -1. Of keys that share a time, the last one counts.
    return static_cast<int>(later - keys.begin()) - 1;
}

std::array<float, 4> Timeline::sample(float time) const
{
    if (keys.empty()) return {};
    const int index = keyIndexAt(time);
    if (index < 0) return keys.front().values;
    const Keyframe& key = keys[static_cast<std::size_t>(index)];
    if (static_cast<std::size_t>(index) + 1 == keys.size() || type == TimelineType::Attachment)
        return key.values;
    const Keyframe& next = keys[static_cast<std::size_t>(index) + 1];
    const float span = next.time - key.time;
    const float share = key.curve.apply(span > 0.f ? (time - key.time) / span : 1.f);
    std::array<float, 4> values{};
    // On a linear curve, keys of 10 at 1 s and 20 at 3 s give a share of 0.25 at 1.5 s, so the
    // value is 12.5.
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = key.values[i] + (next.values[i] - key.values[i]) * share;
    return values;
}

void Timeline::apply(Skeleton& skeleton, float time) const
{
    if (keys.empty()) return;
    if (type == TimelineType::Attachment) {
        const int index = keyIndexAt(time);
        // Before its first key an attachment timeline leaves the slot as it is, while the other
        // types already apply their first key's values.
        if (index < 0) return;
        Slot& slot = skeleton.getSlots()[static_cast<std::size_t>(target)];
        const std::string& name = keys[static_cast<std::size_t>(index)].attachment;
        slot.attachment = name.empty() ? nullptr : slot.data->findAttachment(name);
        return;
    }
    const std::array<float, 4> v = sample(time);
    if (type == TimelineType::Color) {
        skeleton.getSlots()[static_cast<std::size_t>(target)].color = Color4F(v[0], v[1], v[2], v[3]);
        return;
    }
    Bone& bone = skeleton.getBones()[static_cast<std::size_t>(target)];
    switch (type) {
        case TimelineType::Rotate:
            bone.rotation = bone.data->rotation + v[0];
            break;
        case TimelineType::Translate:
            bone.x = bone.data->x + v[0];
            bone.y = bone.data->y + v[1];
            break;
        case TimelineType::Scale:
            bone.scaleX = bone.data->scaleX * v[0];
            bone.scaleY = bone.data->scaleY * v[1];
            break;
        default:
            break;
    }
}

Animation::Animation(std::string name, std::vector<Timeline> timelines)
    : name_(std::move(name)), timelines_(std::move(timelines))
{
    for (const Timeline& timeline : timelines_)
        if (!timeline.keys.empty()) duration_ = std::max(duration_, timeline.keys.back().time);
}

void Animation::apply(Skeleton& skeleton, float time, bool loop) const
{
    // At 2.5 s a looping animation of 2 s shows its pose at 0.5 s, and at exactly 2 s it is back
    // at its start. A zero duration takes the other branch, as fmod by zero gives NaN.
    if (loop && duration_ > 0.f)
        time = std::fmod(time, duration_);
    else
        time = std::min(time, duration_);
    for (const Timeline& timeline : timelines_) timeline.apply(skeleton, time);
}

}  // namespace engine
