#include "engine/skeleton/animation_state.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/skeleton_data.h"

namespace engine {

namespace {

// Sums of the fixed step land a hair short of or past a key time; an entry that is this
// close to its end has reached it, so it completes on the frame the player sees it end.
constexpr double kEpsilon = 1e-6;

}  // namespace

const std::string& TrackEntry::getAnimationName() const
{
    static const std::string none;
    return animation ? animation->getName() : none;
}

AnimationState::AnimationState(const SkeletonData& data) : data_(data) {}

const Animation* AnimationState::find(const std::string& name) const
{
    const Animation* animation = data_.findAnimation(name);
    if (!animation) log("Skeleton \"%s\": no animation \"%s\"", data_.name.c_str(), name.c_str());
    return animation;
}

AnimationState::Track& AnimationState::track(int index)
{
    const auto i = static_cast<std::size_t>(index);
    if (i >= tracks_.size()) tracks_.resize(i + 1);
    return tracks_[i];
}

bool AnimationState::validTrack(int trackIndex) const
{
    if (trackIndex >= 0 && trackIndex < kMaxTracks) return true;
    log("Skeleton \"%s\": no track %d", data_.name.c_str(), trackIndex);
    return false;
}

bool AnimationState::setAnimation(int trackIndex, const std::string& name, bool loop)
{
    if (!validTrack(trackIndex)) return false;
    const Animation* animation = find(name);
    if (!animation) return false;
    Track& t = track(trackIndex);
    t = Track{};
    t.hasCurrent = true;
    t.current.track = trackIndex;
    t.current.animation = animation;
    t.current.loop = loop;
    return true;
}

bool AnimationState::addAnimation(int trackIndex, const std::string& name, bool loop, float delay)
{
    if (!validTrack(trackIndex)) return false;
    const Animation* animation = find(name);
    if (!animation) return false;
    Track& t = track(trackIndex);
    TrackEntry entry;
    entry.track = trackIndex;
    entry.animation = animation;
    entry.loop = loop;
    entry.delay = std::max(delay, 0.f);
    const bool currentIsDone = !t.hasCurrent || (!t.current.loop && t.current.completions > 0);
    if (t.queue.empty() && currentIsDone) {
        t.armed = true;
        t.untilNext = entry.delay;
    }
    t.queue.push_back(entry);
    return true;
}

void AnimationState::clearTracks()
{
    tracks_.clear();
}

void AnimationState::clearTrack(int index)
{
    if (index >= 0 && static_cast<std::size_t>(index) < tracks_.size())
        tracks_[static_cast<std::size_t>(index)] = Track{};
}

const TrackEntry* AnimationState::getCurrent(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= tracks_.size()) return nullptr;
    const Track& t = tracks_[static_cast<std::size_t>(index)];
    return t.hasCurrent ? &t.current : nullptr;
}

void AnimationState::startNext(Track& t)
{
    t.current = t.queue.front();
    t.current.time = 0.0;
    t.current.completions = 0;
    t.queue.erase(t.queue.begin());
    t.hasCurrent = true;
    t.armed = false;
    t.untilNext = 0.0;
}

void AnimationState::advance(Track& t, double d, std::vector<TrackEntry>& completed)
{
    // Each pass ends at a completion or a switch to the next entry, so the time left over
    // after either carries on into what follows within the same frame.
    for (;;) {
        if (!t.hasCurrent) {
            if (!t.armed || t.queue.empty()) return;
            if (t.untilNext > d + kEpsilon) {
                t.untilNext -= d;
                return;
            }
            d = std::max(0.0, d - t.untilNext);
            startNext(t);
            continue;
        }

        TrackEntry& e = t.current;
        const double duration = e.animation->getDuration();
        // An empty looping animation would complete endlessly in no time: it plays once.
        const bool loops = e.loop && duration > kEpsilon;
        const bool holding = !loops && e.completions > 0;
        const double span = t.armed ? std::min(d, t.untilNext) : d;
        const double end = loops ? (e.completions + 1) * duration : duration;
        double used = span;
        if (!holding && end - e.time <= span + kEpsilon) {
            used = std::max(0.0, end - e.time);
            e.time = end;
            ++e.completions;
            completed.push_back(e);
            if (!t.armed && !t.queue.empty()) {
                t.armed = true;
                t.untilNext = t.queue.front().delay + used;
            }
        } else {
            e.time += span;
        }
        if (t.armed) t.untilNext -= used;
        d -= used;
        if (t.armed && t.untilNext <= kEpsilon) {
            d = std::max(0.0, d);
            startNext(t);
            continue;
        }
        if (d <= kEpsilon) return;
    }
}

void AnimationState::update(float dt)
{
    const double scaled = static_cast<double>(dt) * timeScale_;
    if (scaled <= 0.0) return;
    std::vector<TrackEntry> completed;
    for (Track& t : tracks_) advance(t, scaled, completed);
    if (completed.empty() || !listener_) return;
    // A copy: the listener may replace itself while it runs.
    const CompleteListener listener = listener_;
    for (const TrackEntry& entry : completed) listener(entry);
}

void AnimationState::apply(Skeleton& skeleton) const
{
    const bool playing =
        std::any_of(tracks_.begin(), tracks_.end(), [](const Track& t) { return t.hasCurrent; });
    if (!playing) return;
    skeleton.setToSetupPose();
    for (const Track& t : tracks_) {
        if (!t.hasCurrent) continue;
        const TrackEntry& e = t.current;
        // Wrapped here in double: a loop that has run for hours keeps its precision.
        const double duration = e.animation->getDuration();
        const double time = e.loop && duration > 0.0 ? std::fmod(e.time, duration) : e.time;
        e.animation->apply(skeleton, static_cast<float>(time), e.loop);
    }
}

}  // namespace engine
