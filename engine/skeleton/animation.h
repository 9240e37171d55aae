#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Skeleton;

// How a value travels from one key to the next.
struct Curve {
    enum class Kind : std::uint8_t { Linear, Stepped, Bezier };
    Kind kind = Kind::Linear;
    // A cubic Bézier from (0, 0) to (1, 1) through these control points: x is the share of
    // the time between the two keys, y the share of the change in value.
    float cx1 = 0.f, cy1 = 0.f, cx2 = 1.f, cy2 = 1.f;

    // The share of the change reached at share `t` of the time.
    float apply(float t) const;
    bool operator==(const Curve&) const = default;
};

enum class TimelineType : std::uint8_t { Rotate, Translate, Scale, Color, Attachment };

struct Keyframe {
    float time = 0.f;
    // Rotate: degrees added to the setup rotation (counter-clockwise; not wrapped, so a
    // key of 360 spins the bone once). Translate: x, y added to the setup position.
    // Scale: x, y multiplying the setup scale. Color: red, green, blue, alpha in 0..1.
    std::array<float, 4> values{};
    // Attachment keys: the attachment shown from this key on; empty shows none.
    std::string attachment;
    // Toward the next key.
    Curve curve;

    bool operator==(const Keyframe&) const = default;
};

// Keys of one property of one bone (rotate, translate, scale) or one slot (colour,
// attachment), in order of time.
struct Timeline {
    TimelineType type = TimelineType::Rotate;
    // The bone's index, or the slot's.
    int target = 0;
    std::vector<Keyframe> keys;

    // The values at `time`: the first key's before it, the last key's after it. Attachment
    // timelines always step.
    std::array<float, 4> sample(float time) const;
    // The last key at or before `time`; -1 before the first key.
    int keyIndexAt(float time) const;
    // Sets the target's property to its value at `time`, from its setup value.
    void apply(Skeleton& skeleton, float time) const;

    bool operator==(const Timeline&) const = default;
};

// A named set of timelines. Its duration is the time of its last key.
class Animation {
public:
    Animation() = default;
    Animation(std::string name, std::vector<Timeline> timelines);

    const std::string& getName() const { return name_; }
    float getDuration() const { return duration_; }
    const std::vector<Timeline>& getTimelines() const { return timelines_; }

    // Poses the skeleton at `time` seconds into the animation; a looping one wraps
    // around its duration, a single play holds its last pose.
    void apply(Skeleton& skeleton, float time, bool loop) const;

    bool operator==(const Animation&) const = default;

private:
    std::string name_;
    std::vector<Timeline> timelines_;
    float duration_ = 0.f;
};

// Number of values a key of this timeline type carries.
int timelineValueCount(TimelineType type);

}  // namespace engine
